"""Drops from another application onto the real window: a link or a file
dropped onto the page, or into one of its fields, is refused (no navigation,
no hand-off to the browser, no download), and text dropped into a text field
is inserted as usual.

A small GTK program (drag_source.py) is the other application; xdotool
drags from it with the real pointer, under openbox, and the page is read
through its accessibility tree.

Usage: drop_test.py <host executable>
       (the system Python, under dbus-run-session and xvfb-run)
"""

import os
import subprocess
import sys
import threading

from accessible import application_of, nodes
from desktop import Host, WindowManager, check, run, run_test, wait_for, work_folder
from page_user_test import shows_fields

import pyatspi

SOURCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "drag_source.py")
HEADING = ("heading",)
FIELD = ("entry", "text", "section")


def box_of(host, roles, name):
    """The screen box (x, y, width, height) of the first accessible with one
    of `roles` that is named or reads `name`."""
    app = wait_for("the host in the accessibility tree", lambda: application_of(host.process.pid))

    def find():
        for node, role_name, node_name, text in nodes(app):
            if role_name in roles and name in (node_name, text.strip()):
                box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
                if box.width > 0 and box.height > 0:
                    return (box.x, box.y, box.width, box.height)
        return None
    return wait_for(f"the {' or '.join(roles)} {name!r}", find)


def centre(box):
    x, y, width, height = box
    return (x + width // 2, y + height // 2)


def centre_of(host, roles, name):
    return centre(box_of(host, roles, name))


def move_pointer(start, to):
    """Moves the held pointer in small steps from `start` to `to`."""
    for step in range(1, 11):
        x = start[0] + (to[0] - start[0]) * step // 10
        y = start[1] + (to[1] - start[1]) * step // 10
        run("xdotool", "mousemove", str(x), str(y))


class DragSource:
    """The other application, with every line it has printed so far."""

    def __init__(self, kind):
        self.process = subprocess.Popen(["/usr/bin/python3", SOURCE, kind], stdout=subprocess.PIPE,
                                        text=True)
        self.lines = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            self.lines.append(line.strip())

    def last(self, prefix):
        said = [line for line in self.lines if line.startswith(prefix)]
        return said[-1] if said else None

    def stop(self):
        self.process.kill()
        self.process.wait()


def drag(kind, to, into=None):
    """Drags one `kind` item from another application and drops it at the
    point `to`; returns how the source saw the drag end.

    With `into`, the box of a field that should take the drop, the pointer
    comes to the field from just outside its left edge, and the button is
    let go only once the source has the window's answer that it would copy
    there. The window answers each position of the pointer after a round
    trip to the web process; let go before that answer, and the drop is
    judged on the answer for an earlier position, outside the field."""
    source = DragSource(kind)
    try:
        wait_for("the drag source to start", lambda: source.last("ready"))
        # xdotool's search fails until the window is mapped.
        window = wait_for("the drag source's window", lambda: subprocess.run(
            ["xdotool", "search", "--onlyvisible", "--name", "^drag source$"],
            capture_output=True, text=True).stdout.split()[:1])[0]
        run("xdotool", "windowmove", "--sync", window, "0", "0")
        run("xdotool", "windowactivate", "--sync", window)
        shape = dict(line.split("=") for line in run(
            "xdotool", "getwindowgeometry", "--shell", window).split())
        start = (int(shape["X"]) + int(shape["WIDTH"]) // 2, int(shape["Y"]) + int(shape["HEIGHT"]) // 2)
        run("xdotool", "mousemove", str(start[0]), str(start[1]), "mousedown", "1")
        # Small steps first, past the drag threshold, then on to the target.
        if into:
            beside = (into[0] - 12, to[1])
            move_pointer(start, beside)
            move_pointer(beside, to)
            # The way to `beside` crosses the sidebar and the card's margin,
            # no field, and every position after it that enters the field
            # stays inside it, so a copy answer is the field's.
            wait_for("the window to take the drag over the field",
                     lambda: source.last("action") == "action copy")
        else:
            move_pointer(start, to)
        run("xdotool", "mousemove", str(to[0]), str(to[1]))
        run("xdotool", "mouseup", "1")
        return wait_for("the drag to end", lambda: source.last("drag-end"))
    finally:
        source.stop()


def main(exe):
    with work_folder("host-drop-") as work, WindowManager():
        browser_log = f"{work}/browser.log"
        browser = f"{work}/browser"
        with open(browser, "w", encoding="utf-8") as script:
            script.write(f'#!/bin/sh\necho "$@" >> {browser_log}\n')
        os.chmod(browser, 0o755)
        env = {**os.environ, "XDG_DATA_HOME": f"{work}/data", "XDG_CACHE_HOME": f"{work}/cache",
               "XDG_STATE_HOME": f"{work}/state", "BROWSER": browser}
        host = Host(exe, env=env, log_path=f"{work}/host.log")
        try:
            window_id = host.window_id()
            run("xdotool", "windowactivate", "--sync", window_id)
            link = centre_of(host, ("link",), "Contact")
            run("xdotool", "mousemove", str(link[0]), str(link[1]), "click", "1")
            heading = centre_of(host, HEADING, "Contact")
            message_box = box_of(host, FIELD, "Message")
            message = centre(message_box)
            for kind in ["link", "file"]:
                ended = drag(kind, heading)
                check(ended == "drag-end refused", f"a {kind} dropped onto the page: {ended}")
            check(centre_of(host, HEADING, "Contact") == heading, "the page moved after the drops")
            ended = drag("text", message, into=message_box)
            check(ended == "drag-end ok", f"text dropped into the message field: {ended}")
            shows_fields(host, ["dropped words"])
            # A link is no text to type, even over a field.
            ended = drag("link", message)
            check(ended == "drag-end refused", f"a link dropped into the message field: {ended}")
            shows_fields(host, ["dropped words"])
            check(not os.path.exists(browser_log), f"handed to the browser: {open(browser_log).read()}"
                  if os.path.exists(browser_log) else "")
            downloads = f"{work}/Downloads"
            check(not os.path.exists(downloads) or not os.listdir(downloads), "something was downloaded")
            with open(f"{work}/host.log", encoding="utf-8", errors="replace") as log:
                said = [line for line in log if line.startswith("navigation")]
            check(not said, f"the host said: {said}")
        finally:
            host.stop()
    print("ok: links and files dropped onto the page are refused; text drops into a field")


if __name__ == "__main__":
    sys.exit(run_test(main))
