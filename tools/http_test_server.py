#!/usr/bin/env python3
"""A small HTTP file server for the transfer tests (standard library only).

Usage: http_test_server.py ROOT LOG [SWITCHES]

Serves the files under ROOT on 127.0.0.1 at a free port and prints that port
on its first line of output. "Range: bytes=N-" gives 206 with Content-Range,
or 416 when N is at or past the end. Each request is appended to LOG as one
line: method, path, Range and User-Agent, separated by tabs (empty when a
header is absent).

SWITCHES, when given, is a JSON file read again at every request: an object
from request paths to switches ("*" for every path not named), each optional:
  "status": [503, 503]  answer the first requests of the path with these
                        statuses (one each), then serve the file
  "drop_after": N       send only N bytes of the body, then close
  "drop_times": K       ... for the first K requests that serve the body (1)
  "ignore_range": true  answer every request with the whole file (200)
  "stall": true         send the headers and "stall_after" bytes (0), then
                        nothing until the client leaves
  "silent": true        (GET) answer nothing at all, not even the headers, until
                        the client leaves
  "keep_alive": true    keep the connection open for the next request
  "wait_for": "path"    (POST) answer only once a file exists at the path
  "extra": "text"       send the text after the body, beyond its Content-Length,
                        "extra_delay" seconds (0) after the body
The request counts of a path start again whenever the file's text changes.

A GET whose query has the key "file" serves the file of ROOT that the key's value
names (the path before the query is not looked at).

A POST is answered 200 with the body "ok" (or with the statuses of "status"); its
body is saved as LOG.postN (N counting POSTs from 1) and its headers as LOG.postN.headers,
one "Name: value" a line, in the order received.

A PUT is read whole (streamed, never kept) and logged with two more fields, the body's length
and its SHA-256 in hex; it is then answered 200 with the body "ok", or with the statuses of
"status"; with "drop_after" the connection is closed without an answer instead (for the first
"drop_times" requests that are not answered by "status"); with "redirect": "URL" the first PUT
of the path is answered 307 with that Location. With "keep": true the body is also saved as
LOG.putN (N counting kept PUTs from 1) and its headers as LOG.putN.headers, as for a POST.
"""

import argparse
import hashlib

import http.server
import json
import os
import socketserver
import sys
import threading
import time
import urllib.parse

# Set from the arguments by main().
ROOT = None
LOG = None
SWITCHES = None

lock = threading.Lock()
state = {"text": None, "counts": {}, "posts": 0, "puts": 0}
# The largest POST body kept.
MAX_POST = 16 * 1024 * 1024


def switches_for(path):
    """The switches of the path and the number of earlier requests of it."""
    text = ""
    if SWITCHES and os.path.exists(SWITCHES):
        with open(SWITCHES, "r", encoding="utf-8") as handle:
            text = handle.read()
    with lock:
        if text != state["text"]:
            state["text"] = text
            state["counts"] = {}
        index = state["counts"].get(path, 0)
        state["counts"][path] = index + 1
    table = json.loads(text) if text.strip() else {}
    return table.get(path, table.get("*", {})), index


