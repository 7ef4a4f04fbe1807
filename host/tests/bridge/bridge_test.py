"""The host bridge in real WebKitGTK: a host built around the bridge-probe
fixture page, whose URL launcher is the recording fake_launcher.

The page calls the bridge, clicks links, looks for a way to post to the
host's message handler around the bridge (there must be none) and tries to
leave the page origin; it reports each outcome by POST to a listener this
test runs on localhost:4000. The fake launcher records every URL the host
hands to the browser. The host's stderr is checked for any trace of a key,
and for drops: with no way around the bridge, the page causes none.

Usage: bridge_test.py <bridge-probe host> <fake launcher>   (under xvfb-run)
"""

import json
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "integration"))
from desktop import Host, Listener, TestFailure, check, drop_lines, log_lines, run, wait_for  # noqa: E402

TITLE = "Arin Vesk \u2014 Portfolio"
APP_INFO = {"version": "1.0.0", "os": "linux", "arch": "x86_64"}


def resolved(value):
    return {"state": "resolved", "value": value}


def rejected(text):
    return {"state": "rejected", "type": "string", "value": text}


def expected_calls(launcher):
    not_allowed = "Not allowed to open url "
    return [
        ("app_info", resolved(APP_INFO)),
        ("app_info", resolved(APP_INFO)),
        ("app_inf", rejected("Command app_inf not found")),
        ("app_info2", rejected("Command app_info2 not found")),
        ("APP_INFO", rejected("Command APP_INFO not found")),
        ("app_info ", rejected("Command app_info  not found")),
        ("opener.open_url", resolved(None)),
        ("opener.open_url", resolved(None)),
        ("opener.open_url", resolved(None)),
        ("opener.open_url", resolved(None)),
        ("opener.open_url", resolved(None)),
        ("opener.open_url", rejected(not_allowed + "file:///etc/passwd")),
        ("opener.open_url", rejected(not_allowed + "portfolio://open/x")),
        ("opener.open_url", rejected(not_allowed + "HTTPS://ARINVESK.DEV/")),
        ("opener.open_url", rejected(not_allowed + "https://arinvesk.dev/with with firefox")),
        ("opener.open_url", rejected("command open_url missing required key url")),
        ("opener.open_url", rejected("command open_url: url must be a string, not number")),
        ("opener.open_url", rejected("command open_url: with must be a string, not number")),
        ("opener.open_url", rejected(f"{launcher} exited with status 5")),
        ("opener.open_url", rejected(not_allowed + "https://arinvesk.dev/a\nb")),
        ("opener.open_url", rejected(not_allowed + "mailto:a@b?subject=x&attach=/etc/passwd")),
        ("window.set_title", rejected("Command window.set_title not allowed by ACL")),
        ("window.close", rejected("Command window.close not allowed by ACL")),
        ("app.quit", rejected("Command app.quit not allowed by ACL")),
        ("opener.open_path", rejected("Command opener.open_path not allowed by ACL")),
        ("window.title", resolved(TITLE)),
        ("window.is_maximized", resolved(False)),
        ("window.inner_size", None),  # checked apart: depends on the screen
        ("window.scale_factor", resolved(1)),
        ("app.version", resolved("1.0.0")),
        ("app.identifier", resolved("dev.arinvesk.portfolio")),
        ("window.theme", rejected("Command window.theme is not available in this host")),
        ("app_info", rejected("arguments of app_info must be an object")),
        ("app_info", rejected("arguments of app_info must be an object")),
        (7, rejected("command name must be a string")),
    ]


# Links the bridge's click handler must open, and those it must leave alone.
OPENED_BY_CLICK = {"blank": "https://click.example/blank", "ctrl": "https://click.example/ctrl",
                   "shift": "mailto:shift@click.example", "svg": "https://click.example/svg",
                   "fails": "https://launcher-fails.example/click"}
LEFT_ALONE = {"meta": "https://click.example/meta", "alt": "https://click.example/alt",
              "middle": "https://click.example/middle", "ftp": "ftp://click.example/ftp",
              "custom": "portfolio://click/custom", "no-href": None,
              "plain": "https://click.example/plain"}
CANCELLED_BY_PAGE = "https://click.example/cancelled"

# URLs open_url calls hand to the launcher (the failing one included).
OPENED_BY_CALLS = ["https://arinvesk.dev/downloads?file=a%20b", "http://localhost:4000/api/v1/health",
                   "mailto:hello@arinvesk.dev", "tel:+15550100", "https://arinvesk.dev/with-null",
                   "https://launcher-fails.example/"]
NAVIGATED_AWAY = "https://nav.example/away"
WEBSITE = "https://arinvesk.dev/"
IDENTIFIER = "dev.arinvesk.portfolio"

Z85_RUN = re.compile(r"[0-9a-zA-Z.\-:+=^!/*?&<>()\[\]{}@%$#]{20,}")


# The window's Back and Forward, from the keyboard and the mouse's side
# buttons, and the address each step must reach.
HISTORY_STEPS = [(("key", "alt+Left"), "#one"), (("click", "8"), ""),
                 (("key", "alt+Right"), "#one"), (("click", "9"), "#two")]


def step_through_history(listener, window):
    reached = []
    run("xdotool", "mousemove", "--window", window, "200", "200")
    for (how, what), _ in HISTORY_STEPS:
        run("xdotool", "windowfocus", "--sync", window)
        run("xdotool", how, what)
        reached.append(next_report(listener, "history")["hash"])
    return reached


