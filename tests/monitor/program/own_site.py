"""The site on 127.0.0.1 alone, answering "welcome" only to requests whose Host header names it
as the page's address does; prints "ready PORT".
  own_site.py HOST_HEADER_WITHOUT_PORT"""
import sys

from local_site import QuietHandler, answer, serve

host = sys.argv[1]


class Site(QuietHandler):
    def do_GET(self):
        expected = f"{host}:{self.server.server_address[1]}"
        if self.headers.get("Host") == expected:
            answer(self, 200, b"<p>welcome</p>")
        else:
            answer(self, 400, b"wrong host")


serve(Site)
