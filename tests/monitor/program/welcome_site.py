"""A site that answers "welcome" to every GET. Prints "ready PORT"."""
from local_site import QuietHandler, answer, serve


class Site(QuietHandler):
    def do_GET(self):
        answer(self, 200, b"<p>welcome</p>")


serve(Site)
