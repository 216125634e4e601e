# The web scenarios of the site as a host and a network serve it
# (huruf_web.py runs them): offline, in a subfolder, updated, resized, a
# download that stalls, and the teacher's page with the record kept.
import json
import os
import re
import shutil
import time

from drivers.game import screens
from drivers.waits import Failure, expect, log
from drivers.webgame import (HttpServer, StallingHttpServer, check_centred, open_drill, play_drill,
                             wait_for)


def scenario_offline(game, args):
    b = game.browser
    game.open()
    # The service worker keeps the whole site, then takes the page.
    files = wait_for("the site kept", lambda: b.evaluate("""
        navigator.serviceWorker.ready.then(() => caches.keys()).then(names =>
            names.length === 1 ? caches.open(names[0]).then(c => c.keys()).then(k => k.length) : 0)
    """), timeout=60)
    log(f"   {files} files kept")
    wait_for("the page under the service worker", lambda: b.evaluate("!!navigator.serviceWorker.controller"))
    game.server.stop()
    game.reload()
    expect("windows offline", game.visible_frames(), [screens.MENU])
    open_drill(game, screens.LETTERS)
    log("ok: the game starts and plays with the server stopped")


def scenario_subfolder(game, args):
    """The site served from a folder of a host, as a school's web space
    serves it: the game starts and plays there, the browser reads the
    manifest's start and scope as that folder, and the service worker keeps
    the site there and starts it with the server stopped."""
    b = game.browser
    host = os.path.join(args.workdir, "host")
    os.makedirs(os.path.join(host, "school"))
    os.symlink(game.server.site, os.path.join(host, "school", "huruf"))
    game.server.stop()
    game.server = HttpServer(host, args.workdir)
    game.server.base = game.server.origin + "/school/huruf"
    folder = game.server.base + "/"
    game.open()
    expect("windows at start", game.visible_frames(), [screens.MENU])
    expect("the manifest's start and scope, as the browser reads them", b.evaluate("""
        (link => fetch(link.href).then(r => r.json()).then(m =>
            [new URL(m.start_url, link.href).href, new URL(m.scope, link.href).href]))
        (document.querySelector('link[rel=manifest]'))"""), [folder, folder])
    expect("the service worker's scope", wait_for("the service worker", lambda: b.evaluate(
        "navigator.serviceWorker.ready.then(r => r.scope)"), timeout=60), folder)
    wait_for("the page under the service worker", lambda: b.evaluate("!!navigator.serviceWorker.controller"))
    missing = [u for u in game.requests if u.startswith(game.server.origin) and not u.startswith(folder)]
    expect("requests outside the folder", missing, [])
    game.server.stop()
    game.reload()
    expect("windows offline", game.visible_frames(), [screens.MENU])
    open_drill(game, screens.LETTERS)
    log("ok: the game starts and plays from a folder, also with the server stopped")


