"""Outside addresses reach the user's browser through the real xdg-open.

A host built with the default launcher (/usr/bin/xdg-open) runs with a private
HOME, XDG_DATA_HOME and XDG_CONFIG_HOME. Those hold a .desktop file for a
recording "browser" and a mimeapps.list that makes it the handler of
x-scheme-handler/http, https, mailto and tel, so xdg-open hands every address
to the recorder. The opener-probe page calls open_url with one address of
each kind; then this test clicks, with the mouse, one target=_blank link of
each kind. Each address must arrive unchanged, as the recorder's only
argument.

Usage: real_opener_test.py <opener-probe host>   (under xvfb-run)
"""

import json
import os
import shutil
import sys
import tempfile
import textwrap

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "integration"))
from desktop import Host, Listener, check, run, run_test, wait_for, window_geometry  # noqa: E402

KINDS = ("http", "https", "mailto", "tel")
LINK_BAND = 100  # px: the probe page's links are bands this high, from the top
# Variables through which xdg-open would pick a desktop's own opener or a
# browser of its choice instead of the mimeapps.list default.
DESKTOP_VARIABLES = ("XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION",
                     "GNOME_DESKTOP_SESSION_ID", "MATE_DESKTOP_SESSION_ID",
                     "LXQT_SESSION_CONFIG", "DESKTOP", "BROWSER", "XDG_DATA_DIRS",
                     "XDG_CONFIG_DIRS", "DBUS_SESSION_BUS_ADDRESS")

RECORDER = """\
#!/usr/bin/python3
import json, os, sys
with open(os.environ["RECORDING_BROWSER_LOG"], "a", encoding="utf-8") as log:
    log.write(json.dumps(sys.argv[1:]) + "\\n")
"""


def register_recording_browser(work):
    """The private XDG folders with the recorder as the default browser."""
    home, data, config = f"{work}/home", f"{work}/data", f"{work}/config"
    for folder in (home, f"{data}/applications", config):
        os.makedirs(folder)
    recorder = f"{work}/recording-browser"
    with open(recorder, "w", encoding="utf-8") as script:
        script.write(RECORDER)
    os.chmod(recorder, 0o755)
    mime_types = [f"x-scheme-handler/{kind}" for kind in KINDS]
    with open(f"{data}/applications/recording-browser.desktop", "w", encoding="utf-8") as entry:
        entry.write(textwrap.dedent(f"""\
            [Desktop Entry]
            Type=Application
            Name=Recording Browser
            Exec={recorder} %u
            MimeType={';'.join(mime_types)};
            """))
    with open(f"{config}/mimeapps.list", "w", encoding="utf-8") as defaults:
        defaults.write("[Default Applications]\n")
        defaults.writelines(f"{mime}=recording-browser.desktop\n" for mime in mime_types)
    env = {name: value for name, value in os.environ.items() if name not in DESKTOP_VARIABLES}
    return {**env, "HOME": home, "XDG_DATA_HOME": data, "XDG_CONFIG_HOME": config,
            "XDG_CACHE_HOME": f"{work}/cache", "RECORDING_BROWSER_LOG": f"{work}/browser.log"}


def recorded(env):
    path = env["RECORDING_BROWSER_LOG"]
    if not os.path.exists(path):
        return []
    with open(path, encoding="utf-8") as log:
        return [json.loads(line) for line in log if line.strip()]


def kinds_of(urls):
    return {url.split(":", 1)[0] for url in urls}


def main(exe):
    work = tempfile.mkdtemp(prefix="host-real-opener-")
    env = register_recording_browser(work)
    listener = Listener(4000)
    host = Host(exe, env=env, log_path=f"{work}/host.log")
    try:
        request = listener.next_request(seconds=90)
        report = json.loads(request["body"])
        check(report.get("event") == "ready", f"unexpected report {report}" + host.log_tail())
        called = [result["url"] for result in report["results"]]
        clicked = report["clicked"]
        check(kinds_of(called) == kinds_of(clicked) == set(KINDS),
              f"the probe does not cover every kind: {called} {clicked}")
        for result in report["results"]:
            check(result["state"] == "resolved" and result["value"] is None,
                  f"open_url of {result['url']}: {result}" + host.log_tail())
        wait_for("the browser to receive every open_url address",
                 lambda: len(recorded(env)) >= len(called))

        window_id = host.window_id()
        _, _, width, _ = window_geometry(window_id)
        for index, url in enumerate(clicked):
            run("xdotool", "mousemove", "--window", window_id, str(width // 2),
                str(LINK_BAND * index + LINK_BAND // 2), "click", "1")
            wait_for(f"the browser to receive {url}",
                     lambda: [url] in recorded(env))
    finally:
        host.stop()
        listener.close()

    records = recorded(env)
    check(records == [[url] for url in called + clicked],
          f"the browser received {records}, expected each address alone and unchanged")
    shutil.rmtree(work, ignore_errors=True)
    print("real opener test passed")


if __name__ == "__main__":
    run_test(main)
