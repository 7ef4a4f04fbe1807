"""The host's own transfers against a server that redirects, compresses,
drops, lies about ranges and stalls, in real WebKitGTK, step by step.

A host built around the download-driver page runs each bridge call the test
hands it and reports every answer and progress event back, so the test acts
on what it sees: the ".part" file on disk, a progress event, the bytes the
demo API counted. Two hosts run one after the other on the same HOME, so
what the first verified or left unfinished must be known to the second.

Usage: resume_test.py <download-driver host> <demo API folder>
       (under xvfb-run, with a session bus, on a loopback of its own)
"""

import hashlib
import http.server
import itertools
import json
import os
import queue
import subprocess
import sys
import threading
import time
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "integration"))
from desktop import (Host, TestFailure, WindowManager, check, close_window,  # noqa: E402
                     loopback_servers, run_test, wait_for, work_folder)

API_PORT = 4010
API = f"http://localhost:{API_PORT}"
LOCAL = f"{API}/files/local"
BIG_BYTES = 8 << 20
WAIT = 180


def fetch(url, data=None, method=None):
    request = urllib.request.Request(url, data=data, method=method)
    with urllib.request.urlopen(request, timeout=30) as response:
        return response.read()


def faults(*rules):
    fetch(f"{API}/__demo/faults", method="DELETE")
    if rules:
        fetch(f"{API}/__demo/faults", method="POST", data=json.dumps(list(rules)).encode())


def sent(path):
    return json.loads(fetch(f"{API}/__demo/sent")).get(path, 0)


def reset_sent():
    fetch(f"{API}/__demo/sent", method="DELETE")


class Driver:
    """The test's end of the driver page: calls handed out on GET /next,
    answers and progress events taken from POST /event."""

    def __init__(self, port=4000):
        self.commands = queue.Queue()
        self.events = []
        self.changed = threading.Condition()
        self.ids = itertools.count(1)
        driver = self

        class Handler(http.server.BaseHTTPRequestHandler):
            def do_GET(self):
                try:
                    body = driver.commands.get(timeout=5)
                except queue.Empty:
                    body = {"op": "none"}
                self.answer(json.dumps(body).encode())

            def do_POST(self):
                event = json.loads(self.rfile.read(int(self.headers.get("Content-Length", 0))))
                with driver.changed:
                    driver.events.append(event)
                    driver.changed.notify_all()
                self.answer(b"{}")

            def answer(self, body):
                try:
                    self.send_response(200)
                    self.send_header("Access-Control-Allow-Origin", "*")
                    self.send_header("Content-Type", "application/json")
                    self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    self.wfile.write(body)
                except (BrokenPipeError, ConnectionResetError):
                    pass  # the page went away with its window

            def log_message(self, *args):
                pass

        self.servers = loopback_servers(port, Handler)

    def close(self):
        for server in self.servers:
            server.shutdown()
            server.server_close()

    def wait(self, what, predicate, seconds=WAIT):
        """The first event that satisfies predicate, waiting for it."""
        deadline = time.monotonic() + seconds
        with self.changed:
            while True:
                for event in self.events:
                    if predicate(event):
                        return event
                left = deadline - time.monotonic()
                if left <= 0:
                    raise TestFailure(f"gave up waiting for {what}")
                self.changed.wait(left)

    def forget_events(self):
        with self.changed:
            self.events = [e for e in self.events if e["kind"] == "ready"]

    def call(self, cmd, args=None):
        call_id = next(self.ids)
        self.commands.put({"op": "call", "id": call_id, "cmd": cmd, "args": args or {}})
        return call_id

    def result(self, call_id, seconds=WAIT):
        event = self.wait(f"the answer to call {call_id}",
                          lambda e: e["kind"] == "result" and e["id"] == call_id, seconds)
        return {"state": event["state"], "value": event["value"]}

    def invoke(self, cmd, args=None):
        return self.result(self.call(cmd, args))

    def progress(self, url, predicate=lambda p: True, what="a progress event"):
        return self.wait(f"{what} of {url}", lambda e: e["kind"] == "progress"
                         and e["payload"]["url"] == url and predicate(e["payload"]))["payload"]

    def all_progress(self, url):
        with self.changed:
            return [e["payload"] for e in self.events
                    if e["kind"] == "progress" and e["payload"]["url"] == url]


