"""What the test's small sites share: an answer with its length, and serving (on 127.0.0.1 unless
told) at a port of the system's choice, said as "ready PORT"."""
import http.server


def answer(handler, status, body):
    handler.send_response(status)
    handler.send_header("Content-Length", str(len(body)))
    handler.end_headers()
    handler.wfile.write(body)


class QuietHandler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass


def serve(handler, address="127.0.0.1", server_class=http.server.ThreadingHTTPServer):
    server = server_class((address, 0), handler)
    print("ready", server.server_address[1], flush=True)
    server.serve_forever()
