# The web scenarios of the game played in its page (huruf_web.py runs
# them): the menu beside the desktop's, both drills, the exit, the voice,
# touch, no WebAssembly, the right click.
import os
import subprocess
import time

from drivers.game import screens
from drivers.soundserver import clip_captions
from drivers.waits import Failure, expect, log
from drivers.webgame import (FUZZ, MOST_DIFFERENT, answer, check_centred, desktop_menu, open_drill, play_drill,
                             start_fast, wait_for)


def scenario_menu(game, args):
    game.open()
    expect("windows at start", game.visible_frames(), [screens.MENU])
    shot = game.browser.screenshot(os.path.join(args.workdir, "web-menu.png"))
    check_centred(shot, game, screens.MENU)
    # The page asked only its own origin, and keeps nothing of its own.
    foreign = [u for u in game.requests if not u.startswith(game.server.origin + "/")]
    expect("requests to other origins", foreign, [])
    expect("cookies and local storage", game.browser.evaluate(
        "[document.cookie, localStorage.length, sessionStorage.length]"), ["", 0, 0])
    expect("the browser's storage", game.browser.evaluate(
        "indexedDB.databases().then(list => list.map(d => d.name))"), [])
    reference = desktop_menu(args.desktop, args.workdir, game.viewport())
    out = subprocess.run(["/usr/bin/compare", "-metric", "AE", "-fuzz", FUZZ, shot, reference,
                          os.path.join(args.workdir, "menu-difference.png")],
                         capture_output=True, text=True)
    different = float(out.stderr.split()[0])
    width, height = game.viewport()
    share = different / (width * height)
    log(f"   {int(different)} pixels differ by more than {FUZZ} ({share:.3%})")
    if share > MOST_DIFFERENT:
        raise Failure(f"the page's menu differs from the desktop's in {share:.2%} of its pixels "
                      f"(see {args.workdir}/menu-difference.png)")
    log("ok: the page's menu matches the desktop's")


def scenario_letters(game, args):
    game.open()
    play_drill(game, screens.LETTERS, "select4", lambda c: c == ["ط", "ظ", "و", "م"])


def scenario_vowels(game, args):
    game.open()
    play_drill(game, screens.VOWELS, "select12", lambda c: c[0] == "س\u064E")


def scenario_exit(game, args):
    game.open()
    open_drill(game, screens.LETTERS)
    start_fast(game, screens.LETTERS)
    game.click(screens.LETTERS, "back")
    wait_for("the letters drill hidden", lambda: game.visible_frames() == [screens.MENU])
    open_drill(game, screens.VOWELS)
    game.click(screens.VOWELS, "exit")
    game.wait_trace("ended", "the game's end")
    expect("screens unloaded, the last loaded first", [p[2] for p in game.trace("unloaded")],
           ["frmg15", "frmgameB", "frmgameAAAA"])
    b = game.browser
    wait_for("the page left after the game", lambda: b.evaluate(
        "!document.getElementById('ended').hidden && document.getElementById('game').hidden"))
    expect("its one button", b.evaluate(
        "[...document.querySelectorAll('#ended button')].map(b => b.textContent)"), ["العب مرة أخرى"])
    check = os.path.join(args.workdir, "ended.png")
    b.screenshot(check)
    x, y = b.evaluate("(r => [r.x + r.width / 2, r.y + r.height / 2])"
                      "(document.getElementById('again').getBoundingClientRect())")
    game.mark = len(b.console)
    b.click(x, y)
    game.wait_first(screens.MENU)
    expect("windows after playing again", game.visible_frames(), [screens.MENU])


# Records every clip the page starts and stops through Web Audio.
AUDIO_SPY = """
window.hurufHeard = [];
const start = AudioBufferSourceNode.prototype.start;
AudioBufferSourceNode.prototype.start = function (...args) {
    window.hurufHeard.push(['start', this.buffer && this.buffer.hurufClip]);
    return start.apply(this, args);
};
const stop = AudioBufferSourceNode.prototype.stop;
AudioBufferSourceNode.prototype.stop = function (...args) {
    window.hurufHeard.push(['stop', this.buffer && this.buffer.hurufClip]);
    return stop.apply(this, args);
};
"""


