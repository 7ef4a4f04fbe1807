"""A host built around the policy-probe fixture page, in real WebKitGTK.

The page's module script reports, by a POST to a listener this test runs on
localhost:4000, whether the inline script and eval ran, whether a request to
a port outside the policy got out, and what local storage kept from the
previous run. Two runs share a temporary XDG_DATA_HOME; the first ends with
Quit (ctrl+q), the second by closing the window.

Usage: page_test.py <policy-probe host executable>   (under xvfb-run)
"""

import json
import os

from desktop import Host, Listener, WindowManager, check, close_window, run, run_test, work_folder

PORT_IN_POLICY = 4000
PORT_OUTSIDE_POLICY = 4001


def quit_from_keyboard(window_id):
    run("xdotool", "windowactivate", "--sync", window_id)
    run("xdotool", "key", "--clearmodifiers", "ctrl+q")


def run_page_once(exe, env, log_path, reports, end):
    host = Host(exe, env=env, log_path=log_path)
    try:
        window_id = host.window_id()
        request = reports.next_request()
        end(window_id)
        status = host.wait()
        check(status == 0, f"exit status {status}" + host.log_tail())
    finally:
        host.stop()
    check(request["path"] == "/report", f"unexpected request {request}")
    check(request["origin"] == "app://localhost", f"request origin {request['origin']}")
    return json.loads(request["body"])


def main(exe):
    with work_folder("host-page-") as work:
        check_in(exe, work)


def check_in(exe, work):
    env = {**os.environ, "XDG_DATA_HOME": f"{work}/data", "XDG_CACHE_HOME": f"{work}/cache"}
    reports = Listener(PORT_IN_POLICY)
    outside = Listener(PORT_OUTSIDE_POLICY)
    try:
        with WindowManager():
            # Quit must keep what the page stored as well as closing does.
            first = run_page_once(exe, env, f"{work}/first.log", reports, quit_from_keyboard)
            second = run_page_once(exe, env, f"{work}/second.log", reports, close_window)
    finally:
        reports.close()
        outside.close()

    expected_policy = {"event": "module-ran", "inline": None, "evalRan": False,
                       "otherPort": "refused", "origin": "app://localhost", "secure": True}
    for which, report in (("first", first), ("second", second)):
        seen = {key: report.get(key) for key in expected_policy}
        check(seen == expected_policy, f"{which} run: policy not enforced as expected: {report}")
    check(outside.requests.empty(), "a request to a port outside the policy got out")

    check(first["stored"] is None, f"first run found stored data: {first}")
    check(second["stored"] == "kept across runs", f"local storage lost: {second}")
    check(os.path.isdir(f"{work}/data/dev.arinvesk.portfolio"),
          "web view data not under $XDG_DATA_HOME/dev.arinvesk.portfolio")
    print("ok: bundled module ran, inline script and eval blocked, port 4001 refused, "
          "local storage kept across runs")


if __name__ == "__main__":
    run_test(main)