def next_report(listener, event):
    request = listener.next_request(seconds=90)
    check(request["path"] == "/report", f"unexpected request {request}")
    report = json.loads(request["body"])
    check(report.get("event") == event, f"expected the {event} report, got {report}")
    return report


def check_calls(report, launcher):
    check(report["presence"] is True, "the bridge is not present in the page")
    check(report["os"] == "linux", f"bridge os {report['os']}")
    expected = expected_calls(launcher)
    results = report["results"]
    check(len(results) == len(expected), f"{len(results)} results for {len(expected)} calls")
    for (cmd, want), got in zip(expected, results):
        check(got["cmd"] == cmd, f"results out of order: {got}")
        if want is None:
            continue
        seen = {key: got.get(key) for key in want}
        check(seen == want, f"{cmd} {got['args']}: expected {want}, got {got}")
    size = results[[cmd for cmd, _ in expected].index("window.inner_size")]
    check(size["state"] == "resolved" and size["value"]["width"] >= 1 and size["value"]["height"] >= 1,
          f"window.inner_size: {size}")


def check_clicks(report):
    results = report["results"]
    for name in OPENED_BY_CLICK:
        check(results[name] is True, f"link {name}: the handler did not take the click")
    for name in LEFT_ALONE:
        check(results[name] is False, f"link {name}: the handler cancelled a click it must leave")
    check(results["cancelled"] is True, "the page's own cancellation was lost")
    # Only the link whose hand-off failed is announced, with its address and the reason.
    failed = report["failedOpens"]
    check(len(failed) == 1 and failed[0].get("url") == OPENED_BY_CLICK["fails"]
          and isinstance(failed[0].get("message"), str) and failed[0]["message"],
          f"open-failed events {failed}")


def launched(log_path):
    if not os.path.exists(log_path):
        return []
    with open(log_path, encoding="utf-8") as log:
        return [json.loads(line) for line in log if line.strip()]


def main(exe, launcher):
    work = tempfile.mkdtemp(prefix="host-bridge-")
    launch_log = f"{work}/launched"
    host_log = f"{work}/host.log"
    env = {**os.environ, "XDG_DATA_HOME": f"{work}/data", "XDG_CACHE_HOME": f"{work}/cache",
           "BRIDGE_TEST_LAUNCH_LOG": launch_log}
    listener = Listener(4000)
    host = Host(exe, env=env, log_path=host_log)
    try:
        try:
            calls = next_report(listener, "calls")
            clicks = next_report(listener, "clicks")
            unreachable = next_report(listener, "unreachable")
            still_here = next_report(listener, "still-here")
        except TestFailure as failure:
            raise TestFailure(str(failure) + host.log_tail())
        # A user's click on the link that now covers the page.
        window = host.window_id()
        subprocess.run(["xdotool", "mousemove", "--window", window, "200", "200", "click", "1"],
                       check=True)
        history_ready = next_report(listener, "history-ready")
        check(history_ready["hash"] == "#two", f"the probe's history: {history_ready}")
        steps = step_through_history(listener, window)
        # Help > Website, activated as the desktop activates an application's
        # actions: over the session bus.
        run("gdbus", "call", "--session", "--dest", IDENTIFIER, "--object-path",
            "/" + IDENTIFIER.replace(".", "/"), "--method", "org.gtk.Actions.Activate",
            "website", "[]", "{}")
        expected_urls = (OPENED_BY_CALLS + list(OPENED_BY_CLICK.values())
                         + [NAVIGATED_AWAY, WEBSITE])
        wait_for("the launcher to see every URL",
                 lambda: {tuple(args) for args in launched(launch_log)}
                 >= {(url,) for url in expected_urls})
    finally:
        host.stop()
        listener.close()

    check(steps == [want for _, want in HISTORY_STEPS],
          f"Back/Forward reached {steps}, expected {[want for _, want in HISTORY_STEPS]}")
    check_calls(calls, launcher)
    check_clicks(clicks)
    check(unreachable == {"event": "unreachable", "handler": "undefined", "anyHandler": 0,
                          "offered": 0, "afterAsk": "resolved"},
          f"page script reached around the bridge: {unreachable}")
    check(still_here["href"] == "app://localhost/index.html" and still_here["presence"],
          f"the page left its origin: {still_here}")

    records = launched(launch_log)
    for args in records:
        # The address alone: Debian's xdg-open refuses "--" and any option.
        check(len(args) == 1 and not args[0].startswith("-"), f"launcher arguments {args}")
    opened = [args[0] for args in records]
    check(sorted(opened) == sorted(expected_urls), f"launcher saw {opened}")
    for url in list(LEFT_ALONE.values()) + [CANCELLED_BY_PAGE]:
        check(url not in opened, f"{url} was opened")
    for url in opened:
        check("scripted" not in url and "/form" not in url,
              f"a navigation without a user gesture went to the browser: {url}")

    lines = log_lines(host_log)
    check(not drop_lines(lines) and not [line for line in lines if "bridge: dropped" in line],
          f"the host dropped messages the page could not have sent: {lines}")
    for line in lines:
        check("forgedKey" not in line and not Z85_RUN.search(line), f"a key shows in: {line}")
    shutil.rmtree(work, ignore_errors=True)
    print("bridge test passed")


if __name__ == "__main__":
    try:
        main(sys.argv[1], sys.argv[2])
    except TestFailure as failure:
        print(f"FAIL: {failure}", file=sys.stderr)
        sys.exit(1)
