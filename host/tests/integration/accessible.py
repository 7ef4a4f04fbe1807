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
from gi.repository import Atspi  # noqa: E402

# libatspi gives an application a short time to answer each call (longer only
# while it starts). A host on a starved machine can take longer to answer a
# press or a read, and a late answer is still the right one.
Atspi.set_timeout(300000, 300000)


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


class Item:
    """One accessible as read once: its role, name, text, object attributes and
    states, with links to the items around it."""

    def __init__(self, node, parent):
        self.node = node
        self.parent = parent
        self.role = node.getRoleName()
        self.name = (node.name or "").strip()
        try:
            texts = node.queryText()
            self.text = texts.getText(0, texts.characterCount)
        except NotImplementedError:
            self.text = ""
        # WebKitGTK and GTK give attributes as "key:value" strings.
        self.attributes = dict(a.split(":", 1) for a in node.getAttributes() if ":" in a)
        self.states = set(node.getState().getStates())
        self.children = []

    def ancestors(self):
        item = self.parent
        while item is not None:
            yield item
            item = item.parent


def walk(root, limit=20000):
    """Every accessible under root (root included) as an Item, in document order.
    Nodes that go away while being read are left out with what they held."""
    found = []

    def visit(node, parent):
        if node is None or len(found) >= limit:
            return
        try:
            item = Item(node, parent)
            count = node.childCount
        except Exception:  # a node that went away while being read
            return
        found.append(item)
        if parent is not None:
            parent.children.append(item)
        for i in range(count):
            try:
                child = node[i]
            except Exception:
                continue
            visit(child, item)

    visit(root, None)
    return found
