"""The real page in the host, used from the keyboard as a person would,
against the demo API: a checksum copied with its button reaches the real X
clipboard, and a half-typed contact message survives the window's close
button and then a request to end (SIGTERM, as a session's end sends), each
made the moment the window's accessibility tree shows the whole text, while
two CPU hogs keep both cores busy. The restored form is then sent, and the
demo API records what arrived.

Usage: page_user_test.py <host executable built with the localhost:4000 API base> <repository root>
       (system Python with pyatspi, under a session bus and Xvfb)
"""

import contextlib
import json
import os
import re
import signal
import subprocess
import sys
import urllib.request

from desktop import Host, WindowManager, check, close_window, run, run_test, wait_for, work_folder

API = "http://localhost:4000/api/v1"
DRAFT = {"name": "Grace Hopper", "email": "grace@example.org", "subject": "Compilers",
         "body": "A draft that outlives the window."}
MORE = " And a request to end."


def start_api(root, work, faults=False):
    """The demo API on localhost:4000, answering once it is up. With faults,
    its fault switch takes rules (POST /__demo/faults) that make routes fail."""
    api = subprocess.Popen(["node", os.path.join(root, "tools/demo-api"), "--port", "4000",
                            "--messages-file", f"{work}/messages.jsonl", *(["--faults"] if faults else [])],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def answers():
        check(api.poll() is None, "the demo API ended")
        try:
            with urllib.request.urlopen(f"{API}/health", timeout=5):
                return True
        except OSError:
            return False
    wait_for("the demo API", answers)
    return api


def settled(window_id, work):
    """Waits until the window shows a rendered page that stays the same across two shots."""
    shots = [f"{work}/shot-a.png", f"{work}/shot-b.png"]

    def same_twice():
        run("import", "-window", window_id, shots[0])
        spread = float(run("convert", shots[0], "-format", "%[fx:standard_deviation]", "info:") or 0)
        if spread < 0.01:
            return False
        same = os.path.exists(shots[1]) and subprocess.run(
            ["compare", "-metric", "AE", shots[0], shots[1], "null:"],
            capture_output=True, text=True).stderr.strip() == "0"
        os.replace(shots[0], shots[1])
        return same
    wait_for("the page to render and settle", same_twice)
    os.remove(shots[1])


def keys(window_id, *names):
    run("xdotool", "windowactivate", "--sync", window_id)
    for name in names:
        run("xdotool", "key", "--clearmodifiers", name)


def type_text(text):
    run("xdotool", "type", "--delay", "20", text)


# From a freshly loaded page, Tab first reaches the sidebar's entries in order.
NAV = ["Dashboard", "Overview", "Projects", "Applications", "Skills", "Experience", "Resume", "Contact"]


def open_view(window_id, work, label):
    keys(window_id, *(["Tab"] * (NAV.index(label) + 1)), "Return")
    settled(window_id, work)


def clipboard():
    result = subprocess.run(["xclip", "-o", "-selection", "clipboard"], capture_output=True, text=True)
    return result.stdout if result.returncode == 0 else ""


def first_checksum():
    with urllib.request.urlopen(f"{API}/releases?pageSize=100", timeout=10) as reply:
        return json.load(reply)["items"][0]["file"]["checksumSha256"]


def sent_messages(work):
    path = f"{work}/messages.jsonl"
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as log:
        return [json.loads(line) for line in log if line.strip()]


@contextlib.contextmanager
def cpu_hogs(count=2):
    """Processes that keep `count` cores busy while the block runs."""
    hogs = [subprocess.Popen([sys.executable, "-c", "while True: pass"]) for _ in range(count)]
    try:
        yield
    finally:
        for hog in hogs:
            hog.kill()
            hog.wait()


def shows_fields(host, values):
    """Waits until the window's accessibility tree shows every value in a field."""
    from accessible import application_of, nodes  # pyatspi: the system Python's

    app = wait_for("the host in the accessibility tree", lambda: application_of(host.process.pid))

    def shown():
        texts = {text for _, _, _, text in nodes(app)}
        return all(value in texts for value in values)
    wait_for(f"the fields to show {values}", shown)


def main(exe, root):
    # The web process may still be writing its shader cache as the folder goes.
    with work_folder("host-page-user-") as work:
        check_in(exe, root, work)


def check_in(exe, root, work):
    env = {**os.environ, "XDG_DATA_HOME": f"{work}/data", "XDG_CACHE_HOME": f"{work}/cache"}
    api = start_api(root, work)
    try:
        with WindowManager():
            # First run: copy a checksum, then type a draft and close the window.
            host = Host(exe, env=env, log_path=f"{work}/first.log")
            try:
                window_id = host.window_id()
                settled(window_id, work)
                open_view(window_id, work, "Applications")
                # Past the rest of the sidebar (4 entries, Settings, theme switch)
                # and the six platform chips: the first download row's copy button.
                keys(window_id, *(["Tab"] * 13), "Return")
                expected = first_checksum()
                wait_for("the checksum on the clipboard", lambda: clipboard() == expected)

                # Back past the chips, the theme switch and Settings to Contact.
                keys(window_id, *(["shift+Tab"] * 9), "Return")
                settled(window_id, work)
                keys(window_id, "Tab", "Tab", "Tab")  # Settings, theme switch, Name
                with cpu_hogs():
                    for i, field in enumerate(("name", "email", "subject", "body")):
                        if i:
                            keys(window_id, "Tab")
                        type_text(DRAFT[field])
                    shows_fields(host, DRAFT.values())
                    close_window(window_id)
                    status = host.wait()
                check(status == 0, f"first run: exit status {status}" + host.log_tail())
            finally:
                host.stop()
            check(sent_messages(work) == [], "a message was sent before the restart")

            # Second run: the form comes back filled; more text, then a request to end.
            host = Host(exe, env=env, log_path=f"{work}/second.log")
            try:
                window_id = host.window_id()
                settled(window_id, work)
                open_view(window_id, work, "Contact")
                shows_fields(host, DRAFT.values())
                keys(window_id, *(["Tab"] * 6), "ctrl+End")  # to the end of the Message
                with cpu_hogs():
                    type_text(MORE)
                    shows_fields(host, [DRAFT["body"] + MORE])
                    host.process.send_signal(signal.SIGTERM)
                    status = host.wait()
                check(status == 0, f"second run: exit status {status}" + host.log_tail())
            finally:
                host.stop()
            check(sent_messages(work) == [], "a message was sent before the second restart")

            # Third run: the form comes back filled; Enter in the Name field sends it.
            host = Host(exe, env=env, log_path=f"{work}/third.log")
            try:
                window_id = host.window_id()
                settled(window_id, work)
                open_view(window_id, work, "Contact")
                keys(window_id, "Tab", "Tab", "Tab", "Return")
                arrived = wait_for("the restored draft to reach the API", lambda: sent_messages(work))
                close_window(window_id)
                host.wait()
            finally:
                host.stop()
    finally:
        api.terminate()
        api.wait()
    got = {key: arrived[0].get(key) for key in DRAFT}
    typed = {**DRAFT, "body": DRAFT["body"] + MORE}
    check(got == typed, f"the API received {got}, typed was {typed}")
    check(re.fullmatch(r"[0-9a-f]{64}", expected) is not None, f"odd demo checksum {expected}")
    print("ok: the copy button put the checksum on the X clipboard; the contact draft came back "
          "after a close and after SIGTERM, both under load")


if __name__ == "__main__":
    run_test(main)
