"""WebKitWebDriver drives the host of a test build: a session starts with the
host's --automation, names the product as its browser, and drives the main
window as people see it, on the page origin, with the engine marking the view
as automated, the bridge answering the page with its key and the page in the
engine's sandbox. Ending the session ends the host.

Usage: automation_test.py <host built with HOST_AUTOMATION> <repository root>
       (under a session bus and Xvfb; the demo API is started on port 4000)
"""

import json
import os

from desktop import check, run_test, wait_for, work_folder
from page_user_test import start_api
from webdriver import LONG, call, driver, session_request

# The W3C name of the key that holds an element reference.
ELEMENT = "element-6066-11e4-a52e-4f735466cecf"


def product(root):
    with open(os.path.join(root, "product.json"), encoding="utf-8") as f:
        return json.load(f)


def stat_of(pid):
    """(command name, parent) of a live process, or None."""
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8") as stat:
            text = stat.read()
    except FileNotFoundError:
        return None
    name = text[text.index("(") + 1:text.rindex(")")]
    return name, int(text.rsplit(")", 1)[1].split()[1])


def sandboxed_web_processes(host_pid):
    """The host's web processes that run inside the engine's bubblewrap sandbox."""
    found = []
    for entry in filter(str.isdigit, os.listdir("/proc")):
        own = stat_of(int(entry))
        if own is None or not own[0].startswith("WebKitWebProces"):
            continue
        chain, parent = [], own[1]
        while parent not in (0, 1, host_pid) and stat_of(parent) is not None:
            name, next_parent = stat_of(parent)
            chain.append(name)
            parent = next_parent
        if parent == host_pid and "bwrap" in chain:
            found.append(int(entry))
    return found


def version_parts(version):
    """(major, minor, patch): the driver writes 1.0.0 as "1"."""
    parts = [int(part) for part in version.split(".") if part.isdigit()]
    return tuple(parts + [0] * (3 - len(parts)))


def script(base, session, source, *args):
    status, value = call(base, "POST", f"/session/{session}/execute/sync",
                         {"script": source, "args": list(args)})
    check(status == 200, f"script failed: {value}")
    return value


def alive(pid):
    try:
        with open(f"/proc/{pid}/stat", encoding="utf-8") as stat:
            return stat.read().rsplit(")", 1)[1].split()[0] != "Z"
    except FileNotFoundError:
        return False


def main(exe, root):
    with work_folder("host-automation-") as work:
        api = start_api(root, work)
        try:
            with driver() as base:
                check_session(base, exe, root, work)
        finally:
            api.terminate()
            api.wait()


def check_session(base, exe, root, work):
    profile = os.path.join(work, "profile")
    launch = os.path.join(root, "e2e", "lib", "host-launch")
    status, value = call(base, "POST", "/session", session_request(
        launch, [exe, profile, os.path.join(work, "launches"), "light"]))
    check(status == 200, f"no session: {value}")
    session, capabilities = value["sessionId"], value["capabilities"]
    facts = product(root)
    check(capabilities.get("browserName") == facts["name"]
          and version_parts(capabilities.get("browserVersion", "")) == version_parts(facts["version"]),
          f"the session names another browser: {capabilities}")

    # The main window's page, on the page origin, marked as automated.
    url = call(base, "GET", f"/session/{session}/url")[1]
    check(url.startswith("app://localhost/"), f"the session drives {url}, not the page")
    check(script(base, session, "return navigator.webdriver;") is True,
          "the engine does not mark the view as automated")

    # The bridge answers the page: the dashboard's runtime card shows the
    # host's version, which only app_info gives.
    wait_for("the runtime card with the host's version", lambda: f"v{facts['version']}" in script(
        base, session, "return document.querySelector('main')?.innerText ?? '';"), LONG)

    # A click through the session reaches the page as a user's would.
    found = script(base, session,
                   "return [...document.querySelectorAll('aside nav a')].find(a => a.textContent.includes('Skills'));")
    status, value = call(base, "POST", f"/session/{session}/element/{found[ELEMENT]}/click", {})
    check(status == 200, f"click failed: {value}")
    wait_for("the Skills view", lambda: call(base, "GET", f"/session/{session}/url")[1].endswith("#/skills"))

    with open(os.path.join(profile, "host.pid"), encoding="utf-8") as f:
        pid = int(f.read())
    check(sandboxed_web_processes(pid), "the automated host's page runs outside the engine's sandbox")
    # The driver closes the session's window as it ends it; it answers "no
    # such window" once that window, the host's only one, has gone.
    call(base, "DELETE", f"/session/{session}")
    wait_for("the host to end with its session", lambda: not alive(pid), LONG)
    print("ok: a WebDriver session drives the host's own window and ends it")


if __name__ == "__main__":
    run_test(main)
