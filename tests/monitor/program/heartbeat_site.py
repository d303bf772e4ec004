"""The page and a heartbeat receiver on 127.0.0.1: /site answers "welcome", or 500 while the
file DOWN_FILE exists; /flap answers 500 and "welcome" by turns; /beat... and /sms... (a plain
gateway) write their path, a line each, to BEATS_FILE; /beat-redirect... then answers with a
redirect to /beat-internal/admin?do=purge on the same server. Prints "ready PORT".
  heartbeat_site.py DOWN_FILE BEATS_FILE"""
import os
import sys
import time

from local_site import QuietHandler, answer, serve

down_file, beats_file = sys.argv[1], sys.argv[2]


class Site(QuietHandler):
    asked = 0

    def do_GET(self):
        if self.path.startswith("/flap"):
            Site.asked += 1
            answer(self, 200, b"<p>welcome</p>") if Site.asked % 2 == 0 else answer(self, 500, b"down")
        elif self.path.startswith(("/beat", "/sms")):
            with open(beats_file, "a") as beats:
                beats.write(f"{time.monotonic():.1f} {self.path}\n")
            if self.path.startswith("/beat-redirect"):
                self.send_response(302)
                self.send_header("Location", "/beat-internal/admin?do=purge")
                self.send_header("Content-Length", "0")
                self.end_headers()
            else:
                answer(self, 200, b"OK")
        elif os.path.exists(down_file):
            answer(self, 500, b"down")
        else:
            answer(self, 200, b"<p>welcome</p>")


serve(Site)