def scenario_nowasm(game, args):
    """A browser without WebAssembly: one plain sentence, and nothing else
    asked for."""
    b = game.browser
    b.call("Page.addScriptToEvaluateOnNewDocument", source="delete window.WebAssembly;")
    b.call("Page.navigate", url=game.server.origin + "/")
    wait_for("the sentence", lambda: b.evaluate("!document.getElementById('unsupported').hidden"))
    expect("what it says", b.evaluate("document.getElementById('unsupported').innerText.trim()"),
           "هذا المتصفح لا يدعم WebAssembly، فلا تعمل فيه اللعبة؛ افتحها في متصفح أحدث.")
    expect("the loading cover", b.evaluate("document.getElementById('loading').hidden"), True)
    time.sleep(0.5)
    asked = sorted({u.split("/")[-1] for u in game.requests if u.startswith(game.server.origin)})
    expect("the game asked for", [a for a in asked if a in ("huruf.js", "huruf.wasm")], [])


def scenario_voice(game, args):
    b = game.browser
    b.call("Page.addScriptToEvaluateOnNewDocument", source=AUDIO_SPY)
    game.open()
    # Before the first gesture there is no audio context, and nothing said so.
    expect("audio before any gesture", b.evaluate("hurufGame.hurufAudio.context"), None)
    complaints = [t for _, level, t in b.console if level in ("warning", "error") and "udio" in t]
    expect("complaints about audio", complaints, [])
    open_drill(game, screens.LETTERS)
    expect("audio after the first click", b.evaluate("hurufGame.hurufAudio.context.state"), "running")
    game.click(screens.LETTERS, "select4")
    start_fast(game, screens.LETTERS)
    heard = lambda: [c for kind, c in b.evaluate("hurufHeard") if kind == "start"]  # noqa: E731
    said = lambda: [p[3] for p in game.trace("say")]  # noqa: E731
    # Three turns, each heard as its own clip, in order.
    wait_for("three turns said", lambda: len(said()) >= 3, timeout=90)
    wait_for("each turn's clip started", lambda: heard()[:3] == said()[:3], timeout=30)
    log("ok: heard", heard()[:3], "for the turns", said()[:3])
    # Ctrl+M while a clip sounds (a turn's clip is longer than a key takes
    # to reach the page): that clip is stopped.
    sounding = len(heard())
    wait_for("a clip starting", lambda: len(heard()) > sounding, timeout=60)
    b.key("m", ctrl=True)
    before = len(heard())
    # The last clip started, and what was stopped after it started.
    events = b.evaluate("hurufHeard")
    last = max(i for i, (kind, _) in enumerate(events) if kind == "start")
    clip = events[last][1]
    stops = lambda: [c for kind, c in b.evaluate("hurufHeard")[last + 1:] if kind == "stop"]  # noqa: E731
    wait_for(f"the sounding clip {clip} stopped by Ctrl+M", lambda: clip in stops(), timeout=10)
    log(f"ok: Ctrl+M stopped {clip}, which was sounding")
    # Muted: the turns go on unheard.
    muted_at = len(b.console)
    turns = lambda: sum(1 for p in game.trace("tick", since=muted_at) if p[3] == "Timer1")  # noqa: E731
    wait_for("turns going on muted", lambda: turns() >= 12, timeout=60)
    expect("clips started while muted", heard()[before:], [])
    expect("clips asked for while muted", [p for p in game.trace("say", since=muted_at)], [])
    b.key("m", ctrl=True)
    wait_for("a clip heard again after Ctrl+M", lambda: len(heard()) > before, timeout=60)


