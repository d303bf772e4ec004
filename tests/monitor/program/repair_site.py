"""The page the repair ladder is tried on: "welcome" once the marker file exists, else HTTP 503;
with "auth", HTTP 401 asking for Windows authentication, whatever is done.
    repair_site.py MARKER [auth]"""
import os
import sys

from local_site import QuietHandler, answer, serve

marker = sys.argv[1]
auth = len(sys.argv) > 2 and sys.argv[2] == "auth"


class Handler(QuietHandler):
    def do_GET(self):
        if auth:
            self.send_response(401)
            self.send_header("WWW-Authenticate", "Negotiate")
            self.send_header("WWW-Authenticate", "NTLM")
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif os.path.exists(marker):
            answer(self, 200, b"<p>welcome</p>")
        else:
            answer(self, 503, b"down")


serve(Handler)
