"""Desktop notifications of downloads, through GLib's real notification path
on the session bus: a download that ends while the window is active sends
nothing; one that ends while it is minimized sends "<label> is verified"
with a "Show in folder" button, and pressing that button (the server's
ActionInvoked) makes the host ask the file manager to show the file; a
failure sends the failure text. A small server on the test's private session
bus stands in for the desktop's notification daemon and file manager and
records what it is asked.

Usage: notification_test.py <download-driver host> <demo API folder>
       (system Python with GObject introspection, under a private session
       bus, Xvfb and a loopback of its own)
"""

import hashlib
import os
import threading
import urllib.parse

from gi.repository import Gio, GLib

from desktop import WindowManager, check, run, run_test, wait_for, work_folder
from resume_test import API, Session, fetch, rejected, resolved, start_demo_api

INTERFACES = """
<node>
  <interface name="org.freedesktop.Notifications">
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/><arg type="s" direction="out"/>
    </method>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  </interface>
  <interface name="org.freedesktop.FileManager1">
    <method name="ShowItems"><arg type="as" direction="in"/><arg type="s" direction="in"/></method>
  </interface>
</node>
"""


class Desktop:
    """The notification daemon and file manager of the test's session bus."""

    def __init__(self):
        self.notices = []
        self.shown = []
        self.lock = threading.Lock()
        self.context = GLib.MainContext.new()
        self.loop = GLib.MainLoop.new(self.context, False)
        ready = threading.Event()
        threading.Thread(target=self.serve, args=(ready,), daemon=True).start()
        check(ready.wait(30), "the stand-in desktop did not start")

    def serve(self, ready):
        self.context.push_thread_default()
        self.bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
        info = Gio.DBusNodeInfo.new_for_xml(INTERFACES)
        for interface, path in ((info.interfaces[0], "/org/freedesktop/Notifications"),
                                (info.interfaces[1], "/org/freedesktop/FileManager1")):
            self.bus.register_object(path, interface, self.on_call, None, None)
        for name in ("org.freedesktop.Notifications", "org.freedesktop.FileManager1"):
            self.bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                               "RequestName", GLib.Variant("(su)", (name, 4)), None,
                               Gio.DBusCallFlags.NONE, -1, None)
        ready.set()
        self.loop.run()

    def on_call(self, bus, sender, path, interface, method, params, invocation):
        args = params.unpack()
        if method == "Notify":
            with self.lock:
                self.notices.append({"summary": args[3], "body": args[4], "actions": args[5],
                                     "sender": sender})
                notice_id = len(self.notices)
            invocation.return_value(GLib.Variant("(u)", (notice_id,)))
        elif method == "ShowItems":
            with self.lock:
                self.shown.extend(args[0])
            invocation.return_value(None)
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["actions", "body"],)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("stand-in", "test", "1", "1.2")))
        else:
            invocation.return_value(None)

    def press(self, notice_id, action):
        """The user presses a notice's button: the daemon tells its sender."""
        sender = self.notices[notice_id - 1]["sender"]
        # GDBus connections may be used from any thread.
        self.bus.emit_signal(sender, "/org/freedesktop/Notifications", "org.freedesktop.Notifications",
                             "ActionInvoked", GLib.Variant("(us)", (notice_id, action)))

    def copy(self):
        with self.lock:
            return list(self.notices), list(self.shown)

    def close(self):
        self.loop.quit()


def main(exe, demo_api):
    with work_folder("host-notify-") as work, WindowManager():
        check_in(exe, demo_api, work)


def check_in(exe, demo_api, work):
    home = f"{work}/home"
    folder = f"{home}/Downloads"
    env = {**os.environ, "HOME": home, "XDG_DATA_HOME": f"{home}/data", "XDG_CACHE_HOME": f"{home}/cache",
           "XDG_STATE_HOME": f"{home}/state"}
    desktop = Desktop()
    api = start_demo_api(demo_api, work)
    session = None
    try:
        releases = f"{API}/files/releases"
        first, second = "quay-3.1.0-chromeos.zip", "ledgerline-1.8.0-setup.exe"
        digests = {name: hashlib.sha256(fetch(f"{releases}/{name}")).hexdigest() for name in (first, second)}
        session = Session(exe, env, work, "host")
        driver = session.driver

        # Active window: no notice.
        run("xdotool", "windowactivate", "--sync", session.window)
        wait_for("the window to be active", lambda: run("xdotool", "getactivewindow").strip()
                 == str(int(session.window, 0)))
        resolved(driver.invoke("download.start", {"url": f"{releases}/{first}", "sha256": digests[first],
                                                  "label": "Quay 3.1.0"}), "while active")

        # Minimized: a notice for each ending, in order.
        run("xdotool", "windowminimize", "--sync", session.window)
        done = resolved(driver.invoke("download.start", {"url": f"{releases}/{second}",
                                                         "sha256": digests[second],
                                                         "label": "Ledgerline 1.8.0"}), "minimized")
        rejected(driver.invoke("download.start", {"url": f"{releases}/none.zip", "sha256": "0" * 64,
                                                  "label": "Nothing 0.1"}),
                 "missing file", "Download failed: HTTP status 404")
        notices, _ = wait_for("two notices", lambda: (lambda c: c if len(c[0]) >= 2 else None)(desktop.copy()))
        verified, failed = notices[0], notices[1]
        check(verified["summary"] == "Ledgerline 1.8.0 is verified" and verified["body"] == done["path"],
              f"the first notice: {verified} (nothing may come for the download while active)")
        check("Show in folder" in verified["actions"], f"no Show in folder button: {verified['actions']}")
        check(failed["summary"] == "Nothing 0.1" and failed["body"] == "Download failed: HTTP status 404",
              f"the failure notice: {failed}")

        # Its button: the file manager is asked to show the verified file.
        actions = verified["actions"]
        key = actions[actions.index("Show in folder") - 1]
        desktop.press(1, key)
        expected = "file://" + urllib.parse.quote(done["path"])
        shown = wait_for("the file manager call", lambda: desktop.copy()[1])
        check(shown == [expected], f"the file manager was asked for {shown}, not {expected}")
        check(done["path"] == f"{folder}/{second}", f"kept at {done['path']}")
        session.close()
        session = None
    finally:
        if session:
            session.kill()
        api.terminate()
        api.wait()
        desktop.close()
    print("ok: no notice while active; verified and failed notices while minimized; Show in folder reached the file manager")


if __name__ == "__main__":
    run_test(main)
