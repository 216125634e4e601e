#!/usr/bin/python3
# The web page in a real browser: serves the site on 127.0.0.1, opens it in a
# headless Chromium of its own (tests/drivers/cdp.py) and plays the game with
# real input events at the controls' places, worked out from the layout in
# twips as the desktop's real-window tests do. What the game shows is read
# from its accessibility tree (asked through the page), what it says and
# when it draws from its trace in the browser's console.
#
#   huruf_web.py SITE SCENARIO --desktop HURUF
# Scenarios: menu, letters, vowels, exit, voice, voice_newest, touch, offline,
# update, subfolder, resize, nowasm, stall, rightclick.
# menu compares the page with the desktop program's full screen (HURUF, on a
# virtual X display of its own).
import argparse
import os
import shutil
import signal
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, ".."))
from drivers import cdp  # noqa: E402
# The game's screens as the desktop tests know them: titles, client sizes
# and the controls' places in twips, from huruf-layouts beside the desktop
# program (the same layouts are built into the page).
from drivers.game import screens  # noqa: E402
from drivers.waits import Failure, log, stop_all  # noqa: E402
from drivers.webgame import HttpServer, WebGame  # noqa: E402
import scenarios_web_play  # noqa: E402
import scenarios_web_site  # noqa: E402

SCENARIOS = {name[len("scenario_"):]: f for module in (scenarios_web_play, scenarios_web_site)
             for name, f in vars(module).items() if name.startswith("scenario_")}


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("scenario", choices=sorted(SCENARIOS))
    parser.add_argument("--desktop", required=True,
                        help="the desktop program: its layouts, and its menu to compare with")
    parser.add_argument("--keep", action="store_true", help="keep the screenshots and logs")
    args = parser.parse_args()
    screens.read_beside(args.desktop)
    args.workdir = tempfile.mkdtemp(prefix=f"huruf-web-{args.scenario}-")
    server = browser = game = None
    ok = False
    start = time.monotonic()
    # Stopped from outside (CTest, Ctrl+C): the browser and the servers are
    # still ended below.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit("stopped from outside"))
    try:
        server = HttpServer(os.path.abspath(args.site), args.workdir)
        browser = cdp.Browser(1024, 768, extra_args=["--autoplay-policy=no-user-gesture-required"])
        game = WebGame(browser, server)
        SCENARIOS[args.scenario](game, args)
        ok = True
    except Exception as error:
        log(f"FAILED: {error}" if isinstance(error, Failure) else f"FAILED: {error!r}")
        if browser:
            try:
                log("screenshot:", browser.screenshot(os.path.join(args.workdir, "failure.png")))
            except Failure:
                pass
            log("console, last lines:")
            for _, level, text in browser.console[-30:]:
                log(f"   {level}: {text}")
    finally:
        try:
            stop_all(*[browser.close] if browser else [],
                     *[s.stop for s in {server, game.server if game else None} - {None}])
        except Exception:
            ok = False
        if ok and not args.keep:
            shutil.rmtree(args.workdir, ignore_errors=True)
        else:
            log("kept in", args.workdir)
    log(f"{args.scenario}: {'passed' if ok else 'FAILED'} in {time.monotonic() - start:.1f} s")
    sys.exit(0 if ok else 1)


if __name__ == "__main__":
    main()
