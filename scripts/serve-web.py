#!/usr/bin/env python3
# Serves the web site (build-web/site/) on 127.0.0.1 as a static web host
# does: the right types (application/wasm), the precompressed .br or .gz
# copy of a file when the browser takes it, and validators so that a file
# asked for again is only confirmed (304). Optionally counts what it sends,
# for the benchmark.
#   serve-web.py SITE [--port N] [--port-file F] [--log F]
import argparse
import email.utils
import hashlib
import http.server
import os
import sys
import threading

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json; charset=utf-8",
    ".svg": "image/svg+xml",
    ".png": "image/png",
    ".json": "application/json",
}
ENCODINGS = (("br", ".br"), ("gzip", ".gz"))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    site = "."
    log_file = None
    lock = threading.Lock()

    def log_message(self, *args):
        pass

    def note(self, status, sent):
        if self.log_file:
            with self.lock:
                self.log_file.write(f"{self.command} {self.path} {status} {sent}\n")
                self.log_file.flush()

    def finish_with(self, status, headers=(), body=b""):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)
        self.note(status, len(body))

    def do_HEAD(self):
        self.do_GET()

    def do_GET(self):
        path = self.path.split("?", 1)[0].split("#", 1)[0]
        if path.endswith("/"):
            path += "index.html"
        local = os.path.normpath(os.path.join(self.site, path.lstrip("/")))
        if not local.startswith(self.site + os.sep) or not os.path.isfile(local):
            self.finish_with(404, [("Content-Type", "text/plain")], b"not found\n")
            return
        ext = os.path.splitext(local)[1]
        accepted = [e.strip().split(";")[0] for e in self.headers.get("Accept-Encoding", "").split(",")]
        served, encoding = local, None
        for name, suffix in ENCODINGS:
            if name in accepted and os.path.isfile(local + suffix):
                served, encoding = local + suffix, name
                break
        stat = os.stat(served)
        tag = '"' + hashlib.sha1(f"{served}:{stat.st_size}:{stat.st_mtime_ns}".encode()).hexdigest()[:20] + '"'
        headers = [("Content-Type", TYPES.get(ext, "application/octet-stream")),
                   ("ETag", tag),
                   ("Last-Modified", email.utils.formatdate(stat.st_mtime, usegmt=True)),
                   # Always asked again, so that a new version is seen at once.
                   ("Cache-Control", "no-cache"),
                   ("Vary", "Accept-Encoding")]
        if encoding:
            headers.append(("Content-Encoding", encoding))
        if self.headers.get("If-None-Match") == tag:
            self.finish_with(304, [h for h in headers if h[0] != "Content-Type"])
            return
        with open(served, "rb") as f:
            body = f.read()
        self.finish_with(200, headers, body)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("site")
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--port-file", help="where to write the port taken (with --port 0)")
    parser.add_argument("--log", help="a line per request: method, path, status, bytes sent")
    args = parser.parse_args()
    Handler.site = os.path.abspath(args.site)
    if args.log:
        Handler.log_file = open(args.log, "a")
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    server.daemon_threads = True
    port = server.server_address[1]
    if args.port_file:
        with open(args.port_file + ".tmp", "w") as f:
            f.write(f"{port}\n")
        os.replace(args.port_file + ".tmp", args.port_file)
    print(f"Serving {Handler.site} at http://127.0.0.1:{port}/", file=sys.stderr, flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
