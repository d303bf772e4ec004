"""The site on every address of this machine that the network cannot reach: a connection that
arrives on any but 127.0.0.1 is held unanswered; on 127.0.0.1 it answers "welcome" only to
requests whose Host header names it as the page's address does. Prints "ready PORT".
  own_site.py HOST_HEADER_WITHOUT_PORT"""
import http.server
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


class FromHereOnly(http.server.ThreadingHTTPServer):
    held = []

    def verify_request(self, request, client_address):
        if request.getsockname()[0] == "127.0.0.1":
            return True
        self.held.append(request)
        return False

    def shutdown_request(self, request):
        if request not in self.held:
            super().shutdown_request(request)


serve(Site, "0.0.0.0", FromHereOnly)