class Session:
    """One host on the shared HOME, with its driver ready."""

    def __init__(self, exe, env, work, name):
        self.driver = Driver()
        self.host = Host(exe, env=env, log_path=f"{work}/{name}.log")
        self.driver.wait("the driver page", lambda e: e["kind"] == "ready", seconds=90)
        self.window = self.host.window_id()

    def close(self):
        """Closes the window as its close button does; the host must exit 0."""
        close_window(self.window)
        status = self.host.wait()
        self.driver.close()
        check(status == 0, f"the host exited with {status}" + self.host.log_tail())

    def kill(self):
        self.host.stop()
        self.driver.close()


def resolved(result, what):
    check(result["state"] == "resolved", f"{what}: {result}")
    return result["value"]


def rejected(result, what, text=None):
    check(result["state"] == "rejected", f"{what}: {result}")
    check(text is None or result["value"] == text, f"{what}: {result['value']!r}, not {text!r}")
    return result["value"]


def main(exe, demo_api):
    with work_folder("host-resume-") as work, WindowManager():
        run_all(exe, demo_api, work)


def run_all(exe, demo_api, work):
    home = f"{work}/home"
    folder = f"{home}/Downloads"
    files_dir = f"{work}/files"
    os.makedirs(files_dir)
    os.makedirs(f"{home}/config")
    big = os.urandom(BIG_BYTES)
    with open(f"{files_dir}/big.bin", "wb") as out:
        out.write(big)
    text = b"".join(b"line %d of a compressible text\n" % i for i in range(60000))
    with open(f"{files_dir}/text.txt", "wb") as out:
        out.write(text)
    big_sha, text_sha = hashlib.sha256(big).hexdigest(), hashlib.sha256(text).hexdigest()
    env = {**os.environ, "HOME": home, "XDG_CONFIG_HOME": f"{home}/config",
           "XDG_DATA_HOME": f"{home}/data", "XDG_CACHE_HOME": f"{home}/cache",
           "XDG_STATE_HOME": f"{home}/state"}
    api = start_demo_api(demo_api, work, "--files-dir", files_dir)
    sessions = []
    try:
        first = Session(exe, env, work, "first")
        sessions.append(first)
        run_first(first.driver, folder, big, big_sha, text, text_sha)
        first.close()
        second = Session(exe, env, work, "second")
        sessions.append(second)
        run_second(second, folder, big, big_sha)
    finally:
        for session in sessions:
            session.kill()
        api.terminate()
        api.wait()


