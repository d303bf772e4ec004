"""Group robots as WeCom, DingTalk and Feishu run them, on 127.0.0.1, for the robots test. Each
checks what the real one checks: the method, the content type, the JSON's shape, its token or
key, and, where it is set to sign, the time and the signature (with Python's own hmac); and
answers as the real one does, with its code in JSON under HTTP 200. Also a plain SMS gateway
(GET /sms) and the page watched (/site: FAILURES times 500, then the page; /flap: 500 once in ten
requests, else the page: outage after outage, too seldom to count as flapping). Each request to a
robot or the gateway goes as one JSON line into RECORD. /moved302/... and /moved307/... send
a robot's POST to /elsewhere/... (which no request may reach); WeCom takes at most 2,048 bytes. Prints "ready PORT"; stops when its
standard input closes.

    fake_robots.py FAILURES RECORD
"""
import base64
import hashlib
import hmac
import http.server
import json
import sys
import threading
import time
import urllib.parse

failures = int(sys.argv[1])
record = sys.argv[2]
flaps = 0
lock = threading.Lock()

WECOM_KEYS = {"wecom-key-1": "taken", "wecom-key-refused": "refuse"}
DINGTALK_TOKENS = {"ding-token-1": "SECding-secret-1"}
FEISHU_TOKENS = {"feishu-token-1": "feishu-secret-1", "feishu-token-garbage": None}
KEYWORD = "Brenvolt监控"


def signature(key, message):
    digest = hmac.new(key.encode(), message.encode(), hashlib.sha256).digest()
    return base64.b64encode(digest).decode()


def recent(timestamp, unit):
    try:
        return abs(int(timestamp) / unit - time.time()) < 3600
    except ValueError:
        return False


