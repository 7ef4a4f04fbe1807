"""Drives a host process on the X display of the test, as a user would.

Every wait polls with a generous deadline and fails loudly when it passes; no
test asserts how long anything took.
"""

import http.server
import json
import os
import queue
import re
import socket
import subprocess
import sys
import tempfile
import threading
import time

TITLE = "Arin Vesk \u2014 Portfolio"
WAIT_SECONDS = 60


def work_folder(prefix):
    """A temporary folder for one test run, removed at the end. A web process
    that outlives its host by a moment may still be writing its shader cache
    there while the folder is removed; what it leaves is not the test's
    concern."""
    return tempfile.TemporaryDirectory(prefix=prefix, ignore_cleanup_errors=True)


class TestFailure(Exception):
    pass


def check(condition, message):
    if not condition:
        raise TestFailure(message)


def run_test(main):
    """Runs main with the command-line arguments; a failed check exits 1 with its message."""
    try:
        main(*sys.argv[1:])
    except (TestFailure, subprocess.CalledProcessError) as failure:
        print(f"FAILED: {failure}", file=sys.stderr)
        sys.exit(1)


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def wait_for(what, probe, seconds=WAIT_SECONDS):
    """Returns the first truthy result of probe(), polling until the deadline."""
    deadline = time.monotonic() + seconds
    while True:
        result = probe()
        if result:
            return result
        if time.monotonic() > deadline:
            raise TestFailure(f"gave up waiting for {what}")
        time.sleep(0.1)


class WindowManager:
    """openbox on the test's display, so that windows get frames and a user's close."""

    def __enter__(self):
        self.output = tempfile.TemporaryFile()
        self.process = subprocess.Popen(
            ["openbox", "--sm-disable"], stdout=self.output, stderr=subprocess.STDOUT
        )

        def ready():
            # A window manager that ended will never answer: say why at once.
            if self.process.poll() is not None:
                self.output.seek(0)
                said = self.output.read().decode(errors="replace").strip()
                raise TestFailure(f"openbox ended with status {self.process.returncode}: {said}")
            return subprocess.run(["wmctrl", "-m"], capture_output=True).returncode == 0
        wait_for("the window manager", ready)
        return self

    def __exit__(self, *exc):
        self.process.terminate()
        self.process.wait()
        self.output.close()


class Host:
    """One host process. With close_streams its stdout and stderr are closed,
    as `host >&- 2>&-` would leave them; otherwise stderr goes to a log file
    that failures show."""

    def __init__(self, exe, env=None, close_streams=False, log_path=None):
        self.log_path = log_path
        log = open(log_path, "wb") if log_path else subprocess.DEVNULL
        preexec = (lambda: (os.close(1), os.close(2))) if close_streams else None
        self.process = subprocess.Popen(
            [exe], stdin=subprocess.DEVNULL, stdout=log, stderr=log,
            env=env, preexec_fn=preexec, close_fds=True)
        if log is not subprocess.DEVNULL:
            log.close()

    def window_id(self):
        """Waits for the host's visible top-level window and returns its id."""
        def find():
            check(self.process.poll() is None,
                  f"host ended with status {self.process.returncode} before its window appeared"
                  + self.log_tail())
            found = subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--pid", str(self.process.pid)],
                capture_output=True, text=True).stdout.split()
            return found[0] if len(found) == 1 else None
        return wait_for("the host's window", find)

    def wait(self, seconds=WAIT_SECONDS):
        try:
            return self.process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise TestFailure("host did not end" + self.log_tail())

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()

    def log_tail(self):
        if not self.log_path or not os.path.exists(self.log_path):
            return ""
        with open(self.log_path, "rb") as log:
            return "\n--- host stderr ---\n" + log.read()[-4000:].decode("utf-8", "replace")


def xprop(window_id, *properties):
    return subprocess.run(["xprop", "-id", window_id, *properties], check=True,
                          capture_output=True, env={**os.environ, "LC_ALL": "C.UTF-8"}).stdout.decode()


def window_geometry(window_id):
    """(x, y, width, height) of the window's client area on the screen."""
    info = run("xwininfo", "-id", window_id)
    def field(name):
        return int(re.search(rf"{name}:\s+(-?\d+)", info).group(1))
    return (field("Absolute upper-left X"), field("Absolute upper-left Y"),
            field("Width"), field("Height"))


def close_window(window_id):
    """Asks the window manager to close the window, as its close button does."""
    run("wmctrl", "-i", "-c", window_id)


class _Server6(http.server.ThreadingHTTPServer):
    address_family = socket.AF_INET6


def _bind(server_class, host, port, handler):
    try:
        return server_class((host, port), handler)
    except OSError:
        return None


def loopback_servers(port, handler):
    """Threaded HTTP servers of `handler` on 127.0.0.1 and ::1 at `port`,
    serving in the background; shut them down and close them when done."""
    servers = []
    for server_class, host in ((http.server.ThreadingHTTPServer, "127.0.0.1"), (_Server6, "::1")):
        # Another program may hold the port for a while (a demo server, say).
        server = wait_for(f"{host} port {port} to be free",
                          lambda: _bind(server_class, host, port, handler), seconds=120)
        server.daemon_threads = True
        threading.Thread(target=server.serve_forever, daemon=True).start()
        servers.append(server)
    return servers


class Listener:
    """Loopback HTTP listeners (IPv4 and IPv6) on one port, recording requests.
    A GET of a path in `answers` is answered with that JSON value instead."""

    def __init__(self, port, answers=None):
        self.requests = queue.Queue()
        record = self.requests
        answers = answers or {}

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                if self.path not in answers:
                    return self.do_POST()
                body = json.dumps(answers[self.path]).encode()
                self.send_response(200)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.send_header("Content-Type", "application/json")
                self.send_header("Content-Length", str(len(body)))
                self.end_headers()
                self.wfile.write(body)

            def do_POST(self):
                body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
                record.put({"method": self.command, "path": self.path, "origin": self.headers.get("Origin"),
                            "body": body.decode("utf-8", "replace")})
                self.send_response(204)
                self.send_header("Access-Control-Allow-Origin", "*")
                self.end_headers()

            def log_message(self, *args):
                pass

        self.servers = loopback_servers(port, Handler)

    def next_request(self, seconds=60):
        try:
            return self.requests.get(timeout=seconds)
        except queue.Empty:
            raise TestFailure(f"no request reached port {self.servers[0].server_port}")

    def close(self):
        for server in self.servers:
            server.shutdown()
            server.server_close()


_DROP_LINE = re.compile(r"bridge: dropped (\d+) messages?: (.+)")


def log_lines(path):
    with open(path, encoding="utf-8", errors="replace") as log:
        return log.read().splitlines()


def drop_lines(lines):
    """(count, first reason) of each summary line the host wrote about dropped
    bridge messages."""
    return [(int(m.group(1)), m.group(2)) for m in map(_DROP_LINE.search, lines) if m]
