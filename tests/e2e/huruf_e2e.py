#!/usr/bin/python3
# The real program in a real window: starts a private X server with a window
# manager, runs huruf on it, clicks and types with real X input at the
# controls' places (from the layouts as huruf-layouts prints them, beside the
# program) and reads what the child would see through the accessibility tree.
#
# Run with Debian's python, which has pyatspi:
#   /usr/bin/python3 huruf_e2e.py HURUF SCENARIO
# It runs itself again inside a session bus of its own.
# Scenarios: session, exit-menu, exit-letters, exit-vowels, frames, keys,
# fullscreen, mashed-f11, mashed-f11-no-wm.
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
from drivers.game import Desktop, Huruf, run_guarded, run_in_own_session  # noqa: E402
import scenarios_fullscreen as fullscreen  # noqa: E402
import scenarios_play as play  # noqa: E402

SCENARIOS = {
    "session": play.scenario_session,
    "exit-menu": play.make_exit("menu"),
    "exit-letters": play.make_exit("letters"),
    "exit-vowels": play.make_exit("vowels"),
    "frames": play.scenario_frames,
    "keys": play.scenario_keys,
    "fullscreen": fullscreen.scenario_fullscreen,
    "mashed-f11": fullscreen.scenario_mashed_f11,
    "mashed-f11-no-wm": fullscreen.scenario_mashed_f11,
}

# The screen and the command line of scenarios that need their own.
DESKTOPS = {
    "fullscreen": dict(screen="1920x1080", args=["--fullscreen"]),
    "mashed-f11": dict(screen="1920x1080"),
    "mashed-f11-no-wm": dict(screen="1920x1080", wm=False),
}


def run_scenario(huruf, name, workdir):
    desktop = Desktop(huruf, workdir, **DESKTOPS.get(name, {}))

    def body():
        desktop.start()
        SCENARIOS[name](Huruf(desktop))
    return run_guarded(desktop, body)


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in SCENARIOS:
        sys.exit(f"usage: {sys.argv[0]} HURUF {{{','.join(SCENARIOS)}}}")
    run_in_own_session(__file__, os.path.abspath(sys.argv[1]), sys.argv[2], "huruf-e2e", run_scenario)


if __name__ == "__main__":
    main()