def start_demo_api(demo_api, work, *options):
    """The demo API on API_PORT with its fault switch, once it answers."""
    api = subprocess.Popen(["node", demo_api, "--port", str(API_PORT), "--faults", "--messages-file",
                            f"{work}/messages", *options],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def healthy():
        check(api.poll() is None, "the demo API ended")
        try:
            return fetch(f"{API}/health")
        except OSError:
            return None
    wait_for("the demo API", healthy)
    return api


def listing(folder):
    return sorted(os.listdir(folder)) if os.path.isdir(folder) else []


def digest_of(path):
    with open(path, "rb") as kept:
        return hashlib.sha256(kept.read()).hexdigest()


def big_args(name, **extra):
    return {"url": f"{LOCAL}/big.bin", "sha256": "0" * 64, "size": BIG_BYTES, "name": name, **extra}


def run_first(driver, folder, big, big_sha, text, text_sha):
    half = BIG_BYTES // 2

    # Redirects: only https, or loopback http from a loopback start; at most ten.
    refusals = {"ftp://localhost/a.zip": None, "file:///etc/passwd": None, "data:,hello": None,
                "http://example.org/a.zip": None}
    rules = [{"path": f"/files/local/r{i}", "redirectTo": target}
             for i, target in enumerate(refusals)]
    # hop0 -> hop1 -> ... -> hop10 -> big.bin: eleven redirects from hop0,
    # ten from hop1, some relative and some absolute.
    rules += [{"path": f"/files/local/hop{i}",
               "redirectTo": f"/files/local/hop{i + 1}" if i % 2 else f"{LOCAL}/hop{i + 1}",
               "status": [301, 302, 303, 307, 308][i % 5]} for i in range(10)]
    rules.append({"path": "/files/local/hop10", "redirectTo": "big.bin"})
    faults(*rules)
    for i, target in enumerate(refusals):
        rejected(driver.invoke("download.start", {"url": f"{LOCAL}/r{i}", "sha256": big_sha}),
                 f"redirect to {target}",
                 f"Download failed: redirected to a disallowed address {target}")
    rejected(driver.invoke("download.start", {"url": f"{LOCAL}/hop0", "sha256": big_sha}),
             "eleven redirects", "Download failed: too many redirects")
    ten = resolved(driver.invoke("download.start", {"url": f"{LOCAL}/hop1", "sha256": big_sha,
                                                    "name": "ten-hops.bin"}), "ten redirects")
    check(ten["path"] == f"{folder}/ten-hops.bin" and digest_of(ten["path"]) == big_sha,
          f"ten redirects: {ten}")
    check(listing(folder) == ["ten-hops.bin"], f"after the redirects: {listing(folder)}")

    # A server that compresses although asked not to: with a length
    # (built-in release) and streamed without one (a file from disk).
    faults({"path": "/files/local/text.txt", "gzip": True})
    gz = resolved(driver.invoke("download.start", {"url": f"{LOCAL}/text.txt", "sha256": text_sha,
                                                   "size": len(text)}), "gzip")
    check(gz["bytes"] == len(text) and digest_of(gz["path"]) == text_sha, f"gzip: {gz}")

    # A drop at 50 %, then: a server that resumes, one that ignores ranges,
    # one whose file changed. The byte counts show what was sent again.
    cases = [("resumed.bin", None, BIG_BYTES),
             ("ignored.bin", {"ignoreRange": True}, half + BIG_BYTES),
             ("changed.bin", {"changeEtag": True}, half + BIG_BYTES)]
    for name, behaviour, expected_sent in cases:
        rules = [{"path": "/files/local/big.bin", **behaviour}] if behaviour else []
        rules.append({"path": "/files/local/big.bin", "dropAfterBytes": half, "times": 1})
        faults(*rules)
        reset_sent()
        driver.forget_events()
        done = resolved(driver.invoke("download.start", big_args(name, sha256=big_sha)), name)
        check(done["path"] == f"{folder}/{name}" and digest_of(done["path"]) == big_sha, f"{name}: {done}")
        check(sent("/files/local/big.bin") == expected_sent,
              f"{name}: the server sent {sent('/files/local/big.bin')} bytes, not {expected_sent}")
        events = driver.all_progress(f"{LOCAL}/big.bin")
        check(any(e["reconnecting"] for e in events) and not events[-1]["reconnecting"],
              f"{name}: no reconnecting event, or it was the last")
        check(events[-1]["received"] == BIG_BYTES, f"{name}: last event {events[-1]}")
    check(sent("/files/local/big.bin") <= BIG_BYTES * 2, "sanity")

    cancel_phases(driver, folder, big_sha)
    symlink_swap(driver, folder, big_sha)

    # A transfer that drops again and again is kept for Resume.
    faults({"path": "/files/local/big.bin", "dropAfterBytes": BIG_BYTES // 8})
    driver.forget_events()
    text_of_failure = rejected(driver.invoke("download.start", big_args("later.bin", sha256=big_sha)),
                               "four drops")
    check(text_of_failure.startswith("Download failed: "), text_of_failure)
    check(len([e for e in driver.all_progress(f"{LOCAL}/big.bin") if e["reconnecting"]]) == 3,
          "three waits to reconnect")
    part = f"{folder}/later.bin.part"
    check(os.path.getsize(part) == half, f"the kept part holds {os.path.getsize(part)} bytes")
    listed = {r["url"]: r for r in resolved(driver.invoke("download.list"), "list")}
    record = listed.get(f"{LOCAL}/big.bin")
    check(record and record["state"] == "interrupted" and record["bytes"] == half
          and record["total"] == BIG_BYTES and record["path"] == part, f"the record: {record}")


def cancel_phases(driver, folder, big_sha):
    url = f"{LOCAL}/big.bin"
    # Before the answer: the server holds it back.
    faults({"path": "/files/local/big.bin", "delayMs": 600000, "times": 1})
    call = driver.call("download.start", big_args("early.bin", sha256=big_sha))
    wait_for("the reserved part file", lambda: "early.bin.part" in listing(folder))
    resolved(driver.invoke("download.cancel", {"url": url}), "cancel")
    rejected(driver.result(call), "cancelled before the answer", "Download cancelled")

    # Mid-body, and while waiting to reconnect.
    for name, rule, moment in [
            ("middle.bin", {"bytesPerSecond": 400000}, lambda p: p["received"] > 0),
            ("waiting.bin", {"dropAfterBytes": 1 << 20}, lambda p: p["reconnecting"])]:
        faults({"path": "/files/local/big.bin", **rule})
        driver.forget_events()
        call = driver.call("download.start", big_args(name, sha256=big_sha))
        driver.progress(url, moment, f"the moment to cancel {name}")
        resolved(driver.invoke("download.cancel", {"url": url}), "cancel")
        rejected(driver.result(call), f"cancelled {name}", "Download cancelled")

    # At the very end, while the last bytes are hashed and moved: cancelled
    # and gone, or verified and kept, never anything in between.
    faults()
    driver.forget_events()
    call = driver.call("download.start", big_args("end.bin", sha256=big_sha))
    driver.progress(url, lambda p: p["received"] == BIG_BYTES, "the last bytes")
    driver.call("download.cancel", {"url": url})
    end = driver.result(call)
    if end["state"] == "resolved":
        check(digest_of(f"{folder}/end.bin") == big_sha, "end.bin verified")
        os.remove(f"{folder}/end.bin")
    else:
        rejected(end, "cancelled at the end", "Download cancelled")
    leftover = [n for n in listing(folder) if n.split(".")[0] in ("early", "middle", "waiting", "end")]
    check(leftover == [], f"cancelled downloads left {leftover}")
    listed = resolved(driver.invoke("download.list"), "list")
    check(all(r["url"] != url or r["state"] == "verified" for r in listed), f"records: {listed}")


def symlink_swap(driver, folder, big_sha):
    url = f"{LOCAL}/big.bin"
    victim = os.path.join(os.path.dirname(folder), "victim.txt")
    with open(victim, "w", encoding="utf-8") as out:
        out.write("precious")
    faults({"path": "/files/local/big.bin", "bytesPerSecond": 2000000})
    driver.forget_events()
    call = driver.call("download.start", big_args("swap.bin", sha256=big_sha))
    driver.progress(url, lambda p: p["received"] > 0, "bytes of swap.bin")
    part = f"{folder}/swap.bin.part"
    os.remove(part)
    os.symlink(victim, part)
    failure = rejected(driver.result(call), "the swapped part")
    check("was replaced while downloading" in failure, failure)
    with open(victim, encoding="utf-8") as kept:
        check(kept.read() == "precious", "the symlink's target was written")
    check("swap.bin" not in listing(folder) and os.path.islink(part), f"folder: {listing(folder)}")
    os.remove(part)


def run_second(session, folder, big, big_sha):
    driver = session.driver
    half = BIG_BYTES // 2
    # What the first host verified and left unfinished is known, unless the
    # file moved.
    os.rename(f"{folder}/ten-hops.bin", f"{folder}/../moved.bin")
    listed = {r["path"]: r for r in resolved(driver.invoke("download.list"), "list after restart")}
    check(f"{folder}/ten-hops.bin" not in listed, "a moved file is still listed")
    part = f"{folder}/later.bin.part"
    check(listed.get(part, {}).get("state") == "interrupted", f"no interrupted record: {listed}")
    check(listed.get(f"{folder}/text.txt", {}).get("state") == "verified",
          f"no verified record: {listed}")

    # Resume: only the missing half is sent.
    faults()
    reset_sent()
    done = resolved(driver.invoke("download.start", big_args("later.bin", sha256=big_sha)), "resume")
    check(done["path"] == f"{folder}/later.bin" and digest_of(done["path"]) == big_sha, f"resume: {done}")
    check(sent("/files/local/big.bin") == BIG_BYTES - half,
          f"the resume sent {sent('/files/local/big.bin')} bytes")
    check(not os.path.exists(part), "the part file stayed")

    # Closing the window during two downloads, one before its answer and
    # one mid-body: the host exits 0 and leaves no part file.
    faults({"path": "/files/local/big.bin", "delayMs": 600000},
           {"path": "/files/local/text.txt", "bytesPerSecond": 100000})
    driver.call("download.start", big_args("held.bin", sha256=big_sha))
    driver.call("download.start", {"url": f"{LOCAL}/text.txt", "sha256": "0" * 64, "name": "slow.txt"})
    wait_for("both part files", lambda: {"held.bin.part", "slow.txt.part"} <= set(listing(folder)))
    driver.progress(f"{LOCAL}/text.txt", lambda p: p["received"] > 0, "bytes of slow.txt")
    session.close()
    parts = [n for n in listing(folder) if n.endswith(".part")]
    check(parts == [], f"closing the window left {parts}")
    print(f"resume test passed: folder {listing(folder)}")


if __name__ == "__main__":
    run_test(main)
