"""The web process around a fixture page, in real WebKitGTK: sandbox (and its
view of the cache folder: another application's cache stays out of reach), script
engine options, permissions, a flood of bridge calls the host refuses, and crash recovery.

The guard-probe page reports, by POST to a listener this test runs on
localhost:4000: that it loaded with the bridge; how each permission request
it made was answered; that it is about to make 100,000 bridge calls the host
refuses or drops, then the answer of an app_info call made right after them;
and the route it moved to. The test then kills the window's web process:
the page must come back at that route. Killed again at once, the window
shows its reload message instead (the page had reloaded less than 10 s
before); Return on its focused Reload button
brings the page back at the route.

Usage: web_process_test.py <guard-probe host>   (under xvfb-run)
"""

import json
import os
import re
import signal
import shutil
import subprocess
import tempfile

from desktop import Host, Listener, TestFailure, check, run, run_test, wait_for

APP_INFO = {"version": "1.0.0", "os": "linux", "arch": "x86_64"}
ROUTE = "app://localhost/projects/42?tab=files#notes"
MIB = 1024 * 1024
IDENTIFIER = "dev.arinvesk.portfolio"
OTHER_CACHE = "other-app/secret"
# Kinds that reach the host's permission handler in WebKitGTK 2.50 on a
# machine without cameras (others are refused before they are asked).
MUST_REACH_HANDLER = ("Geolocation",)


def descendants(pid):
    found, frontier = [], [pid]
    while frontier:
        parent = frontier.pop()
        for child in subprocess.run(["pgrep", "-P", str(parent)], capture_output=True,
                                    text=True).stdout.split():
            found.append(int(child))
            frontier.append(int(child))
    return found


def web_processes(host_pid):
    def command(pid):
        try:
            with open(f"/proc/{pid}/comm") as comm:
                return comm.read().strip()
        except OSError:
            return ""
    return [pid for pid in descendants(host_pid) if command(pid).startswith("WebKitWebProces")]


def mount_namespace(pid):
    return os.readlink(f"/proc/{pid}/ns/mnt")


def resident_bytes(pid):
    with open(f"/proc/{pid}/status") as status:
        for line in status:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) * 1024
    raise TestFailure(f"no VmRSS for {pid}")


class Reports:
    def __init__(self, listener, host):
        self.listener, self.host = listener, host

    def next(self, event, seconds=180):
        try:
            request = self.listener.next_request(seconds=seconds)
        except TestFailure as failure:
            raise TestFailure(str(failure) + self.host.log_tail())
        report = json.loads(request["body"])
        check(report.get("event") == event, f"expected the {event} report, got {report}")
        return report


def host_log(path):
    with open(path, encoding="utf-8", errors="replace") as log:
        return log.read()


def mount_points(pid):
    with open(f"/proc/{pid}/mountinfo") as mounts:
        return [line.split()[4] for line in mounts]


def check_cache_view(pid, cache):
    """Of the user's cache folder, the web process sees only what is this
    application's own (and the shared font cache and the engine's sockets)."""
    points = mount_points(pid)
    check(cache not in points, f"web process {pid} has the whole cache folder {cache}")
    allowed = [f"{cache}/{IDENTIFIER}", f"{cache}/fontconfig", f"{cache}/webkitgtk"]
    for point in points:
        if point.startswith(cache + "/"):
            check(any(point == a or point.startswith(a + "/") for a in allowed),
                  f"web process {pid} has {point} bound")
    try:
        with open(f"/proc/{pid}/root{cache}/{OTHER_CACHE}", encoding="utf-8") as other:
            raise TestFailure(f"web process {pid} reads another application's cache: {other.read()}")
    except OSError:
        pass


def check_sandbox(host, cache):
    processes = wait_for("the window's web process", lambda: web_processes(host.process.pid))
    own = mount_namespace(host.process.pid)
    for pid in processes:
        check_cache_view(pid, cache)
        check(mount_namespace(pid) != own, f"web process {pid} shares the host's mount namespace")
        root = os.listdir(f"/proc/{pid}/root")
        check("root" not in root or not os.listdir(f"/proc/{pid}/root/root"),
              f"the web process sees root's home folder: {root}")
    check("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS" not in os.environ, "the sandbox is switched off")