class Handler(http.server.BaseHTTPRequestHandler):
    server_version = "TolvekTest/1.0"

    def log_message(self, format, *args):
        pass

    def record(self, extra=()):
        line = "\t".join([self.command, self.path, self.headers.get("Range", ""),
                          self.headers.get("User-Agent", "")] + list(extra))
        with lock:
            with open(LOG, "a", encoding="utf-8") as handle:
                handle.write(line + "\n")

    def local_path(self):
        parts = self.path.split("?", 1)
        relative = parts[0].lstrip("/")
        if len(parts) > 1:
            query = urllib.parse.parse_qs(parts[1], keep_blank_values=True)
            if "file" in query:
                relative = query["file"][0]
        path = os.path.realpath(os.path.join(ROOT, relative))
        if path != ROOT and not path.startswith(ROOT + os.sep):
            return None
        return path if os.path.isfile(path) else None

    def send_status(self, status):
        body = ("status %d\n" % status).encode()
        self.send_response(status)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def do_POST(self):
        self.record()
        length = int(self.headers.get("Content-Length", "0") or "0")
        body = self.rfile.read(min(length, MAX_POST)) if length > 0 else b""
        with lock:
            state["posts"] += 1
            number = state["posts"]
        with open("%s.post%d" % (LOG, number), "wb") as handle:
            handle.write(body)
        with open("%s.post%d.headers" % (LOG, number), "w", encoding="utf-8") as handle:
            for name, value in self.headers.items():
                handle.write("%s: %s\n" % (name, value))
        switches, index = switches_for(self.path)
        if "wait_for" in switches:
            self.wait_for(switches["wait_for"])
        statuses = switches.get("status", [])
        if index < len(statuses):
            self.send_status(statuses[index])
            return
        answer = b"ok"
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)

    def do_PUT(self):
        if self.headers.get("Expect", "").lower() == "100-continue":
            self.wfile.write(b"HTTP/1.1 100 Continue\r\n\r\n")
            self.wfile.flush()
        length = int(self.headers.get("Content-Length", "0") or "0")
        switches, index = switches_for(self.path)
        kept = None
        if switches.get("keep"):
            with lock:
                state["puts"] += 1
                name = "%s.put%d" % (LOG, state["puts"])
            with open(name + ".headers", "w", encoding="utf-8") as handle:
                for header, value in self.headers.items():
                    handle.write("%s: %s\n" % (header, value))
            kept = open(name, "wb")
        digest = hashlib.sha256()
        left = length
        while left > 0:
            chunk = self.rfile.read(min(left, 65536))
            if not chunk:
                break
            digest.update(chunk)
            if kept:
                kept.write(chunk)
            left -= len(chunk)
        if kept:
            kept.close()
        self.record([str(length - left), digest.hexdigest()])
        statuses = switches.get("status", [])
        if index < len(statuses):
            self.send_status(statuses[index])
            return
        if "redirect" in switches and index == 0:
            self.send_response(307)
            self.send_header("Location", switches["redirect"])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if "drop_after" in switches and index - len(statuses) < switches.get("drop_times", 1):
            self.close_connection = True
            return
        answer = b"ok"
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(answer)))
        self.end_headers()
        self.wfile.write(answer)

    def do_HEAD(self):
        self.do_GET()

    def do_GET(self):
        self.record()
        switches, index = switches_for(self.path)
        if switches.get("silent", False):
            self.stall()
            return
        statuses = switches.get("status", [])
        if index < len(statuses):
            self.send_status(statuses[index])
            return
        path = self.local_path()
        if path is None:
            self.send_status(404)
            return
        with open(path, "rb") as handle:
            data = handle.read()
        size = len(data)
        start = 0
        wanted = self.headers.get("Range", "")
        if wanted and not switches.get("ignore_range", False):
            spec = wanted.strip()
            if not spec.startswith("bytes=") or not spec[6:].endswith("-") \
                    or not spec[6:-1].isdigit():
                self.send_status(400)
                return
            start = int(spec[6:-1])
            if start >= size:
                self.send_response(416)
                self.send_header("Content-Range", "bytes */%d" % size)
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            self.send_response(206)
            self.send_header("Content-Range", "bytes %d-%d/%d" % (start, size - 1, size))
        else:
            self.send_response(200)
        body = data[start:]
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Length", str(len(body)))
        if switches.get("keep_alive", False):
            self.send_header("Connection", "keep-alive")
            self.close_connection = False
        self.end_headers()
        if self.command == "HEAD":
            return
        served = index - len(statuses)
        if switches.get("stall", False):
            self.wfile.write(body[:switches.get("stall_after", 0)])
            self.wfile.flush()
            self.stall()
            return
        if "drop_after" in switches and served < switches.get("drop_times", 1):
            self.wfile.write(body[:switches["drop_after"]])
            self.wfile.flush()
            self.close_connection = True
            return
        self.wfile.write(body)
        if "extra" in switches:
            self.wfile.flush()
            time.sleep(switches.get("extra_delay", 0))
            self.wfile.write(switches["extra"].encode())

    def wait_for(self, path):
        """Holds the answer until a file exists at the path (30 s at most)."""
        limit = time.monotonic() + 30
        while not os.path.exists(path) and time.monotonic() < limit:
            time.sleep(0.02)

    def stall(self):
        """Sends nothing more until the client closes the connection."""
        self.connection.settimeout(0.1)
        while True:
            try:
                if self.connection.recv(1) == b"":
                    return
            except OSError as error:
                if not isinstance(error, TimeoutError) and "timed out" not in str(error):
                    return
            time.sleep(0.05)


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True

    def handle_error(self, request, client_address):
        """A client that leaves in the middle of an answer is no error of the server."""
        if isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            return
        super().handle_error(request, client_address)


def arguments():
    """ROOT, LOG and SWITCHES (None when not given) from the command line: --help prints the
    usage and what the server does, status 0; an option it does not know, or ROOT or LOG
    missing, end it with the usage and the cause, status 2."""
    parser = argparse.ArgumentParser(
        usage="%(prog)s ROOT LOG [SWITCHES]", description=__doc__.split("\n\n", 2)[2],
        formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("root", metavar="ROOT", nargs="?", help="the folder of the files served")
    parser.add_argument("log", metavar="LOG", nargs="?", help="the file the requests go to")
    parser.add_argument("switches", metavar="SWITCHES", nargs="?",
                        help="a JSON file of switches, read again at every request")
    args, unknown = parser.parse_known_args()
    if unknown:
        parser.error("unrecognized arguments: %s" % " ".join(unknown))
    if args.root is None or args.log is None:
        parser.error("ROOT and LOG are needed")
    return args.root, args.log, args.switches


def main():
    global ROOT, LOG, SWITCHES
    root, LOG, SWITCHES = arguments()
    ROOT = os.path.realpath(root)
    server = Server(("127.0.0.1", 0), Handler)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
