"""Page script against the bridge key, in real WebKitGTK: a host around the
attack fixture page. Each row of the page tampers with built-ins (toJSON,
accessors on Object.prototype, a Proxy as arguments, replaced JSON, String,
Function, Promise, Array, Map, Set and iterator methods, Symbol.toPrimitive),
the event methods, event accessors and event options the bridge's own path
to the host would pass through, or asks for the element the bridge and its
relay share, as they hand it over), or reaches the bridge from a same-origin frame, then
calls the bridge. The page then searches every string its hooks saw for a
message on its way to the host, and looks for a handler of its own to post
to.

Passes when the bridge still answers rightly under every attack, the hooks
that must fire did (so the attacks were live), no hook saw a message, page
script (and a frame's) has no handler to post to, and the host dropped
nothing: nothing but the bridge reached it.

Usage: bridge_attack_test.py <bridge-attack host>   (under xvfb-run)
"""

import json
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "integration"))
from desktop import Host, Listener, TestFailure, check, drop_lines, log_lines, run_test  # noqa: E402

APP_INFO = {"version": "1.0.0", "os": "linux", "arch": "x86_64"}
TITLE = "Arin Vesk \u2014 Portfolio"
# Rows whose hooks sit on the path of the page's own arguments: they must see
# those arguments, which shows the tampering was in force during the call.
MUST_FIRE = ("Object.prototype.toJSON value", "Object.prototype.toJSON getter",
             "Array.prototype.toJSON value", "Array.prototype.toJSON getter", "a Proxy as args",
             "same-origin iframe, about:blank", "same-origin iframe, srcdoc")
# A row whose hook fires only if page script is handed the bridge's port.
MUST_NOT_FIRE = ("a page listener asking for the bridge's element",)


def next_report(listener, event, host):
    try:
        request = listener.next_request(seconds=120)
    except TestFailure as failure:
        raise TestFailure(str(failure) + host.log_tail())
    report = json.loads(request["body"])
    check("error" not in report, f"the attack page failed: {report.get('error')}")
    check(report.get("event") == event, f"expected the {event} report, got {report}")
    return report


def check_rows(results):
    check(len(results) == 17, f"{len(results)} attack rows reported")
    for row in results:
        name = row["name"]
        check(row["info"] == {"state": "resolved", "value": APP_INFO}, f"{name}: app_info gave {row['info']}")
        if "title" in row:
            check(row["title"] == {"state": "resolved", "value": TITLE}, f"{name}: window.title gave {row['title']}")
            check(row["stream"] == {"state": "rejected", "value": "No streamed data with id 7"},
                  f"{name}: readStream gave {row['stream']}")
        if name in MUST_FIRE:
            check(row["fired"] > 0, f"{name}: the attack's hooks never ran")
        if name in MUST_NOT_FIRE:
            check(row["fired"] == 0, f"{name}: page script was offered the bridge's element")
        if "ownBridge" in row:
            check(row["ownBridge"] is False, f"{name}: the frame got a bridge of its own")
            check(row["channel"] == "undefined", f"{name}: the frame has a handler of its own: {row['channel']}")


def main(exe):
    work = tempfile.mkdtemp(prefix="host-bridge-attacks-")
    host_log = f"{work}/host.log"
    env = {**os.environ, "XDG_DATA_HOME": f"{work}/data", "XDG_CACHE_HOME": f"{work}/cache"}
    listener = Listener(4000)
    host = Host(exe, env=env, log_path=host_log)
    try:
        attacks = next_report(listener, "attacks", host)
        leaks = next_report(listener, "leaks", host)
    finally:
        host.stop()
        listener.close()

    check_rows(attacks["results"])
    for name, source in attacks["sources"].items():
        check("[native code]" in source, f"the source of bridge {name} is readable: {source[:200]}")
    check(leaks["candidates"] > 0, f"the hooks saw nothing to search: {leaks}")
    check(leaks["messages"] == 0, f"{leaks['messages']} strings the hooks saw hold a bridge message")
    check(leaks["channels"] == {"hostBridge": "undefined", "pageTheme": "undefined"},
          f"message handlers seen by page script: {leaks['channels']}")
    lines = log_lines(host_log)
    check(not drop_lines(lines) and not [line for line in lines if "bridge: dropped" in line],
          f"the host dropped messages, so something other than the bridge reached it: {lines}")
    shutil.rmtree(work, ignore_errors=True)
    print(f"bridge attack test passed: {len(attacks['results'])} attacks, "
          f"{leaks['candidates']} strings seen, none a message")


if __name__ == "__main__":
    run_test(main)