def check_script_engine(host):
    """The web process runs script in the interpreter, with a small heap floor."""
    for pid in wait_for("the window's web process", lambda: web_processes(host.process.pid)):
        with open(f"/proc/{pid}/environ", "rb") as environ:
            entries = environ.read().decode(errors="replace").split("\0")
        for entry in ("JSC_useJIT=false", "JSC_largeHeapSize=4194304"):
            check(entry in entries, f"web process {pid} lacks {entry}")


def check_permissions(report, log_path):
    results = report["results"]
    for kind, outcome in results.items():
        if kind == "notificationPermission":
            check(outcome["value"] != "granted", f"notifications: {outcome}")
            continue
        if kind == "print":
            # It returned at once: no dialog held the page.
            check(outcome == {"state": "resolved", "value": "returned"}, f"print: {outcome}")
            continue
        granted = outcome["state"] == "resolved" and outcome["value"] not in ("denied", "false")
        check(not granted and outcome["state"] != "pending", f"{kind} was not refused: {outcome}; all: {results}")
    log = host_log(log_path)
    reached = sorted(set(re.findall(r"refused a permission request \((\w+)\)", log)))
    print(f"permission requests refused by the host: {reached}; the page saw: {results}")
    check("page: refused a print the page started" in log, "window.print() did not reach the host's refusal")
    for kind in MUST_REACH_HANDLER:
        check(f"refused a permission request (WebKit{kind}PermissionRequest)" in log,
              f"no {kind} request reached the host's handler" + log[-2000:])


def check_flood(reports, host):
    reports.next("before-flood")
    before = resident_bytes(host.process.pid)
    # 100,000 calls take the host a while on a busy machine.
    flooded = reports.next("flooded", seconds=600)
    info = flooded["info"]
    check(info["state"] == "resolved" and json.loads(info["value"]) == APP_INFO,
          f"app_info after the flood: {info}")
    wait_for("the host's memory to settle within 20 MiB of where it started",
             lambda: resident_bytes(host.process.pid) <= before + 20 * MIB, seconds=120)
    after = resident_bytes(host.process.pid)
    print(f"flood: host RSS {before / MIB:.1f} MiB before, {after / MIB:.1f} MiB after")


def kill_web_processes(host):
    processes = wait_for("the window's web process", lambda: web_processes(host.process.pid))
    for pid in processes:
        os.kill(pid, signal.SIGKILL)


def main(exe):
    work = tempfile.mkdtemp(prefix="host-web-process-")
    log_path = f"{work}/host.log"
    env = {**os.environ, "XDG_DATA_HOME": f"{work}/data", "XDG_CACHE_HOME": f"{work}/cache"}
    os.makedirs(os.path.dirname(f"{work}/cache/{OTHER_CACHE}"))
    with open(f"{work}/cache/{OTHER_CACHE}", "w", encoding="utf-8") as other:
        other.write("another application's cache")
    listener = Listener(4000)
    host = Host(exe, env=env, log_path=log_path)
    reports = Reports(listener, host)
    try:
        window = host.window_id()
        loaded = reports.next("loaded")
        check(loaded["presence"] is True, f"first load: {loaded}")
        check_sandbox(host, f"{work}/cache")
        check_script_engine(host)
        check_permissions(reports.next("permissions"), log_path)
        check_flood(reports, host)
        routed = reports.next("routed")
        check(routed["href"] == ROUTE, f"route: {routed}")

        kill_web_processes(host)
        back = reports.next("loaded")
        check(back["href"] == ROUTE and back["presence"] is True, f"after the first crash: {back}")
        check(json.loads(back["info"]["value"]) == APP_INFO, f"bridge after the crash: {back['info']}")
        check_sandbox(host, f"{work}/cache")

        # Killed again right after the reloaded page reported: no second reload.
        kill_web_processes(host)
        wait_for("the reload message", lambda: "showing the reload message" in host_log(log_path))
        check(host.process.poll() is None, "the host ended after the crashes")
        # No window manager here: focus the window directly, then press Return
        # on the Reload button, which has the focus.
        run("xdotool", "windowfocus", "--sync", window)
        run("xdotool", "key", "Return")
        again = reports.next("loaded")
        check(again["href"] == ROUTE and again["presence"] is True, f"after Reload: {again}")
    finally:
        host.stop()
        listener.close()

    log = host_log(log_path)
    check(log.count("showing the reload message") == 1, "the reload message showed once")
    check("forgedKey" not in log, "a forged key shows in the log")
    shutil.rmtree(work, ignore_errors=True)
    print("web process test passed")


if __name__ == "__main__":
    run_test(main)
