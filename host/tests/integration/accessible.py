"""The host's window as assistive technology reads it: its AT-SPI tree,
through the system Python's pyatspi."""

import subprocess


def wait_for_accessibility_bus(seconds=300):
    """Starts the session's accessibility bus and its registry, waiting as long
    as a busy machine needs. pyatspi connects to both when it is imported, and
    ends the process when they take longer than D-Bus's default 25 s."""
    gdbus = ["gdbus", "call", "--timeout", str(seconds)]
    address = subprocess.run(
        gdbus + ["--session", "--dest", "org.a11y.Bus", "--object-path", "/org/a11y/bus",
                 "--method", "org.a11y.Bus.GetAddress"],
        check=True, capture_output=True, text=True).stdout.strip()
    # "('unix:path=...',)" is how gdbus prints the one string it got back.
    address = address.removeprefix("('").removesuffix("',)")
    subprocess.run(
        gdbus + ["--address", address, "--dest", "org.a11y.atspi.Registry",
                 "--object-path", "/org/a11y/atspi/accessible/root",
                 "--method", "org.freedesktop.DBus.Peer.Ping"],
        check=True, capture_output=True, text=True)


wait_for_accessibility_bus()

import pyatspi  # noqa: E402  (only once the buses answer)


def application_of(pid):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.get_process_id() == pid:
            return app
    return None


def nodes(root, limit=20000):
    """Every accessible under root with its role name, name and text."""
    found, pending = [], [root]
    while pending and len(found) < limit:
        node = pending.pop()
        if node is None:
            continue
        try:
            text = ""
            try:
                texts = node.queryText()
                text = texts.getText(0, texts.characterCount)
            except NotImplementedError:
                pass
            found.append((node, node.getRoleName(), node.name or "", text))
            pending.extend(node[i] for i in range(node.childCount))
        except Exception:  # a node that went away while being read
            continue
    return found
