"""download.start and download.cancel in real WebKitGTK, against the demo API.

A host built around the download-probe page runs the plan this test serves:
real release files from the demo API (with its fault switch for a connection
dropped before any byte and a slow file), wrong digests, refused addresses and the name
cleaning table, several at once. HOME and the download folder are private.
Afterwards the folder must hold exactly the verified files, byte for byte,
none executable and no ".part" left. The folder exists beforehand only to
hold a file whose name is taken; its creation is covered by the core tests.

Usage: download_test.py <download-probe host> <demo API folder>
       (under xvfb-run, on a loopback of its own)
"""

import hashlib
import json
import os
import shutil
import stat
import subprocess
import sys
import tempfile
import urllib.request

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "integration"))
from desktop import Host, Listener, check, run_test, wait_for  # noqa: E402

API_PORT = 4010
API = f"http://localhost:{API_PORT}"
RELEASES = f"{API}/files/releases"
WRONG = "f" * 64


def fetch(url, data=None, method=None):
    request = urllib.request.Request(url, data=data, method=method)
    with urllib.request.urlopen(request, timeout=30) as response:
        return response.read()


def start_demo_api(folder, work):
    api = subprocess.Popen(
        ["node", folder, "--port", str(API_PORT), "--faults", "--messages-file", f"{work}/messages"],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def healthy():
        try:
            return fetch(f"{API}/health")
        except OSError:
            return None
    wait_for("the demo API", healthy)
    return api


def release_files():
    """name -> (bytes, sha256) of every release file the demo API serves."""
    items = json.loads(fetch(f"{API}/api/v1/releases?pageSize=100"))["items"]
    files = {}
    for item in items:
        if not item.get("file"):
            continue
        name = item["file"]["name"]
        data = fetch(f"{RELEASES}/{name}")
        check(hashlib.sha256(data).hexdigest() == item["file"]["checksumSha256"],
              f"the demo API's digest of {name} is wrong")
        files[name] = (data, item["file"]["checksumSha256"])
    return files


def make_plan(files):
    def args(name, **extra):
        return {"url": f"{RELEASES}/{name}", "sha256": files[name][1], **extra}

    small = "quay-3.1.0-chromeos.zip"
    names = [("dotdot", "../x"), ("slash", "a/b"), ("hidden", ".hidden"),
             ("control", "ctl\u0001\u001f\u007f\u0085name.zip"), ("long", "n" * 300),
             ("empty", ""), ("existing", "existing.zip")]
    return {
        "sequential": [
            {"name": "real", "args": args("ledgerline-1.8.0-setup.exe",
                                          size=len(files["ledgerline-1.8.0-setup.exe"][0]),
                                          sha256=files["ledgerline-1.8.0-setup.exe"][1].upper())},
            {"name": "mismatch", "args": args("tidepool-2.4.0.apk", sha256=WRONG)},
            {"name": "dropped", "args": args("ledgerline-1.8.0.dmg")},
            {"name": "notFound", "args": {"url": f"{RELEASES}/none.zip", "sha256": WRONG}},
            {"name": "tooLarge", "args": args("quay-3.1.0-linux.tar.gz", size=100)},
            {"name": "file", "args": {"url": "file:///etc/passwd", "sha256": WRONG}},
            {"name": "ftp", "args": {"url": "ftp://localhost/a.zip", "sha256": WRONG}},
            {"name": "plainHttp", "args": {"url": "http://example.org/a.zip", "sha256": WRONG}},
            {"name": "badDigest", "args": args(small, sha256="abc")},
        ],
        # Distinct addresses (the API ignores the query), so they may run at once.
        "concurrent": [{"name": case, "args": {**args(small), "url": f"{RELEASES}/{small}?{case}",
                                               "name": name}}
                       for case, name in names],
        "slow": args("fieldnotes-0.9.2.apk"),
    }


def resolved_path(result, folder, name):
    check(result["state"] == "resolved", f"{name}: {result}")
    return result["value"]["path"]


def main(exe, demo_api):
    work = tempfile.mkdtemp(prefix="host-downloads-")
    home = f"{work}/home"
    folder = f"{home}/Fetched files/here"
    os.makedirs(f"{home}/config")
    with open(f"{home}/config/user-dirs.dirs", "w", encoding="utf-8") as dirs:
        dirs.write('XDG_DOWNLOAD_DIR="$HOME/Fetched files/here"\n')
    env = {**os.environ, "HOME": home, "XDG_CONFIG_HOME": f"{home}/config",
           "XDG_DATA_HOME": f"{home}/data", "XDG_CACHE_HOME": f"{home}/cache"}

    api = start_demo_api(demo_api, work)
    listener = host = None
    try:
        files = release_files()
        fetch(f"{API}/__demo/faults", method="POST", data=json.dumps([
            {"path": "/files/releases/ledgerline-1.8.0.dmg", "drop": True},
            {"path": "/files/releases/fieldnotes-0.9.2.apk", "bytesPerSecond": 2_000},
        ]).encode())
        plan = make_plan(files)
        listener = Listener(4000, answers={"/plan": plan})
        # A file already there under one of the suggested names.
        os.makedirs(folder)
        with open(f"{folder}/existing.zip", "wb") as existing:
            existing.write(b"not to be replaced")
        host = Host(exe, env=env, log_path=f"{work}/host.log")
        request = listener.next_request(seconds=90)
        while request["path"] == "/plan":
            request = listener.next_request(seconds=180)
        check(request["path"] == "/report", f"unexpected request {request}")
        report = json.loads(request["body"])
        check(report["event"] == "results", f"the probe failed: {report}" + host.log_tail())
    finally:
        if host:
            host.stop()
        if listener:
            listener.close()
        api.terminate()
        api.wait()

    results, progress = report["results"], report["progress"]
    small_data, small_digest = files["quay-3.1.0-chromeos.zip"]

    # A real file arrives with its bytes and digest, under the address's name.
    real_data, real_digest = files["ledgerline-1.8.0-setup.exe"]
    real = results["real"]
    check(real == {"state": "resolved", "value": {
        "path": f"{folder}/ledgerline-1.8.0-setup.exe", "bytes": len(real_data), "sha256": real_digest}},
        f"real: {real}")
    real_events = progress[f"{RELEASES}/ledgerline-1.8.0-setup.exe"]
    check(real_events[-1] == {"url": f"{RELEASES}/ledgerline-1.8.0-setup.exe",
                              "received": len(real_data), "total": len(real_data),
                              "reconnecting": False},
          f"the final progress event of the real file: {real_events[-1:]}")

    def rejected(name, text):
        check(results[name] == {"state": "rejected", "value": text}, f"{name}: {results[name]}")

    rejected("mismatch", f"Checksum mismatch for tidepool-2.4.0.apk: expected {WRONG}, got "
             + files["tidepool-2.4.0.apk"][1])
    check(results["dropped"]["state"] == "rejected"
          and results["dropped"]["value"].startswith("Download failed: "), f"dropped: {results['dropped']}")
    rejected("notFound", "Download failed: HTTP status 404")
    rejected("tooLarge", "Download failed: the file is larger than the expected 100 bytes")
    rejected("file", "Not allowed to download file:///etc/passwd")
    rejected("ftp", "Not allowed to download ftp://localhost/a.zip")
    rejected("plainHttp", "Not allowed to download http://example.org/a.zip")
    rejected("badDigest", "invalid SHA-256 digest")

    # The slow file: refused twice, at least three events, then cancelled.
    rejected("slowTwice", "Download failed: already downloading")
    check(results["slowEventsBeforeCancel"]["value"] >= 3, f"slow: {results['slowEventsBeforeCancel']}")
    rejected("slow", "Download cancelled")
    check(results["cancel"]["state"] == "resolved" and results["cancelIdle"]["state"] == "resolved",
          f"cancel: {results['cancel']}, {results['cancelIdle']}")
    slow_events = progress[plan["slow"]["url"]]
    received = [event["received"] for event in slow_events]
    check(received == sorted(received) and received[-1] < len(files["fieldnotes-0.9.2.apk"][0]),
          f"slow progress: {received}")
    check(all(event["total"] == len(files["fieldnotes-0.9.2.apk"][0]) for event in slow_events),
          f"slow totals: {slow_events}")

    # The name table, all downloaded at once.
    expected_names = {"dotdot": "_x", "slash": "a_b", "hidden": "hidden", "control": "ctlname.zip",
                      "long": "n" * 200, "empty": "download", "existing": "existing (1).zip"}
    for case, name in expected_names.items():
        path = resolved_path(results[case], folder, case)
        check(path == f"{folder}/{name}", f"{case}: {path}")

    # Exactly the verified files are left, byte for byte, none executable.
    on_disk = sorted(os.listdir(folder))
    wanted = sorted(["ledgerline-1.8.0-setup.exe", "existing.zip", *expected_names.values()])
    check(on_disk == wanted, f"the download folder holds {on_disk}")
    for name in on_disk:
        path = f"{folder}/{name}"
        check(not os.stat(path).st_mode & (stat.S_IXUSR | stat.S_IXGRP | stat.S_IXOTH),
              f"{name} is executable")
        with open(path, "rb") as kept:
            data = kept.read()
        want = {"ledgerline-1.8.0-setup.exe": real_data, "existing.zip": b"not to be replaced"}.get(name, small_data)
        check(data == want, f"{name} does not hold the expected bytes")
    check(hashlib.sha256(small_data).hexdigest() == small_digest, "digest of the small file")
    shutil.rmtree(work, ignore_errors=True)
    print(f"download test passed: dropped: {results['dropped']['value']}; "
          f"{len(slow_events)} progress events of the slow file, {len(real_events)} of the real one; "
          f"folder: {on_disk}")


if __name__ == "__main__":
    run_test(main)
