#!/usr/bin/env python3
"""gateway_lento.py FOLDER: a fake Evolution API gateway on 127.0.0.1 that answers a message send only after
SECONDS (default 4) and every other request at once. It writes its port to FOLDER/porta, and for each send the
request line and body to FOLDER/envios as it arrives and "respondido" once answered."""
import http.server
import os
import sys
import time

pasta = sys.argv[1]
atraso = float(sys.argv[2]) if len(sys.argv) > 2 else 4.0


class Gateway(http.server.BaseHTTPRequestHandler):
    def _responder(self, codigo, corpo):
        self.send_response(codigo)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(corpo)))
        self.end_headers()
        self.wfile.write(corpo)

    def do_GET(self):
        self._responder(200, b'{"instance":{"instanceName":"loja","state":"open"}}')

    def do_POST(self):
        corpo = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        if "/message/send" not in self.path:
            self._responder(201, b"{}")
            return
        with open(os.path.join(pasta, "envios"), "ab") as f:
            f.write(b"POST " + self.path.encode() + b" apikey=" + self.headers.get("apikey", "").encode() + b"\n")
            f.write(corpo + b"\n")
        time.sleep(atraso)
        self._responder(201, b'{"key":{"id":"3EB0LENTO"}}')
        with open(os.path.join(pasta, "envios"), "ab") as f:
            f.write(b"respondido\n")

    def log_message(self, *args):
        pass


servidor = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Gateway)
with open(os.path.join(pasta, "porta.tmp"), "w") as f:
    f.write(str(servidor.server_address[1]))
os.rename(os.path.join(pasta, "porta.tmp"), os.path.join(pasta, "porta"))
servidor.serve_forever()
