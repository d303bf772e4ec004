"""A site for the certificate test: plain HTTP on one port that redirects /start to HTTPS on
another, where /ok answers; /sms on the plain port writes each request's target, one a line, to
RECORD. Both on 127.0.0.1; stops when its standard input closes.

    tls_site.py HTTP_PORT HTTPS_PORT CERTIFICATE KEY RECORD
"""
import http.server
import ssl
import sys
import threading

http_port, https_port, certificate, key, record = sys.argv[1:6]


class Plain(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        if self.path == "/start":
            self.send_response(302)
            self.send_header("Location", f"https://localhost:{https_port}/ok")
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if self.path.startswith("/sms"):
            with open(record, "a", encoding="ascii") as out:
                out.write(self.path + "\n")
        self.answer(b"queued")

    def answer(self, body):
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *arguments):
        pass


class Secure(Plain):
    def do_GET(self):
        self.answer(b"<html>welcome</html>")


def serve(server):
    threading.Thread(target=server.serve_forever, daemon=True).start()


serve(http.server.ThreadingHTTPServer(("127.0.0.1", int(http_port)), Plain))
secure = http.server.ThreadingHTTPServer(("127.0.0.1", int(https_port)), Secure)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.maximum_version = ssl.TLSVersion.TLSv1_2  # what Wine's WinHTTP offers
context.load_cert_chain(certificate, key)
secure.socket = context.wrap_socket(secure.socket, server_side=True)
serve(secure)
print("ready", flush=True)
sys.stdin.read()
