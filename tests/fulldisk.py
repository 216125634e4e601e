#!/usr/bin/python3
"""A record on a disk that fills up: a small ext2 file system, loop-mounted.

The helper (a second copy of the game, as far as the record sees one) makes
a child and answers until the disk takes no more, and a few times after:
it must say so in one line, go on without crashing, and keep every answer
it took, as a fresh start on the same disk reads them. Needs root and loop
devices; where they cannot be had the test is skipped (status 77).
"""
import os
import shutil
import subprocess
import sys
import tempfile

SKIP = 77


def main():
    helper = sys.argv[1]
    work = tempfile.mkdtemp(prefix="huruf-fulldisk-")
    image, mnt = os.path.join(work, "disk.img"), os.path.join(work, "mnt")
    os.mkdir(mnt)
    with open(image, "wb") as f:
        f.truncate(1024 * 1024)
    try:
        subprocess.run(["mkfs.ext2", "-q", "-F", image], check=True, capture_output=True)
        subprocess.run(["mount", "-o", "loop", image, mnt], check=True, capture_output=True)
    except (OSError, subprocess.CalledProcessError) as e:
        print(f"skipped: no loop-mounted file system here ({e})")
        shutil.rmtree(work, ignore_errors=True)
        return SKIP
    try:
        path = os.path.join(mnt, "huruf", "record.sqlite")
        fill = subprocess.run([helper, "fill", path], capture_output=True, text=True, timeout=240)
        lines = [l for l in fill.stderr.splitlines() if l.startswith("huruf:")]
        print(f"fill: status {fill.returncode}, took {fill.stdout.strip()}, said {lines}")
        if fill.returncode != 0:
            print("FAIL: the helper did not play on")
            return 1
        if len(lines) != 1 or "cannot be written" not in lines[0]:
            print("FAIL: not one line for the full disk")
            return 1
        taken = int(fill.stdout)
        if taken < 10:
            print("FAIL: the disk was full before the record began")
            return 1
        # A fresh start on the same disk, still full: every answer taken is there.
        count = subprocess.run([helper, "count", path], capture_output=True, text=True, timeout=60)
        print(f"count: status {count.returncode}, holds {count.stdout.strip()}; {count.stderr.strip()}")
        if count.returncode != 0 or int(count.stdout) != taken:
            print("FAIL: the answers taken are not all there")
            return 1
        print("ok")
        return 0
    finally:
        subprocess.run(["umount", mnt], capture_output=True)
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
