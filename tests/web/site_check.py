#!/usr/bin/python3
# The site as it is shipped, read file by file, as a web host and a browser
# take it: the manifest's start and scope relative, so that the site works
# from any folder of a host; the page's loader counting the .wasm's own
# bytes; the service worker keeping every file and changing its version
# with the .wasm; every precompressed copy the same bytes as its file.
#
#   site_check.py SITE
import gzip
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import urllib.parse

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.abspath(os.path.join(HERE, "..", ".."))
failures = []


def check(what, ok, detail=""):
    print(("ok: " if ok else "FAIL: ") + what + (f" ({detail})" if detail and not ok else ""), flush=True)
    if not ok:
        failures.append(what)


def read(site, name):
    with open(os.path.join(site, name), encoding="utf-8") as f:
        return f.read()


def worker(site):
    """The service worker's version and the files it keeps."""
    text = read(site, "sw.js")
    version = re.search(r'^const VERSION = "([^"]*)";', text, re.M)
    files = re.search(r"^const FILES = \[(.*)\];", text, re.M)
    return (version.group(1) if version else None,
            json.loads("[" + files.group(1) + "]") if files else None)


def shipped_files(site):
    out = []
    for folder, _, names in os.walk(site):
        out += [os.path.relpath(os.path.join(folder, n), site) for n in names]
    return sorted(out)


def check_manifest(site):
    manifest = json.loads(read(site, "manifest.webmanifest"))
    # Served from a folder of a host, as a school's web space serves it.
    base = "https://host.example/school/huruf/manifest.webmanifest"
    folder = urllib.parse.urljoin(base, "./")
    for field in ("start_url", "scope"):
        value = manifest.get(field)
        check(f"the manifest's {field} is relative", isinstance(value, str)
              and not urllib.parse.urlsplit(value).scheme and not value.startswith("/"), repr(value))
        check(f"the manifest's {field} is the site's folder",
              isinstance(value, str) and urllib.parse.urljoin(base, value) == folder, repr(value))
    for icon in manifest.get("icons", []):
        src = icon.get("src", "")
        check(f"the manifest's icon {src} is shipped, relative",
              not src.startswith("/") and os.path.isfile(os.path.join(site, src)))


def check_loader(site):
    wasm = os.path.getsize(os.path.join(site, "huruf.wasm"))
    counted = re.search(r'const WASM_BYTES = Number\("([^"]*)"\)', read(site, "huruf-page.js"))
    check("the loader counts the .wasm's bytes", counted is not None and counted.group(1) == str(wasm),
          f"{counted.group(1) if counted else 'no count'} against {wasm}")


def check_worker(site):
    version, files = worker(site)
    check("the service worker has a version", bool(version) and "@" not in version, repr(version))
    # Everything but itself and the precompressed copies, which the host
    # picks for the browser.
    want = ["./"] + [f for f in shipped_files(site)
                     if f != "sw.js" and not f.endswith((".br", ".gz"))]
    check("the service worker keeps every file of the site, and only those",
          files is not None and sorted(files) == sorted(want), f"{files} against {want}")


def check_compressed(site):
    for name in shipped_files(site):
        if name.endswith(".gz"):
            with gzip.open(os.path.join(site, name)) as f:
                same = f.read() == open(os.path.join(site, name[:-3]), "rb").read()
        elif name.endswith(".br"):
            out = subprocess.run(["brotli", "-dc", os.path.join(site, name)], capture_output=True)
            same = out.returncode == 0 and out.stdout == open(os.path.join(site, name[:-3]), "rb").read()
        else:
            continue
        check(f"{name} holds the bytes of {name[:-3]}", same)


def check_versions(site):
    """A site put together again from the same build keeps its version; one
    whose .wasm changed by a byte gets a new one."""
    work = tempfile.mkdtemp(prefix="huruf-site-")
    try:
        build = os.path.join(work, "build")
        os.makedirs(build)
        shutil.copy(os.path.join(site, "huruf.js"), build)
        # A small stand-in keeps the compressing quick; what is hashed is
        # the same whatever its size.
        with open(os.path.join(build, "huruf.wasm"), "wb") as f:
            f.write(b"\0asm\1\0\0\0" + bytes(range(256)) * 64)

        def made(name):
            out = os.path.join(work, name)
            subprocess.run([os.path.join(ROOT, "scripts", "make-web-site.sh"), build, out],
                           check=True, stdout=subprocess.DEVNULL)
            return worker(out)[0]
        first, again = made("first"), made("again")
        check("the same build gives the same version", first == again, f"{first} then {again}")
        with open(os.path.join(build, "huruf.wasm"), "r+b") as f:
            f.seek(100)
            byte = f.read(1)
            f.seek(100)
            f.write(bytes([byte[0] ^ 1]))
        changed = made("changed")
        check("a changed .wasm gives a new version", changed not in (None, first), f"{first} then {changed}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


def main():
    if len(sys.argv) != 2:
        sys.exit(f"usage: {sys.argv[0]} SITE")
    site = os.path.abspath(sys.argv[1])
    for step in (check_manifest, check_loader, check_worker, check_compressed, check_versions):
        step(site)
    if failures:
        print(f"site_check: {len(failures)} failed: {'; '.join(failures)}", flush=True)
        sys.exit(1)
    print("site_check: the site is as it must be shipped")


if __name__ == "__main__":
    main()
