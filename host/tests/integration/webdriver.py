"""WebKitWebDriver for the window tests: a driver on a free loopback port,
and its W3C commands."""

import contextlib
import json
import socket
import subprocess
import urllib.error
import urllib.request

from desktop import wait_for

# A loaded machine may take long to start a driver or a host; nothing is timed.
LONG = 300


def call(base, method, path, body=None, seconds=LONG):
    """One WebDriver command; returns (HTTP status, value)."""
    data = None if body is None else json.dumps(body).encode()
    request = urllib.request.Request(base + path, data=data, method=method,
                                     headers={"content-type": "application/json"})
    try:
        with urllib.request.urlopen(request, timeout=seconds) as reply:
            return reply.status, json.load(reply)["value"]
    except urllib.error.HTTPError as error:
        return error.code, json.load(error)["value"]


def session_request(binary, args):
    """The body of a new-session command that starts `binary` with `args`."""
    return {"capabilities": {"alwaysMatch": {
        "webkitgtk:browserOptions": {"binary": binary, "args": args}}}}


def _ready(base):
    try:
        return call(base, "GET", "/status", seconds=5)[1].get("ready")
    except OSError:
        return False


@contextlib.contextmanager
def driver():
    """A running WebKitWebDriver, as its address; ended on the way out."""
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        port = probe.getsockname()[1]
    process = subprocess.Popen(["WebKitWebDriver", f"--port={port}"],
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    base = f"http://127.0.0.1:{port}"
    try:
        wait_for("WebKitWebDriver", lambda: _ready(base), LONG)
        yield base
    finally:
        process.terminate()
        process.wait()
