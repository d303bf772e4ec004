"""A page to watch on 127.0.0.1 for the screenshots: "<html>welcome</html>", or 500 at /down.
Prints its port, then serves until it is ended.

    demo_site.py
"""
import http.server


class Site(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        status, body = (500, b"down") if self.path == "/down" else (200, b"<html>welcome</html>")
        self.send_response(status)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *arguments):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Site)
print(server.server_address[1], flush=True)
server.serve_forever()