def scenario_update(game, args):
    """A new version served: the service worker takes it whole at the next
    visit, drops the old one, and the page after that is the new one."""
    b = game.browser
    # A copy of the site of the test's own, to put a new version in.
    site = os.path.join(args.workdir, "site")
    shutil.copytree(game.server.site, site)
    game.server.stop()
    game.server = HttpServer(site, args.workdir)
    game.open()
    keys = "caches.keys().then(k => k.join(' '))"
    old = wait_for("the first version kept", lambda: b.evaluate(
        "navigator.serviceWorker.ready.then(() => caches.keys()).then(k => k.length === 1 && k[0])"), timeout=60)
    wait_for("the page under the service worker", lambda: b.evaluate("!!navigator.serviceWorker.controller"))
    with open(os.path.join(site, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    version = re.search(r'const VERSION = "([0-9a-f]+)"', worker).group(1)
    with open(os.path.join(site, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker.replace(version, "0" + version[1:] if version[0] != "0" else "1" + version[1:]))
    with open(os.path.join(site, "index.html"), encoding="utf-8") as f:
        page = f.read()
    with open(os.path.join(site, "index.html"), "w", encoding="utf-8") as f:
        f.write(page.replace("<title>حروف</title>", "<title>حروف 2</title>"))
    for name in ("sw.js", "index.html"):
        for suffix in (".br", ".gz"):
            if os.path.exists(os.path.join(site, name + suffix)):
                os.remove(os.path.join(site, name + suffix))
    game.reload()
    new = wait_for("the new version kept, the old one dropped", lambda: (
        lambda k: k != old and len(k.split()) == 1 and k)(b.evaluate(keys)), timeout=60)
    log(f"   kept {old}, then {new}")
    game.reload()
    expect("the page after the update", b.evaluate("document.title"), "حروف 2")
    expect("windows", game.visible_frames(), [screens.MENU])


def scenario_resize(game, args):
    b = game.browser
    game.open()
    for width, height, mobile in ((1024, 768, False), (1366, 768, False), (768, 1024, True)):
        since = len(b.console)
        b.set_size(width, height, mobile=mobile)
        if (width, height) != (1024, 768):
            game.wait_trace("frame", f"a frame at {width}x{height}",
                            lambda p: p[2] == "frmgameAAAA" and p[4:6] == [str(width), str(height)],
                            since=since)
        time.sleep(0.3)
        check_centred(b.screenshot(os.path.join(args.workdir, f"menu-{width}x{height}.png")), game, screens.MENU)
    # A drill follows the window too. Its margins are its own back colour,
    # which is also its client area's: its controls tell where it is drawn.
    open_drill(game, screens.LETTERS)
    width, height = game.viewport()
    for place, role in (("exit", "Button"), ("start", "Button"), ("select0", "Button"),
                        ("choice0", "StaticText"), ("choice3", "StaticText")):
        x, y, w, h = game.node_at(screens.LETTERS, place, role)["rect"]
        if x < 0 or y < 0 or x + w > width or y + h > height:
            raise Failure(f"{place} of the letters drill is off the page at {width}x{height}")
    log(f"ok: the letters drill drawn scaled and centred at {width}x{height}")
    b.screenshot(os.path.join(args.workdir, f"letters-{width}x{height}.png"))
    # F11 is the browser's full screen, on and off; the game stays the whole
    # page's.
    fullscreen = "document.fullscreenElement ? document.fullscreenElement.tagName : ''"
    b.key("F11")
    wait_for("the browser's full screen", lambda: b.evaluate(fullscreen) == "HTML")
    b.key("F11")
    wait_for("the browser's full screen left", lambda: b.evaluate(fullscreen) == "")
    expect("windows after F11 twice", game.visible_frames(), sorted([screens.MENU, screens.LETTERS]))
    game.node_at(screens.LETTERS, "exit", "Button")
    log("ok: F11 gives the browser's full screen and takes it back; the game is still drawn whole")


def scenario_stall(game, args):
    """The download of huruf.wasm stalls: after some seconds with no byte
    the page says so in its Arabic, with a button; the button tries again,
    and the game starts."""
    b = game.browser
    stalling = StallingHttpServer(game.server)
    try:
        game.mark = len(b.console)
        b.call("Page.navigate", url=stalling.origin + "/?trace")
        wait_for("the stall told", lambda: b.evaluate("!document.getElementById('retry').hidden"), timeout=90)
        expect("what the page says", b.evaluate("document.getElementById('loading-text').textContent"),
               "توقّف تحميل اللعبة. تأكّد من الاتصال بالشبكة، ثم حاول مرة أخرى.")
        expect("the button", b.evaluate("document.getElementById('retry').textContent"), "حاول مرة أخرى")
        shown = int(b.evaluate("document.getElementById('bar').getAttribute('aria-valuenow')") or 0)
        if not 0 < shown < 100:
            raise Failure(f"the progress bar at the stall shows {shown} %")
        expect("downloads of huruf.wasm so far", stalling.wasm_requests, 1)
        x, y = json.loads(b.evaluate("JSON.stringify((r => [r.x + r.width / 2, r.y + r.height / 2])"
                                     "(document.getElementById('retry').getBoundingClientRect()))"))
        b.click(x, y)
        game.wait_first(screens.MENU)
        # The retry downloads it once more; the service worker, registered
        # once the game is shown, may already have asked for it as well, to
        # keep it for offline.
        downloads = stalling.wasm_requests
        if downloads not in (2, 3):
            raise Failure(f"downloads of huruf.wasm: got {downloads}, want 2 (3 with the service worker's)")
        log(f"ok: downloads of huruf.wasm = {downloads}")
        expect("windows after another try", game.visible_frames(), [screens.MENU])
        expect("the button after another try", b.evaluate("document.getElementById('retry').hidden"), True)
    finally:
        stalling.stop()


# What the page's own policy blocks, and whether a right click's browser
# menu was prevented, as the page's listeners leave each event.


# --- the teacher's page and the children's record ---------------------------------

def control(game, window, name, role):
    """A control of one of the game's windows by its name and role, in sight,
    once its place has stayed the same between two looks (a window just shown
    may still be laid out again for the page's size)."""
    def look():
        for n in game.nodes(window):
            if n["name"] == name and n["role"] == role and n["showing"]:
                return n
        return None
    last = []

    def settled():
        n = look()
        same = n is not None and last and last[-1] == n["rect"]
        last.append(n["rect"] if n else None)
        return n if same else None
    return wait_for(f"{role} {name!r} on {window!r}", settled, every=0.3)


def press(game, node):
    r = node["rect"]
    game.browser.click(r[0] + r[2] // 2, r[1] + r[3] // 2)


def press_until(game, window, name, role, what, done):
    """Presses a control until what it brings has come: under load a click on
    a page still busy with its first frames can come to nothing. Pressed
    again only while its window is still in sight."""
    for _ in range(3):
        press(game, control(game, window, name, role))
        try:
            return wait_for(what, done, timeout=10)
        except Failure:
            if not wait_for(f"the window {window!r} or not", lambda: [window in game.visible_frames()])[0]:
                break
            log(f"   nothing yet from {name!r}; pressing again")
    return wait_for(what, done)


def wait_window(game, name):
    try:
        wait_for(f"the window {name!r}", lambda: name in game.visible_frames())
    except Failure:
        log("windows:", game.visible_frames())
        raise


def kept(game):
    """Until the game's last copy into the browser's storage has ended (a
    page left during one would lose what it was copying)."""
    wait_for("the record in the browser's storage", lambda: game.browser.evaluate(
        "!!hurufGame.hurufKeep && !hurufGame.hurufKeep.busy && !hurufGame.hurufKeep.again"))


def scenario_record(game, args):
    """A child made at #teacher and a drill played survive a reload and an
    offline start."""
    b = game.browser
    # The teacher's page follows the browser's language, English here; the
    # children's screen is in Arabic.
    b.call("Page.navigate", url=game.server.origin + "/?trace#teacher")
    page, new = "Teacher's page", "New child"
    wait_window(game, page)
    press_until(game, page, "Add a child", "Button", f"the window {new!r}",
                lambda: new in game.visible_frames())
    wait_for("the child's dialog in front", lambda: game.active() == new)

    def typed():
        return control(game, new, "Child's name", "EditableText")["text"]
    # On a loaded machine the first keys can come before the field has the
    # focus its click gives: typed again over what was taken.
    for _ in range(3):
        press(game, control(game, new, "Child's name", "EditableText"))
        for _ in typed():
            b.call("Input.dispatchKeyEvent", type="rawKeyDown", key="Backspace", code="Backspace",
                   windowsVirtualKeyCode=8, nativeVirtualKeyCode=8)
            b.call("Input.dispatchKeyEvent", type="keyUp", key="Backspace", code="Backspace",
                   windowsVirtualKeyCode=8, nativeVirtualKeyCode=8)
        for letter in "سامي":
            b.call("Input.dispatchKeyEvent", type="keyDown", key=letter, text=letter)
            b.call("Input.dispatchKeyEvent", type="keyUp", key=letter)
        try:
            wait_for("the name typed", lambda: typed() == "سامي", timeout=10)
            break
        except Failure:
            log(f"   the field took {typed()!r}; typing again")
    expect("the name typed", typed(), "سامي")
    press_until(game, new, "Save", "Button", "the child on the page",
                lambda: any(n["name"] == "سامي" and n["role"] == "ListItem" for n in game.nodes(page)))
    log("ok: a child made on the teacher's page")
    kept(game)

    # Who is playing, in a page started afresh: the child, then the menu.
    game.mark = len(b.console)
    b.call("Page.navigate", url=game.server.origin + "/?trace")
    who = "من يلعب؟"
    wait_window(game, who)
    press_until(game, who, "سامي", "Button", "the menu", lambda: screens.MENU in game.visible_frames())
    game.wait_first(screens.MENU)
    play_drill(game, screens.LETTERS, "select4", lambda c: c == ["ط", "ظ", "و", "م"])

    # Kept by the browser: after a reload, and with the server gone.
    kept(game)
    wait_for("the page under the service worker", lambda: b.evaluate("!!navigator.serviceWorker.controller"),
             timeout=60)
    game.server.stop()
    b.call("Page.navigate", url=game.server.origin + "/?trace#teacher")
    wait_window(game, page)
    press(game, control(game, page, "Reports", "ListItem"))
    # The whole class's report: the one child's answers, a line per letter.
    tried = wait_for("the answers in the report", lambda: [
        line for n in game.nodes(page) if n["name"] == "Report"
        for line in n["description"].splitlines() if re.match(r"^\S+: \d+ of \d+$", line)])
    counts = [tuple(int(n) for n in re.findall(r"\d+", line.split(":")[1])) for line in tried]
    expect("right answers and tries in the report", tuple(map(sum, zip(*counts))), (1, 2))
    log("ok: offline, after a reload, the report says", tried)
