#!/usr/bin/python3
"""A stand-in for the stock service on 127.0.0.1, for the stock client's tests.

XML-RPC on POST /Xmlrpc/rpc; GET /files/NAME serves NAME from --files; GET /last answers the body
of the last POST; GET /methods the method names of every call so far, one a line; POST /raw/NAME answers a canned body (garbled, cut, deeply nested, huge).
Prints its port on the first line, then serves until killed or --lifetime seconds have passed."""
import argparse
import os
import sys
import threading
import time
import xmlrpc.client
import xmlrpc.server
from xmlrpc.client import Fault

parser = argparse.ArgumentParser()
parser.add_argument("--port", type=int, default=0)
parser.add_argument("--files", default=".")
parser.add_argument("--lifetime", type=float, default=120.0)
parser.add_argument("--port-file", default="")
args = parser.parse_args()

last_request = b""
methods = []
base = ""

RAW = {
    "garbled": b"<methodResponse><params><param><value><struct><member><name>nb_results",
    "notxml": b"this is not an answer at all",
    "deep": b"<a>" * 5000 + b"</a>" * 5000,
    "huge": b"<methodResponse>" + b" " * (17 * 1024 * 1024) + b"</methodResponse>",
    "novalue": b"<methodResponse><params><param><value><struct><member><name>session_id</name>"
               b"</member></struct></value></param></params></methodResponse>",
    "empty": b"",
    "faultone": b"<methodResponse><fault><value><struct><member><name>faultCode</name><value><int>17</int></value>"
                b"</member></struct></value></fault></methodResponse>",
    "renamed": b"<methodResponse><params><param><value><struct><member><name>sid</name><value><string> S-9 </string>"
               b"</value></member></struct></value></param></params></methodResponse>",
    "nomembers": b"<methodResponse><params><param><value><struct></struct></value></param></params></methodResponse>",
    "typeless": b"<methodResponse><params><param><value><struct><member><name>nb_results</name><value></value>"
                b"</member><member><value><struct/></value></member></struct></value></param></params></methodResponse>",
}


class Handler(xmlrpc.server.SimpleXMLRPCRequestHandler):
    rpc_paths = ("/Xmlrpc/rpc",)

    def log_message(self, *a):
        pass

    def do_POST(self):
        global last_request
        if self.path.startswith("/raw/"):
            length = int(self.headers.get("content-length", 0))
            last_request = self.rfile.read(length)
            body = RAW.get(self.path[5:], b"")
            self.send_response(200)
            self.send_header("Content-Type", "text/xml")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
            return
        # Keep the raw body for the request checks, then let the server decode it.
        length = int(self.headers.get("content-length", 0))
        data = self.rfile.read(length)
        last_request = data
        try:
            methods.append(xmlrpc.client.loads(data)[1] or "")
        except Exception:
            methods.append("?")
        import io
        self.rfile = io.BytesIO(data)
        super().do_POST()

    def do_GET(self):
        if self.path == "/last":
            body = last_request
        elif self.path == "/methods":
            body = "".join(m + "\n" for m in methods).encode()
        elif self.path.startswith("/files/"):
            name = os.path.basename(self.path[7:])
            path = os.path.join(args.files, name)
            if not os.path.isfile(path):
                self.send_response(404)
                self.end_headers()
                return
            with open(path, "rb") as f:
                body = f.read()
        else:
            self.send_response(404)
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)


def licences():
    return [{"name": n, "price": p} for n, p in (("XS", 1), ("S", 3), ("M", 5), ("L", 7), ("V", 9), ("X", 50))]


def login(key, user, password):
    if password != "secret":
        raise Fault(4001, "Invalid login or password")
    return {"session_id": "S-" + user}


def logout(key, session):
    if session == "S-stuck":
        raise Fault(4002, "Session cannot be closed")
    return {}


