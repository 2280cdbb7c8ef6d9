#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# SPDX-FileCopyrightText: 2026 The Platterwise developers
"""An HTTP proxy stand-in on 127.0.0.1 for the installed program's CDDB requests: it writes each
request line to PREFIX.log and answers every request as a CDDB server that knows no such disc. Its
port goes to PREFIX.port once it listens."""
import http.server
import sys

prefix = sys.argv[1]


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(prefix + ".log", "a", encoding="latin-1") as log:
            log.write(self.requestline + "\n")
        body = b"202 No match found.\r\n"
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", 0), Handler)
with open(prefix + ".port.tmp", "w", encoding="ascii") as f:
    f.write(str(server.server_address[1]))
import os  # noqa: E402

os.rename(prefix + ".port.tmp", prefix + ".port")
server.serve_forever()