class Robots(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        global failures, flaps
        url = urllib.parse.urlsplit(self.path)
        if url.path == "/flap":
            with lock:
                failing = flaps % 10 == 0
                flaps += 1
            self.answer(500 if failing else 200, "<html>welcome</html>" if not failing else "down")
            return
        if url.path == "/site":
            with lock:
                failing = failures > 0
                failures -= 1
            self.answer(500 if failing else 200, "<html>welcome</html>" if not failing else "down")
            return
        if url.path == "/sms":
            message = urllib.parse.parse_qs(url.query).get("m", [""])[0]
            self.note("sms", {"method": "GET", "m": message}, "taken")
            self.answer(200, "queued")
            return
        self.answer(404, "no such page")

    def do_POST(self):
        url = urllib.parse.urlsplit(self.path)
        query = urllib.parse.parse_qs(url.query)
        length = int(self.headers.get("Content-Length", "0"))
        raw = self.rfile.read(length)
        request = {
            "method": "POST",
            "path": url.path,
            "query": sorted(query),
            "content_type": self.headers.get("Content-Type"),
            "body": raw.decode("utf-8", "replace"),
        }
        # Relays that send the robot elsewhere: no robot does; nothing may follow them there.
        for moved, status in (("/moved302", 302), ("/moved307", 307)):
            if url.path.startswith(moved + "/"):
                self.note("moved", request, "redirected")
                return self.redirect(status, "/elsewhere" + self.path[len(moved):])
        if url.path.startswith("/elsewhere/"):
            self.note("elsewhere", request, "reached")
            return self.json(200, {"errcode": 0, "errmsg": "ok", "code": 0})
        if self.headers.get("Content-Type") != "application/json; charset=utf-8":
            return self.refuse("content type", request, 400, {"errcode": 40008, "errmsg": "invalid content type"})
        try:
            body = json.loads(raw.decode("utf-8"))
        except (UnicodeDecodeError, ValueError):
            return self.refuse("not json", request, 200, {"errcode": 40035, "errmsg": "invalid json"})
        if url.path == "/cgi-bin/webhook/send":
            self.wecom(query, body, request)
        elif url.path == "/robot/send":
            self.dingtalk(query, body, request)
        elif url.path.startswith("/open-apis/bot/v2/hook/"):
            self.feishu(url.path.rsplit("/", 1)[1], body, request)
        else:
            self.answer(404, "no such robot")

    @staticmethod
    def text_of(body, keys, kind, holder, field):
        """The message's text when the body has exactly the robot's shape, else None."""
        if not isinstance(body, dict) or set(body) != keys or body[kind] != "text":
            return None
        inner = body[holder]
        if not isinstance(inner, dict) or set(inner) != {field} or not isinstance(inner[field], str):
            return None
        return inner[field]

    def wecom(self, query, body, request):
        key = query.get("key", [""])[0]
        text = self.text_of(body, {"msgtype", "text"}, "msgtype", "text", "content")
        if key not in WECOM_KEYS:
            return self.refuse("key", request, 200, {"errcode": 93000, "errmsg": "invalid webhook url"})
        if text is None:
            return self.refuse("shape", request, 200, {"errcode": 40008, "errmsg": "invalid message type"})
        if len(text.encode("utf-8")) > 2048:
            return self.refuse("too long", request, 200, {"errcode": 40058, "errmsg": "content exceed max length"})
        if WECOM_KEYS[key] == "refuse":
            return self.refuse("refused", request, 200, {"errcode": 93000, "errmsg": "invalid webhook url, hint: [x]"})
        self.note("wecom", request, "taken", text)
        self.json(200, {"errcode": 0, "errmsg": "ok"})

    def dingtalk(self, query, body, request):
        token = query.get("access_token", [""])[0]
        secret = DINGTALK_TOKENS.get(token)
        if secret is None:
            return self.refuse("token", request, 200, {"errcode": 300001, "errmsg": "token is not exist"})
        stamp = query.get("timestamp", [""])[0]
        sign = query.get("sign", [""])[0]  # parse_qs has undone the percent-encoding
        if not recent(stamp, 1000) or not hmac.compare_digest(sign, signature(secret, stamp + "\n" + secret)):
            return self.refuse("sign", request, 200, {"errcode": 310000, "errmsg": "sign not match"})
        text = self.text_of(body, {"msgtype", "text"}, "msgtype", "text", "content")
        if text is None:
            return self.refuse("shape", request, 200, {"errcode": 40035, "errmsg": "缺少参数 json"})
        if KEYWORD not in text:
            return self.refuse("keyword", request, 200, {"errcode": 310000, "errmsg": "keywords not in content"})
        self.note("dingtalk", request, "taken", text)
        self.json(200, {"errcode": 0, "errmsg": "ok"})

    def feishu(self, token, body, request):
        if token not in FEISHU_TOKENS:
            return self.refuse("token", request, 200, {"code": 19001, "msg": "param invalid: incoming webhook access token invalid"})
        secret = FEISHU_TOKENS[token]
        if secret is None:
            self.note("feishu-garbage", request, "garbage")
            return self.answer(200, "<html>502 Bad Gateway</html>")
        stamp = body.get("timestamp", "") if isinstance(body, dict) else ""
        if not isinstance(stamp, str) or not recent(stamp, 1) or not hmac.compare_digest(
                str(body.get("sign", "")), signature(stamp + "\n" + secret, "")):
            return self.refuse("sign", request, 200, {"code": 19021, "msg": "sign match fail or timestamp is not within one hour from current time"})
        text = self.text_of(body, {"msg_type", "content", "timestamp", "sign"}, "msg_type", "content", "text")
        if text is None:
            return self.refuse("shape", request, 200, {"code": 9499, "msg": "Bad Request"})
        if KEYWORD not in text:
            return self.refuse("keyword", request, 200, {"code": 19024, "msg": "Key Words Not Found"})
        self.note("feishu", request, "taken", text)
        self.json(200, {"code": 0, "data": {}, "msg": "success"})

    def refuse(self, why, request, status, answer):
        self.note("refused:" + why, request, "refused")
        self.json(status, answer)

    def note(self, robot, request, verdict, text=None):
        line = dict(request, robot=robot, verdict=verdict)
        if text is not None:
            line["text"] = text
        with lock, open(record, "a", encoding="utf-8") as out:
            out.write(json.dumps(line, ensure_ascii=False) + "\n")

    def json(self, status, answer):
        self.answer(status, json.dumps(answer, ensure_ascii=False), "application/json; charset=utf-8")

    def redirect(self, status, location):
        self.send_response(status)
        self.send_header("Location", location)
        self.send_header("Content-Length", "0")
        self.send_header("Connection", "close")
        self.end_headers()
        self.close_connection = True

    def answer(self, status, text, content_type="text/html; charset=utf-8"):
        body = text.encode("utf-8")
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True

    def log_message(self, *arguments):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Robots)
threading.Thread(target=server.serve_forever, daemon=True).start()
print("ready", server.server_address[1], flush=True)
sys.stdin.read()
server.shutdown()
