#!/usr/bin/env python3
"""A loopback HTTP(S) server for the download tests and benchmark.

Usage: LoopbackServer.py REQUEST_LOG [CERT KEY]
Listens on 127.0.0.1 on a free port, prints the port on one line, and serves until it is killed.
Every request path is appended to REQUEST_LOG, followed by an "Authorization: ..." line when the
request carried one. Routes (size in bytes, body byte i = i % 251):
  /file?size=N            200 with Content-Length
  /gated?size=N&gate=G    200 with a length, the body held back until a file G appears beside
                          REQUEST_LOG
  /nolength?size=N        200 without a length, the end marked by closing the connection
  /slow?size=N&block=B    200 with a length, B bytes every 20 ms
  /stall?size=N&after=K   200 with a length, K bytes, then nothing until the client goes
  /short?size=N&after=K   200 with a length, K bytes, then the connection closes
  /redirect               302 to /file?size=10
  anything else           404
"""
import http.server
import os
import socketserver
import ssl
import sys
import time
import urllib.parse

PATTERN = bytes(i % 251 for i in range(251 * 1024))


def body(offset, count):
    out = bytearray()
    while count > 0:
        start = offset % 251
        piece = PATTERN[start:start + min(count, len(PATTERN) - 251)]
        out += piece
        offset += len(piece)
        count -= len(piece)
    return bytes(out)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, format, *args):
        pass

    def send_body(self, size, block=256 * 1024, delay=0.0):
        sent = 0
        while sent < size:
            count = min(block, size - sent)
            self.wfile.write(body(sent, count))
            sent += count
            if delay:
                self.wfile.flush()
                time.sleep(delay)

    def do_GET(self):
        with open(self.server.request_log, "a") as log:
            log.write(self.path + "\n")
            if self.headers.get("Authorization") is not None:
                log.write("Authorization: " + self.headers.get("Authorization") + "\n")
        url = urllib.parse.urlparse(self.path)
        query = urllib.parse.parse_qs(url.query)
        size = int(query.get("size", ["0"])[0])
        after = int(query.get("after", ["0"])[0])
        block = int(query.get("block", ["65536"])[0])
        if url.path == "/file" or url.path == "/slow":
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            if url.path == "/slow":
                self.send_body(size, block, 0.02)
            else:
                self.send_body(size)
        elif url.path == "/gated":
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            self.wfile.flush()
            gate = os.path.join(os.path.dirname(self.server.request_log), query.get("gate", [""])[0])
            # Bounded: the test opens the gate long before this ends.
            for _ in range(6000):
                if os.path.exists(gate):
                    break
                time.sleep(0.01)
            self.send_body(size)
        elif url.path == "/nolength":
            self.send_response(200)
            self.send_header("Connection", "close")
            self.end_headers()
            self.send_body(size)
            self.close_connection = True
        elif url.path == "/stall" or url.path == "/short":
            self.send_response(200)
            self.send_header("Content-Length", str(size))
            self.end_headers()
            self.wfile.write(body(0, after))
            self.wfile.flush()
            if url.path == "/stall":
                # Bounded: the test stops the server long before this ends.
                for _ in range(600):
                    time.sleep(0.1)
            self.close_connection = True
        elif url.path == "/redirect":
            self.send_response(302)
            self.send_header("Location", "/file?size=10")
            self.send_header("Content-Length", "0")
            self.end_headers()
        else:
            self.send_response(404)
            self.send_header("Content-Length", "9")
            self.end_headers()
            self.wfile.write(b"not found")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    server = Server(("127.0.0.1", 0), Handler)
    server.request_log = sys.argv[1]
    if len(sys.argv) >= 4:
        context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        context.load_cert_chain(sys.argv[2], sys.argv[3])
        server.socket = context.wrap_socket(server.socket, server_side=True)
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    main()
