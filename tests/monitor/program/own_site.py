"""The site on 127.0.0.1 alone, answering "welcome" only to requests whose Host header names it
as the page's address does; prints "ready PORT".
  own_site.py HOST_HEADER_WITHOUT_PORT"""
import http.server
import sys

host = sys.argv[1]


class Site(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        expected = f"{host}:{self.server.server_address[1]}"
        body = b"<p>welcome</p>" if self.headers.get("Host") == expected else b"wrong host"
        self.send_response(200 if body.startswith(b"<p>") else 400)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Site)
print("ready", server.server_address[1], flush=True)
server.serve_forever()