def search(key, query):
    # "count:N" among the words answers N results in all; "vectors" answers vectors (ids from 3000);
    # "fail" answers a fault.
    words = query.get("words", "").split()
    if "fail" in words:
        raise Fault(5001, "Search is not available")
    total, first_id, media_type = 250, 1000, 1
    for w in words:
        if w.startswith("count:"):
            total = int(w[6:])
        if w == "vectors":
            first_id, media_type = 3000, 3
    offset = query.get("offset", 0)
    items = {"nb_results": total}
    for i in range(max(0, min(query.get("limit", 2), total - offset))):
        mid = first_id + offset + i
        items[str(i)] = {"id": mid, "title": "Image %d" % mid, "creator_name": "Ann", "creator_id": 7,
                         "thumbnail_url": base + "/files/thumb.png", "thumbnail_width": 110,
                         "thumbnail_height": 80, "media_type_id": media_type, "licenses": licences()}
    return items


def media_data(key, mid, size):
    if mid == 666:
        raise Fault(2001, "Unknown media")
    return {"ID": mid, "TITLE": "Red bicycle", "Creator_Name": "Ann", "creator_id": 7,
            "media_type_id": 3 if 3000 <= mid < 4000 else 1,
            "thumbnail_url": base + "/files/thumb.png", "thumbnail_width": 400, "thumbnail_height": 300,
            "country_id": 49, "country_name": "Germany", "nb_views": 12, "nb_downloads": 3,
            "available_for_subscription": 1,
            "keywords": [{"name": "bicycle"}, {"name": "red"}, {"name": ""}],
            "licenses": licences(),
            "licenses_details": {n: {"name": n, "ratio": 1.5, "width": w, "height": w / 1.5, "dpi": 72,
                                     "phrase": n + " phrase", "display_abbr": ""}
                                 for n, w in (("XS", 400), ("L", 3000), ("V", 0))},
            "has_releases": 0}


def media_comp(key, mid):
    # 667 fails; 9 answers late (the slow picture); the search results' ids answer comp.png.
    if mid == 667:
        raise Fault(2002, "Comp is not available")
    if mid == 9:
        time.sleep(1.0)
        return {"url": base + "/files/slow.png", "width": 64, "height": 32}
    names = {1: "comp.png", 2: "comp.svg", 3: "garbage.bin", 4: "missing.png", 5: "hostile.svg"}
    name = "comp.png" if 1000 <= mid < 3000 else names.get(mid, "missing.png")
    return {"url": base + "/files/" + name, "width": 64, "height": 32}


def media(key, session, mid, licence):
    names = {1: "bought.jpg", 2: "bought.eps", 3: "missing.jpg"}
    if session == "":
        raise Fault(3001, "Session is required")
    name = "bought.jpg" if 1000 <= mid < 3000 else names.get(mid, "missing.jpg")
    return {"url": base + "/files/" + name, "width": 10, "height": 10}


def user_data(key, session):
    if session == "S-nodata":
        raise Fault(4003, "No user data")
    return {"ID": 77, "language_id": 2, "language_name": "English", "NB_CREDITS": 12.5, "credit_value": 0.8,
            "currency_name": "EUR", "currency_symbol": "\u20ac", "has_subscription": 1,
            "subscription_daily_quota": 25, "subscription_nb_downloads_left": 10, "subscription_is_premium": 0,
            "lastname": "M\u00fcller", "firstname": "Ann", "nb_credits_localized": 12.5}


server = xmlrpc.server.SimpleXMLRPCServer(("127.0.0.1", args.port), requestHandler=Handler, logRequests=False,
                                          allow_none=False, encoding="utf-8")
base = "http://127.0.0.1:%d" % server.server_address[1]
for name, fn in (("xmlrpc.loginUser", login), ("xmlrpc.logoutUser", logout), ("xmlrpc.getSearchResults", search),
                 ("xmlrpc.getMediaData", media_data), ("xmlrpc.getMediaComp", media_comp),
                 ("xmlrpc.getMedia", media), ("xmlrpc.getUserData", user_data)):
    server.register_function(fn, name)

threading.Timer(args.lifetime, lambda: os._exit(0)).start()
print(server.server_address[1], flush=True)
if args.port_file:
    with open(args.port_file + ".part", "w") as f:
        f.write(str(server.server_address[1]))
    os.rename(args.port_file + ".part", args.port_file)
server.serve_forever()
