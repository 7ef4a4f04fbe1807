"""Remembered downloads in the real page, read as assistive technology reads
it: the host starts with one release verified on disk and one left half
downloaded; the Applications view shows "Verified ✓" with "Show in folder"
for the first and "Resume · 50%" for the second in the window's AT-SPI tree.
Pressing Resume through AT-SPI finishes the file from its kept half, and the
row then reads "Verified ✓" too.

Usage: downloads_ui_test.py <host built with the localhost:4000 API base> <repository root>
       (system Python with pyatspi, under a session bus and Xvfb)
"""

import hashlib
import json
import os
import time
import urllib.request

from accessible import application_of, nodes
from desktop import Host, WindowManager, check, run_test, wait_for, work_folder
from page_user_test import open_view, settled, start_api

API = "http://localhost:4000"
IDENTIFIER = "dev.arinvesk.portfolio"


def release_files():
    """(url, name, bytes) of every release file, as the page addresses them."""
    with urllib.request.urlopen(f"{API}/api/v1/releases?pageSize=100", timeout=10) as reply:
        items = json.load(reply)["items"]
    found = []
    for item in items:
        if not item.get("file") or not item.get("downloadUrl"):
            continue
        url = item["downloadUrl"]
        url = url if url.startswith("http") else API + url
        with urllib.request.urlopen(url, timeout=30) as reply:
            data = reply.read()
        found.append((url, item["file"]["name"], data))
    return found


def record(url, data, state, path, size, total=None):
    return {"url": url, "sha256": hashlib.sha256(data).hexdigest(), "state": state, "path": path,
            "bytes": size, "total": total, "time": int(time.time())}


def downloads_home(work):
    """A home for the host under work, with its Downloads folder and the state
    folder that keeps its download records: (environment, Downloads, state)."""
    home = f"{work}/home"
    folder = f"{home}/Downloads"
    state = f"{home}/state/{IDENTIFIER}"
    os.makedirs(folder)
    os.makedirs(state)
    env = {**os.environ, "HOME": home, "XDG_CONFIG_HOME": f"{home}/config", "XDG_DATA_HOME": f"{home}/data",
           "XDG_CACHE_HOME": f"{home}/cache", "XDG_STATE_HOME": f"{home}/state"}
    return env, folder, state


def remember_downloads(folder, state, done, half):
    """Leaves the release file `done` verified in the Downloads folder and the
    first half of `half` as its part file, both in the host's records; each is
    (url, name, bytes). Returns the size of the kept half."""
    (done_url, done_name, done_data), (half_url, half_name, half_data) = done, half
    with open(f"{folder}/{done_name}", "wb") as out:
        out.write(done_data)
    kept = len(half_data) // 2
    with open(f"{folder}/{half_name}.part", "wb") as out:
        out.write(half_data[:kept])
    with open(f"{state}/downloads.json", "w", encoding="utf-8") as out:
        json.dump({"downloads": [
            record(done_url, done_data, "verified", f"{folder}/{done_name}", len(done_data)),
            record(half_url, half_data, "interrupted", f"{folder}/{half_name}.part", kept, len(half_data)),
        ]}, out)
    return kept


def buttons(tree, prefix):
    return [node for node, role, name, _ in tree if role == "push button" and name.startswith(prefix)]


def texts_with(tree, part):
    return [text for _, _, _, text in tree if part in text]


def main(exe, root):
    with work_folder("host-downloads-ui-") as work:
        check_in(exe, root, work)


def check_in(exe, root, work):
    env, folder, state = downloads_home(work)
    api = start_api(root, work)
    try:
        files = release_files()
        check(len(files) >= 2, f"the demo API has {len(files)} release files")
        (_, done_name, _), (_, half_name, half_data) = files[0], files[1]
        half = remember_downloads(folder, state, files[0], files[1])

        with WindowManager():
            host = Host(exe, env=env, log_path=f"{work}/host.log")
            try:
                window_id = host.window_id()
                settled(window_id, work)
                open_view(window_id, work, "Applications")
                app = wait_for("the host in the accessibility tree", lambda: application_of(host.process.pid))

                def remembered():
                    tree = nodes(app)
                    resume = buttons(tree, "Resume")
                    verified = texts_with(tree, "Verified ✓")
                    return (tree, resume) if resume and verified else None
                tree, resume = wait_for("the remembered downloads in the page", remembered)
                names = [button.name for button in resume]
                check(names == ["Resume · 50%"], f"the Resume buttons read {names}")
                check(len(buttons(tree, "Show in folder")) == len(texts_with(tree, "Verified ✓")) >= 1,
                      "a verified row without its Show in folder button")

                resume[0].queryAction().doAction(0)

                def finished():
                    tree = nodes(app)
                    return not buttons(tree, "Resume") and len(texts_with(tree, "Verified ✓")) >= 2
                wait_for("the resumed download to be verified", finished, seconds=120)
            finally:
                host.stop()
    finally:
        api.terminate()
        api.wait()
    with open(f"{folder}/{half_name}", "rb") as kept:
        check(kept.read() == half_data, "the resumed file does not hold the release's bytes")
    check(not os.path.exists(f"{folder}/{half_name}.part"), "the part file stayed")
    print(f"ok: {done_name} read as verified; {half_name} resumed from {half} bytes and verified")


if __name__ == "__main__":
    run_test(main)
