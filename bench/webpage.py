#!/usr/bin/python3
# The web page measured in headless Chromium on 127.0.0.1, beside its floor
# (bench/floor.cpp built from the same Qt for WebAssembly, in the same page):
# what a first visit downloads, the time from navigation to the menu's first
# complete frame on a first visit and on a second one (from the service
# worker's cache), whether an idle menu asks for animation frames, and the
# fall's CPU per tick beside the desktop program's.
#
#   webpage.py --site SITE --floor-site FLOOR --desktop HURUF [--runs N] [--ticks N]
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, os.path.join(ROOT, "tests"))
from drivers import cdp  # noqa: E402
from drivers.game import screens  # noqa: E402
from drivers.webgame import HttpServer, WebGame, open_drill, start_fast, wait_for  # noqa: E402
from drivers.xsession import XSession  # noqa: E402

# Counts the page's animation frame requests.
FRAME_SPY = """
window.hurufFrames = 0;
const request = window.requestAnimationFrame;
window.requestAnimationFrame = function (callback) { ++window.hurufFrames; return request.call(window, callback); };
"""


def first_frame_ms(browser, since, name):
    """The trace's first frame of the window: its clock is the page's, which
    starts at the navigation."""
    _, line = browser.wait_console(lambda t: f" first {name} " in t, f"the first frame of {name}",
                                   timeout=120, start=since)
    return int(line.split()[0]) / 1e6


def visit(site, workdir, name, runs, keeps_site):
    """Navigation to the first frame: first visits (a new browser each) and
    second visits (the same browser again, from the service worker)."""
    first, second, transferred = [], [], []
    for run in range(runs):
        server = HttpServer(site, workdir)
        open(server.log, "w").close()
        browser = cdp.Browser(1024, 768)
        try:
            since = len(browser.console)
            browser.call("Page.navigate", url=server.origin + "/?trace")
            first.append(first_frame_ms(browser, since, name))
            # The game's page has the service worker keep the site (the
            # floor's, which never tells the page it is shown, does not: its
            # second visit comes from the browser's cache).
            if keeps_site:
                wait_for("the site kept", lambda: browser.evaluate(
                    "caches.keys().then(k => k.length)") == 1, timeout=60)
                time.sleep(1.0)
            with open(server.log) as f:
                transferred.append(sum(int(line.split()[3]) for line in f))
            since = len(browser.console)
            browser.call("Page.navigate", url=server.origin + "/?trace")
            second.append(first_frame_ms(browser, since, name))
        finally:
            browser.close()
            server.stop()
    return first, second, transferred


def idle_menu(site, workdir, seconds=3.0):
    """Animation frames the idle menu asks for, and its main thread's busy time."""
    server = HttpServer(site, workdir)
    browser = cdp.Browser(1024, 768)
    try:
        browser.call("Page.addScriptToEvaluateOnNewDocument", source=FRAME_SPY)
        browser.call("Performance.enable")
        game = WebGame(browser, server)
        game.open()
        time.sleep(1.0)  # the first frame and its follow-ups
        frames0 = browser.evaluate("hurufFrames")
        busy0 = metrics(browser)["TaskDuration"]
        time.sleep(seconds)
        frames = browser.evaluate("hurufFrames") - frames0
        busy = metrics(browser)["TaskDuration"] - busy0
        return frames / seconds, busy * 1000 / seconds
    finally:
        browser.close()
        server.stop()


def metrics(browser):
    return {m["name"]: m["value"] for m in browser.call("Performance.getMetrics")["metrics"]}


def web_fall(site, workdir, ticks):
    """The letter drill falling at its fastest: main-thread time per tick."""
    server = HttpServer(site, workdir)
    browser = cdp.Browser(1024, 768)
    try:
        browser.call("Performance.enable")
        game = WebGame(browser, server)
        game.open()
        open_drill(game, screens.LETTERS)
        game.click(screens.LETTERS, "select4")
        start_fast(game, screens.LETTERS)
        time.sleep(1.0)
        since = len(browser.console)
        busy0 = metrics(browser)["TaskDuration"]
        wait_for(f"{ticks} ticks", lambda: len([p for p in game.trace("tick", since) if p[3] == "Timer1"]) >= ticks,
                 timeout=ticks * 2 + 30, every=0.2)
        busy = metrics(browser)["TaskDuration"] - busy0
        n = len([p for p in game.trace("tick", since) if p[3] == "Timer1"])
        return busy * 1000 / n
    finally:
        browser.close()
        server.stop()


