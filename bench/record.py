#!/usr/bin/python3
"""The menu's first frame with a class's record beside the game, and without.

Each run starts the game under its own Xvfb display with a data folder that
holds either nothing or a record of many turns (made once by
huruf-record-bench), and times exec to the menu's first complete frame from
the game's trace, as wholeprocess.py does. Then huruf-record-bench prints
its own figures. Standard library only.
"""
import argparse
import os
import statistics
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import wholeprocess  # noqa: E402


def first_frame_ms(game, x, data_home):
    os.environ["XDG_DATA_HOME"] = data_home
    p = wholeprocess.Program(game, x.display)
    try:
        return (p.wait_first("frmgameAAAA")[0] - p.started) * 1000
    finally:
        p.stop()


def main():
    ap = argparse.ArgumentParser(description=__doc__)
    ap.add_argument("--game", required=True)
    ap.add_argument("--record-bench", required=True)
    ap.add_argument("--runs", type=int, default=15)
    ap.add_argument("--turns", type=int, default=100000)
    args = ap.parse_args()

    top = tempfile.mkdtemp(prefix="huruf-bench-record-")
    none, full = os.path.join(top, "none"), os.path.join(top, "full")
    os.makedirs(os.path.join(none, "huruf"))
    os.makedirs(os.path.join(full, "huruf"))
    subprocess.run([args.record_bench, "fill", os.path.join(full, "huruf", "record.sqlite"),
                    str(args.turns)], check=True)
    x = wholeprocess.XServer()
    times = {none: [], full: []}
    try:
        for i in range(args.runs):
            # Alternate which goes first, so that neither always finds a warm cache.
            for home in (none, full) if i % 2 == 0 else (full, none):
                times[home].append(first_frame_ms(args.game, x, home))
    finally:
        x.close()
    a, b = statistics.median(times[none]), statistics.median(times[full])
    ratio = b / a
    print(f"| figure | unit | no record: median (min–max) | {args.turns} turns: median (min–max) | ratio | goal | |")
    print("|---|---|---|---|---|---|---|")
    print(f"| exec to the menu's first complete frame | ms | {a:.1f} ({min(times[none]):.1f}–{max(times[none]):.1f})"
          f" | {b:.1f} ({min(times[full]):.1f}–{max(times[full]):.1f}) | {ratio:.2f} | <= 1.05x |"
          f" {'ok' if ratio <= 1.05 else 'MISSED'} |")
    print()
    sys.stdout.flush()
    return subprocess.run([args.record_bench, "figures", str(args.turns)]).returncode or (ratio > 1.05)


if __name__ == "__main__":
    sys.exit(main())
