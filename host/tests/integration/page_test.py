"""A host built around the policy-probe fixture page, in real WebKitGTK.

The page's module script reports, by a POST to a listener this test runs on
localhost:4000, whether the inline script and eval ran, whether a request to
a port outside the policy got out, and what local storage kept from the
previous run. Two runs share a temporary XDG_DATA_HOME.

Usage: page_test.py <policy-probe host executable>   (under xvfb-run)
"""

import http.server
import json
import os
import queue
import socket
import subprocess
import sys
import tempfile
import threading

from desktop import Host, TestFailure, WindowManager, check, close_window, wait_for

PORT_IN_POLICY = 4000
PORT_OUTSIDE_POLICY = 4001


class Listener:
    """Loopback HTTP listeners (IPv4 and IPv6) on one port, recording requests."""

    def __init__(self, port):
        self.requests = queue.Queue()
        self.servers = []
        record = self.requests

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
                record.put({"path": self.path, "origin": self.headers.get("Origin"),
                            "body": body.decode("utf-8", "replace")})
                self.send_response(204)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.end_headers()

            do_GET = do_POST

            def log_message(self, *args):
                pass

        class Server6(http.server.ThreadingHTTPServer):
            address_family = socket.AF_INET6

        for server_class, host in ((http.server.ThreadingHTTPServer, "127.0.0.1"),
                                   (Server6, "::1")):
            # Another program may hold the port for a while (a demo server, say).
            server = wait_for(f"{host} port {port} to be free",
                              lambda: self._bind(server_class, host, port, Handler), seconds=120)
            threading.Thread(target=server.serve_forever, daemon=True).start()
            self.servers.append(server)

    @staticmethod
    def _bind(server_class, host, port, handler):
        try:
            return server_class((host, port), handler)
        except OSError:
            return None

    def next_request(self, seconds=60):
        try:
            return self.requests.get(timeout=seconds)
        except queue.Empty:
            raise TestFailure(f"no request reached port {self.servers[0].server_port}")

    def close(self):
        for server in self.servers:
            server.shutdown()
            server.server_close()


def run_page_once(exe, env, log_path, reports):
    host = Host(exe, env=env, log_path=log_path)
    try:
        window_id = host.window_id()
        request = reports.next_request()
        close_window(window_id)
        status = host.wait()
        check(status == 0, f"exit status {status}" + host.log_tail())
    finally:
        host.stop()
    check(request["path"] == "/report", f"unexpected request {request}")
    check(request["origin"] == "app://localhost", f"request origin {request['origin']}")
    return json.loads(request["body"])


def main(exe):
    work = tempfile.mkdtemp(prefix="host-page-")
    env = {**os.environ, "XDG_DATA_HOME": f"{work}/data", "XDG_CACHE_HOME": f"{work}/cache"}
    reports = Listener(PORT_IN_POLICY)
    outside = Listener(PORT_OUTSIDE_POLICY)
    try:
        with WindowManager():
            first = run_page_once(exe, env, f"{work}/first.log", reports)
            second = run_page_once(exe, env, f"{work}/second.log", reports)
    finally:
        reports.close()
        outside.close()

    expected_policy = {"event": "module-ran", "inline": None, "evalRan": False,
                       "otherPort": "refused", "origin": "app://localhost", "secure": True}
    for run, report in (("first", first), ("second", second)):
        seen = {key: report.get(key) for key in expected_policy}
        check(seen == expected_policy, f"{run} run: policy not enforced as expected: {report}")
    check(outside.requests.empty(), "a request to a port outside the policy got out")

    check(first["stored"] is None, f"first run found stored data: {first}")
    check(second["stored"] == "kept across runs", f"local storage lost: {second}")
    check(os.path.isdir(f"{work}/data/dev.arinvesk.portfolio"),
          "web view data not under $XDG_DATA_HOME/dev.arinvesk.portfolio")
    print("ok: bundled module ran, inline script and eval blocked, port 4001 refused, "
          "local storage kept across runs")


if __name__ == "__main__":
    try:
        main(sys.argv[1])
    except (TestFailure, subprocess.CalledProcessError) as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        sys.exit(1)