# Holds the decoding of the next clip asked for until one more is asked for,
# as a slow machine decodes: the first is then decoded after the second was
# asked for. Whether a start is of the held clip is recorded beside it.
HOLD_DECODING = """
window.hurufHoldNext = false;
window.hurufHeld = null;
window.hurufHeldBuffer = null;
const decode = BaseAudioContext.prototype.decodeAudioData;
BaseAudioContext.prototype.decodeAudioData = function (...args) {
    const decoded = decode.apply(this, args);
    const held = window.hurufHeld;
    window.hurufHeld = null;
    if (held)
        held();
    if (!window.hurufHoldNext)
        return decoded;
    window.hurufHoldNext = false;
    return new Promise(function (resolve, reject) {
        window.hurufHeld = function () {
            decoded.then(function (buffer) {
                window.hurufHeldBuffer = buffer;
                window.hurufHeard.push(['decoded late', null]);
                resolve(buffer);
            }, reject);
        };
    });
};
const started = AudioBufferSourceNode.prototype.start;
AudioBufferSourceNode.prototype.start = function (...args) {
    if (this.buffer && this.buffer === window.hurufHeldBuffer)
        window.hurufHeard.push(['held clip started', this.buffer.hurufClip]);
    return started.apply(this, args);
};
"""


def scenario_voice_newest(game, args):
    """A clip still decoding when the next is asked for is never started:
    only the newest is heard."""
    b = game.browser
    b.call("Page.addScriptToEvaluateOnNewDocument", source=AUDIO_SPY + HOLD_DECODING)
    game.open()
    open_drill(game, screens.LETTERS)
    game.click(screens.LETTERS, "select4")
    # The first turn's clip is held until the next clip is asked for.
    b.evaluate("hurufHoldNext = true")
    start_fast(game, screens.LETTERS)
    events = lambda: b.evaluate("hurufHeard")  # noqa: E731
    wait_for("the held clip decoded after the next was asked for",
             lambda: ["decoded late", None] in events(), timeout=60)
    late = events().index(["decoded late", None])
    wait_for("a clip started after it", lambda: any(kind == "start" for kind, _ in events()[late:]), timeout=30)
    time.sleep(0.5)
    after = events()[late:]
    expect("the clip decoded late started", [c for kind, c in after if kind == "held clip started"], [])
    log("ok: after it, started", [c for kind, c in after if kind == "start"])


def scenario_touch(game, args):
    b = game.browser
    b.call("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=1)
    b.call("Emulation.setEmitTouchEventsForMouse", enabled=False)
    game.open()
    game.tap(screens.MENU, "letters")
    wait_for("the letters drill in front", lambda: game.active() == screens.LETTERS)
    game.tap(screens.LETTERS, "select4")
    wait_for("group 5 loaded", lambda: game.choices(screens.LETTERS) == ["ط", "ظ", "و", "م"])
    game.tap(screens.LETTERS, "fast")
    game.tap(screens.LETTERS, "start")
    wait_for("the start button saying stop",
             lambda: game.node_at(screens.LETTERS, "start", "Button")["name"] == screens.STOP)
    # A tap on a choice answers once: no second answer from the mouse the
    # browser makes up for it.
    taps = 4 + answer(game, screens.LETTERS, True, clip_captions(), press=game.tap)
    time.sleep(0.5)
    right, tries = game.counters(screens.LETTERS)
    expect("tries after the taps on choices", tries, taps - 4)
    expect("presses reaching the game for the taps", len(game.trace("press")), taps)


POLICY_SPY = """
window.hurufBlocked = [];
document.addEventListener('securitypolicyviolation', e =>
    window.hurufBlocked.push(e.violatedDirective + ' ' + e.blockedURI));
window.hurufMenus = [];
window.addEventListener('contextmenu', e => window.hurufMenus.push(e.defaultPrevented));
"""


def scenario_rightclick(game, args):
    """The page's Content-Security-Policy blocks nothing of the page's own,
    and a right click on the game opens no browser menu."""
    b = game.browser
    b.call("Page.addScriptToEvaluateOnNewDocument", source=POLICY_SPY)
    game.open()
    width, height = game.viewport()
    for kind in ("mousePressed", "mouseReleased"):
        b.call("Input.dispatchMouseEvent", type=kind, x=width // 2, y=height // 2, button="right", clickCount=1)
    wait_for("the right click's menu event", lambda: b.evaluate("window.hurufMenus.length"))
    expect("browser menus prevented", b.evaluate("JSON.stringify(window.hurufMenus)"), "[true]")
    expect("what the page's policy blocked", b.evaluate("JSON.stringify(window.hurufBlocked)"), "[]")