def desktop_fall(huruf, workdir, ticks):
    """The same on the desktop: the program full screen on a 1024x768 X
    display, its CPU time (from /proc) per tick."""
    import math
    with XSession(workdir=workdir, size="1024x768") as session:
        trace = os.path.join(workdir, "desktop-fall.trace")
        env = dict(os.environ, **session.env, HURUF_TRACE=trace, XDG_RUNTIME_DIR=workdir)
        env.pop("QT_QPA_PLATFORM", None)
        program = session.spawn([huruf, "--fullscreen", "--mute"], env=env)
        lines = lambda: open(trace).read().splitlines() if os.path.exists(trace) else []  # noqa: E731
        wait_for("the menu", lambda: any(" first frmgameAAAA " in l for l in lines()), timeout=60)

        def click(title, place):
            cw, ch = screens.CLIENT[title]
            s = min(1024 / cw, 768 / ch)
            ox, oy = math.floor((1024 - cw * s) / 2 + 0.5), math.floor((768 - ch * s) / 2 + 0.5)
            left, top, width, height = screens.PLACES[title][place]
            x = ox + math.floor((left + width / 2) / screens.TWIPS_PER_PIXEL * s + 0.5)
            y = oy + math.floor((top + height / 2) / screens.TWIPS_PER_PIXEL * s + 0.5)
            subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], env=env, check=True)
            time.sleep(0.5)
        click(screens.MENU, "letters")
        wait_for("the letter drill", lambda: any(" first frmgameB " in l for l in lines()), timeout=30)
        time.sleep(0.5)
        click(screens.LETTERS, "select4")
        click(screens.LETTERS, "fast")
        click(screens.LETTERS, "start")
        time.sleep(1.0)
        count = lambda: sum(1 for l in lines() if l.split()[1:2] == ["tick"] and l.split()[3:4] == ["Timer1"])  # noqa: E731
        cpu = lambda: sum(int(v) for v in open(f"/proc/{program.pid}/stat").read().rsplit(")", 1)[1].split()[11:13])  # noqa: E731
        n0, c0 = count(), cpu()
        wait_for(f"{ticks} ticks", lambda: count() - n0 >= ticks, timeout=ticks * 2 + 30, every=0.2)
        n, c = count() - n0, cpu() - c0
        return c * 1000 / os.sysconf("SC_CLK_TCK") / n


def sizes(site):
    rows = []
    for name in sorted(os.listdir(site)):
        path = os.path.join(site, name)
        if not os.path.isfile(path) or name.endswith((".br", ".gz")):
            continue
        raw = os.path.getsize(path)
        br = os.path.getsize(path + ".br") if os.path.exists(path + ".br") else raw
        gz = os.path.getsize(path + ".gz") if os.path.exists(path + ".gz") else raw
        rows.append((name, raw, gz, br))
    return rows


def spread(values, digits=0):
    fmt = f"{{:.{digits}f}}"
    return f"{fmt.format(statistics.median(values))} ({fmt.format(min(values))}–{fmt.format(max(values))})"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", required=True)
    parser.add_argument("--floor-site", required=True)
    parser.add_argument("--desktop", required=True)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--ticks", type=int, default=40)
    args = parser.parse_args()
    # The controls' places, from huruf-layouts beside the desktop program.
    screens.read_beside(args.desktop)
    workdir = tempfile.mkdtemp(prefix="huruf-web-bench-")

    print("| file | bytes | gzip | brotli |\n|---|---|---|---|")
    for name, raw, gz, br in sizes(args.site):
        print(f"| {name} | {raw:,} | {gz:,} | {br:,} |")
    print()
    game = visit(args.site, workdir, "frmgameAAAA", args.runs, True)
    floor = visit(args.floor_site, workdir, "frmgameAAAA", args.runs, False)
    frames, busy = idle_menu(args.site, workdir)
    web_tick = web_fall(args.site, workdir, args.ticks)
    desktop_tick = desktop_fall(args.desktop, workdir, args.ticks)
    mb = [t / 1e6 for t in game[2]]
    ratio = statistics.median(game[0]) / statistics.median(floor[0])
    ratio2 = statistics.median(game[1]) / statistics.median(floor[1])
    print("| figure | unit | huruf median (min–max) | floor median (min–max) | ratio | goal | |")
    print("|---|---|---|---|---|---|---|")
    print(f"| first visit: bytes sent by the server (site and service worker) | MB | {spread(mb, 2)} | | | <= 6 | "
          f"{'ok' if statistics.median(mb) <= 6 else 'MISS'} |")
    print(f"| first visit: navigation to the menu's first complete frame | ms | {spread(game[0])} | "
          f"{spread(floor[0])} | {ratio:.2f} | <= 1.3x floor | {'ok' if ratio <= 1.3 else 'MISS'} |")
    print(f"| second visit (service worker): navigation to the menu's first frame | ms | {spread(game[1])} | "
          f"{spread(floor[1])} | {ratio2:.2f} | | |")
    print(f"| idle menu: animation frames asked for | /s | {frames:.1f} | | | 0 | {'ok' if frames == 0 else 'MISS'} |")
    print(f"| idle menu: main thread busy | ms/s | {busy:.2f} | | | | |")
    print(f"| letter drill at its fastest, 1024x768 full: CPU per tick | ms | {web_tick:.2f} (browser main thread) | "
          f"{desktop_tick:.2f} (desktop program) | {web_tick / desktop_tick:.2f} | | |")
    print(f"\n(navigation runs: {args.runs} each; ticks: {args.ticks})")


if __name__ == "__main__":
    main()
