"""The host's window as assistive technology reads it: its AT-SPI tree,
through the system Python's pyatspi."""

import pyatspi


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
