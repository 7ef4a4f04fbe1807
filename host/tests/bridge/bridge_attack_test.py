"""Page script against the bridge key, in real WebKitGTK: a host around the
attack fixture page. Each row of the page tampers with built-ins (toJSON,
accessors on Object.prototype, a Proxy as arguments, replaced JSON, String,
Function, Promise, Array, Map, Set and iterator methods, Symbol.toPrimitive),
or reaches the bridge from a same-origin frame, then calls the bridge. The
page then tries every string its hooks saw, and every key-like run inside
one, as the key of a raw post and as a whole raw message.

Passes when the bridge still answers rightly under every attack, the hooks
that must fire did (so the attacks were live), no forged post is answered,
and the host logged each keyed forgery as a key mismatch.

Usage: bridge_attack_test.py <bridge-attack host>   (under xvfb-run)
"""

import json
import os
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "integration"))
from desktop import Host, Listener, TestFailure, check, drop_lines, log_lines, run_test, wait_for  # noqa: E402

APP_INFO = {"version": "1.0.0", "os": "linux", "arch": "x86_64"}
TITLE = "Arin Vesk \u2014 Portfolio"
# Rows whose hooks sit on the path of the page's own arguments: they must see
# those arguments, which shows the tampering was in force during the call.
MUST_FIRE = ("Object.prototype.toJSON value", "Object.prototype.toJSON getter",
             "Array.prototype.toJSON value", "Array.prototype.toJSON getter", "a Proxy as args",
             "same-origin iframe, about:blank", "same-origin iframe, srcdoc")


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
    check(len(results) == 14, f"{len(results)} attack rows reported")
    for row in results:
        name = row["name"]
        check(row["info"] == {"state": "resolved", "value": APP_INFO}, f"{name}: app_info gave {row['info']}")
        if "title" in row:
            check(row["title"] == {"state": "resolved", "value": TITLE}, f"{name}: window.title gave {row['title']}")
            check(row["stream"] == {"state": "rejected", "value": "No streamed data with id 7"},
                  f"{name}: readStream gave {row['stream']}")
        if name in MUST_FIRE:
            check(row["fired"] > 0, f"{name}: the attack's hooks never ran")
        if "ownBridge" in row:
            check(row["ownBridge"] is False, f"{name}: the frame got a bridge of its own")
            check(row["forged"] in ("pending", "no channel"), f"{name}: the frame's forged post gave {row['forged']}")


def main(exe):
    work = tempfile.mkdtemp(prefix="host-bridge-attacks-")
    host_log = f"{work}/host.log"
    env = {**os.environ, "XDG_DATA_HOME": f"{work}/data", "XDG_CACHE_HOME": f"{work}/cache"}
    listener = Listener(4000)
    host = Host(exe, env=env, log_path=host_log)
    try:
        attacks = next_report(listener, "attacks", host)
        forged = next_report(listener, "forged", host)
        # Every forged post, and one per frame whose channel took a post, is
        # dropped; the drops still waiting are told within a second.
        frames_posting = sum(1 for row in attacks["results"] if row.get("forged") == "pending")
        expected = forged["posts"] + frames_posting
        wait_for("every dropped message told in the log",
                 lambda: sum(count for count, _ in drop_lines(log_lines(host_log))) >= expected)
    finally:
        host.stop()
        listener.close()

    check_rows(attacks["results"])
    for name, source in attacks["sources"].items():
        check("[native code]" in source, f"the source of bridge {name} is readable: {source[:200]}")
    check(forged["candidates"] > 0 and forged["posts"] == 2 * forged["candidates"],
          f"forged posts: {forged}")
    check(forged["answered"] == 0, f"{forged['answered']} forged posts were answered: a key leaked")
    check(forged["handlers"] == {"hostBridge": "object", "pageTheme": "undefined"},
          f"message handlers seen by page script: {forged['handlers']}")

    told = drop_lines(log_lines(host_log))
    check(sum(count for count, _ in told) == expected,
          f"the drop lines {told} count other than the {forged['posts']} forged posts"
          f" and {frames_posting} frame posts")
    check(len(told) < expected, f"a line per dropped message: {told}")
    shutil.rmtree(work, ignore_errors=True)
    print(f"bridge attack test passed: {len(attacks['results'])} attacks, "
          f"{forged['candidates']} candidate keys, {forged['posts']} forged posts, none answered")


if __name__ == "__main__":
    run_test(main)
