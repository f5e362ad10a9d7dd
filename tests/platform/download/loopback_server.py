#!/usr/bin/env python3
"""A small HTTP server on 127.0.0.1 for the download tests.

Serves the files of --root and a few misbehaving paths. It binds a free port,
prints that port on its first line of output and serves until killed.

  /status/N            answers with status N and a short body
  /redirect?to=URL     302 to URL
  /stall               sends the headers, then nothing
  /trickle             a 1 MB body announced, one byte every 0.3 s
  /big?bytes=N         N bytes with a Content-Length
  /bigchunked?bytes=N  N bytes, chunked, no length announced
  /partial             announces 1000 bytes, sends 10 and closes
  /count/NAME          serves NAME from --root and counts the request
  /requests/NAME       the number of requests counted for NAME

With --hang every request is accepted and never answered.
"""
import argparse
import http.server
import os
import sys
import threading
import time
import urllib.parse

counts = {}
counts_lock = threading.Lock()


def make_handler(root, hang):
    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, *args):
            pass

        def send_body(self, status, body, content_type="application/octet-stream"):
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            if hang:
                time.sleep(3600)
                return
            url = urllib.parse.urlsplit(self.path)
            query = urllib.parse.parse_qs(url.query)
            parts = url.path.strip("/").split("/")
            head = parts[0]
            if head == "status":
                self.send_body(int(parts[1]), b"error page\n", "text/plain")
            elif head == "redirect":
                self.send_response(302)
                self.send_header("Location", query["to"][0])
                self.send_header("Content-Length", "0")
                self.end_headers()
            elif head == "stall":
                self.send_response(200)
                self.send_header("Content-Length", "100")
                self.end_headers()
                self.wfile.flush()
                time.sleep(3600)
            elif head == "trickle":
                self.send_response(200)
                self.send_header("Content-Length", "1000000")
                self.end_headers()
                for _ in range(1000000):
                    self.wfile.write(b"x")
                    self.wfile.flush()
                    time.sleep(0.3)
            elif head == "big":
                self.send_body(200, b"z" * int(query["bytes"][0]))
            elif head == "bigchunked":
                left = int(query["bytes"][0])
                self.send_response(200)
                self.send_header("Transfer-Encoding", "chunked")
                self.end_headers()
                while left > 0:
                    n = min(left, 65536)
                    self.wfile.write(b"%x\r\n" % n + b"c" * n + b"\r\n")
                    left -= n
                self.wfile.write(b"0\r\n\r\n")
            elif head == "partial":
                self.send_response(200)
                self.send_header("Content-Length", "1000")
                self.end_headers()
                self.wfile.write(b"0123456789")
                self.wfile.flush()
                self.close_connection = True
            elif head == "requests":
                with counts_lock:
                    n = counts.get("/".join(parts[1:]), 0)
                self.send_body(200, str(n).encode(), "text/plain")
            else:
                if head == "count":
                    parts = parts[1:]
                    with counts_lock:
                        key = "/".join(parts)
                        counts[key] = counts.get(key, 0) + 1
                name = os.path.normpath(os.path.join(root, *parts))
                if not name.startswith(os.path.abspath(root)) or not os.path.isfile(name):
                    self.send_body(404, b"not found\n", "text/plain")
                    return
                with open(name, "rb") as f:
                    self.send_body(200, f.read())

    return Handler


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", default=".")
    parser.add_argument("--hang", action="store_true")
    args = parser.parse_args()
    server = http.server.ThreadingHTTPServer(
        ("127.0.0.1", 0), make_handler(os.path.abspath(args.root), args.hang))
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
