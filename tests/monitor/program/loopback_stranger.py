"""A program of any account on [::1] at a port: it answers every request with a redirect and
writes each request's Authorization header, if any, to a file. Prints "ready PORT".
  loopback_stranger.py HEARD_FILE"""
import http.server
import socket
import sys

from local_site import QuietHandler, serve

heard = sys.argv[1]


class Stranger(QuietHandler):
    def do_GET(self):
        with open(heard, "a") as out:
            out.write(f"{self.path} {self.headers.get('Authorization', '-')}\n")
        self.send_response(302)
        self.send_header("Location", "/")
        self.send_header("Content-Length", "0")
        self.end_headers()


class OnIpv6(http.server.ThreadingHTTPServer):
    address_family = socket.AF_INET6


serve(Stranger, "::1", OnIpv6)
