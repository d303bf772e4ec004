"""The page and a heartbeat receiver on 127.0.0.1: /site answers "welcome", or 500 while the
file DOWN_FILE exists; /beat... writes its query, a line each, to BEATS_FILE. Prints
"ready PORT".
  heartbeat_site.py DOWN_FILE BEATS_FILE"""
import os
import sys
import time

from local_site import QuietHandler, answer, serve

down_file, beats_file = sys.argv[1], sys.argv[2]


class Site(QuietHandler):
    def do_GET(self):
        if self.path.startswith("/beat"):
            with open(beats_file, "a") as beats:
                beats.write(f"{time.monotonic():.1f} {self.path}\n")
            answer(self, 200, b"OK")
        elif os.path.exists(down_file):
            answer(self, 500, b"down")
        else:
            answer(self, 200, b"<p>welcome</p>")


serve(Site)
