"""The page and a heartbeat receiver on 127.0.0.1: /site answers "welcome", or 500 while the
file DOWN_FILE exists; /beat... writes its query, a line each, to BEATS_FILE. Prints
"ready PORT".
  heartbeat_site.py DOWN_FILE BEATS_FILE"""
import http.server
import os
import sys
import time

down_file, beats_file = sys.argv[1], sys.argv[2]


class Site(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith("/beat"):
            with open(beats_file, "a") as beats:
                beats.write(f"{time.monotonic():.1f} {self.path}\n")
            body, status = b"OK", 200
        elif os.path.exists(down_file):
            body, status = b"down", 500
        else:
            body, status = b"<p>welcome</p>", 200
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Site)
print("ready", server.server_address[1], flush=True)
server.serve_forever()
