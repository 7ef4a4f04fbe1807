"""The application's name on the session bus, against programs that misuse
it, in the real host on a private session bus:

- a program that owns the name first and never answers: a launch gives up
  on it after 5 s and starts on its own, saying why on stderr;
- a program that activates Help > Website 21 times at once: the browser is
  asked a few times, not 21.

The host is the bridge-probe host, whose URL launcher records every address.

Usage: session_bus_test.py <bridge-probe host> <fake launcher>
       (the system Python with gi, under dbus-run-session and xvfb-run)
"""

import os
import sys

from gi.repository import Gio, GLib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "integration"))
from bridge_test import IDENTIFIER, WEBSITE, launched  # noqa: E402
from desktop import Host, Listener, check, log_lines, run_test, wait_for, work_folder  # noqa: E402

OBJECT_PATH = "/" + IDENTIFIER.replace(".", "/")
ACTIVATIONS = 21


def session_connection():
    address = Gio.dbus_address_get_for_bus_sync(Gio.BusType.SESSION, None)
    flags = (Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT
             | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION)
    return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)


def silent_owner():
    """A connection that owns the application's name and answers no call."""
    bus = session_connection()

    def drop_calls(_connection, message, incoming):
        if incoming and message.get_message_type() == Gio.DBusMessageType.METHOD_CALL:
            return None
        return message
    bus.add_filter(drop_calls)
    reply = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                          "RequestName", GLib.Variant("(su)", (IDENTIFIER, 4)),
                          GLib.VariantType("(u)"), Gio.DBusCallFlags.NONE, -1, None)
    check(reply.unpack() == (1,), f"the silent owner did not get the name: {reply.unpack()}")
    return bus


def check_silent_owner(exe, env, work):
    owner = silent_owner()
    host = Host(exe, env=env, log_path=f"{work}/alone.log")
    try:
        host.window_id()
        wait_for("the line about the silent instance",
                 lambda: any("did not answer within 5 s" in line
                             for line in log_lines(f"{work}/alone.log")))
    finally:
        host.stop()
        owner.close_sync(None)


def check_activation_flood(exe, env, work, launch_log):
    host = Host(exe, env=env, log_path=f"{work}/flood.log")
    try:
        host.window_id()
        bus = session_connection()
        for _ in range(ACTIVATIONS):
            bus.call(IDENTIFIER, OBJECT_PATH, "org.gtk.Actions", "Activate",
                     GLib.Variant("(sava{sv})", ("website", [], {})), None,
                     Gio.DBusCallFlags.NONE, -1, None, None, None)
        # Calls of one connection are handled in order: once this answers,
        # every activation above has been.
        bus.call_sync(IDENTIFIER, OBJECT_PATH, "org.gtk.Actions", "DescribeAll", None, None,
                      Gio.DBusCallFlags.NONE, -1, None)
        wait_for("the browser to be asked for the website",
                 lambda: [args for args in launched(launch_log) if args == [WEBSITE]])
        check(any("too many hand-offs" in line for line in log_lines(f"{work}/flood.log")),
              "no line about refused activations")
    finally:
        host.stop()
    opened = [args for args in launched(launch_log) if args == [WEBSITE]]
    check(len(opened) < ACTIVATIONS, f"{ACTIVATIONS} activations opened the website {len(opened)} times")
    return len(opened)


def main(exe, _launcher):
    with work_folder("host-session-bus-") as work:
        launch_log = f"{work}/launched"
        env = {**os.environ, "XDG_DATA_HOME": f"{work}/data", "XDG_CACHE_HOME": f"{work}/cache",
               "BRIDGE_TEST_LAUNCH_LOG": launch_log}
        listener = Listener(4000)  # the probe page's reports
        try:
            check_silent_owner(exe, env, work)
            opened = check_activation_flood(exe, env, work, launch_log)
        finally:
            listener.close()
    print(f"ok: a launch started alone past a silent owner; {ACTIVATIONS} activations opened "
          f"the website {opened} times")


if __name__ == "__main__":
    run_test(main)
