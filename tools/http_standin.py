#!/usr/bin/env python3
"""Stand-in web site for the HTTP client's tests: serves the files of a folder over HTTP/1.0 on
127.0.0.1 only, honours "Range: bytes=N-" with 206 and Content-Range, answers /GETIP.PHP with
the caller's address, and appends every request head it reads to a log file.

The query string picks other server behaviours for the download tests:
  style=ours     answers a Range request with 200 and the remaining bytes, as "Sonarix/3.21"
  style=norange  ignores Range (200 with the whole file)
  cut=N          sends at most N body bytes of the answer, then closes
  redirect=N     302 to the same path with redirect=N-1, until 0
  overlong=N     announces N bytes fewer than it sends
  nolength=1     no Content-Length: the body ends with the close
  stall=N        sends N body bytes, then nothing for 60 s
  status=N       answers N (for example 487, "already serving this user a file")

Usage: http_standin.py FOLDER [--port N] [--log FILE]
Prints "port N" on the first line of standard output once it listens.
"""
import argparse
import email.utils
import http.server
import os
import re
import sys
import time
import urllib.parse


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

        def answer(self, code, body, headers=(), query=None):
            query = query or {}
            self.send_response(code)
            for name, value in headers:
                self.send_header(name, value)
            if "nolength" not in query:
                self.send_header("Content-Length", str(len(body) - int(query.get("overlong", 0))))
            self.end_headers()
            if "cut" in query:
                body = body[:int(query["cut"])]
            if "stall" in query:
                self.wfile.write(body[:int(query["stall"])])
                self.wfile.flush()
                time.sleep(60)
                return
            self.wfile.write(body)

        def do_GET(self):
            self.record()
            path, _, query_text = self.path.partition("?")
            query = dict(urllib.parse.parse_qsl(query_text))
            style = query.get("style", "")
            if style == "ours":
                self.server_version = "Sonarix/3.21"
            if "status" in query:
                return self.answer(int(query["status"]), b"busy")
            if int(query.get("redirect", 0)) > 0:
                query["redirect"] = str(int(query["redirect"]) - 1)
                location = "http://127.0.0.1:%d%s?%s" % (self.server.server_address[1], path,
                                                         urllib.parse.urlencode(query))
                return self.answer(302, b"", [("Location", location)])
            if path == "/GETIP.PHP":
                return self.answer(200, self.client_address[0].encode())
            name = os.path.normpath(os.path.join(folder, path.lstrip("/")))
            if not name.startswith(os.path.abspath(folder) + os.sep) or not os.path.isfile(name):
                return self.answer(404, b"not found")
            with open(name, "rb") as f:
                data = f.read()
            modified = email.utils.formatdate(os.path.getmtime(name), usegmt=True)
            match = re.fullmatch(r"bytes=(\d+)-", self.headers.get("Range", ""))
            if match and style != "norange":
                start = int(match.group(1))
                if start >= len(data):
                    return self.answer(416, b"", [("Content-Range", "bytes */%d" % len(data))])
                if style == "ours":
                    return self.answer(200, data[start:], [("Last-Modified", modified)], query)
                return self.answer(206, data[start:], [("Last-Modified", modified),
                                   ("Content-Range", "bytes %d-%d/%d" % (start, len(data) - 1, len(data)))], query)
            return self.answer(200, data, [("Last-Modified", modified)], query)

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
