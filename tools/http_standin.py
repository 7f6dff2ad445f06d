#!/usr/bin/env python3
"""Stand-in web site for the HTTP client's tests: serves the files of a folder over HTTP/1.0 on
127.0.0.1 only, honours "Range: bytes=N-" with 206 and Content-Range, answers /GETIP.PHP with
the caller's address, and appends every request head it reads to a log file.

Usage: http_standin.py FOLDER [--port N] [--log FILE]
Prints "port N" on the first line of standard output once it listens.
"""
import argparse
import email.utils
import http.server
import os
import re
import sys


def make_handler(folder, log):
    class Handler(http.server.BaseHTTPRequestHandler):
        server_version = "StandinSite/1.0"
        sys_version = ""

        def log_message(self, fmt, *args):  # the log file is the record
            pass

        def record(self):
            if log:
                with open(log, "a", encoding="latin-1", newline="") as f:
                    f.write(self.requestline + "\r\n" + str(self.headers).replace("\n", "\r\n"))

        def answer(self, code, body, headers=()):
            self.send_response(code)
            for name, value in headers:
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            self.record()
            path = self.path.split("?", 1)[0]
            if path == "/GETIP.PHP":
                return self.answer(200, self.client_address[0].encode())
            name = os.path.normpath(os.path.join(folder, path.lstrip("/")))
            if not name.startswith(os.path.abspath(folder) + os.sep) or not os.path.isfile(name):
                return self.answer(404, b"not found")
            with open(name, "rb") as f:
                data = f.read()
            modified = email.utils.formatdate(os.path.getmtime(name), usegmt=True)
            match = re.fullmatch(r"bytes=(\d+)-", self.headers.get("Range", ""))
            if match:
                start = int(match.group(1))
                if start >= len(data):
                    return self.answer(416, b"", [("Content-Range", "bytes */%d" % len(data))])
                return self.answer(206, data[start:], [("Last-Modified", modified),
                                   ("Content-Range", "bytes %d-%d/%d" % (start, len(data) - 1, len(data)))])
            return self.answer(200, data, [("Last-Modified", modified)])

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("folder")
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--log")
    args = parser.parse_args()
    folder = os.path.abspath(args.folder)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", args.port), make_handler(folder, args.log))
    print("port %d" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    sys.exit(main())
