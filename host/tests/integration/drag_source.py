"""Another application's drag source: a small GTK window titled "drag source"
whose area starts a drag of one item, and which prints on stdout each answer
of the window under the pointer that changes the drag's action ("action copy"
or "action none"), and how each drag ended ("drag-end ok" or "drag-end
refused").

Usage: /usr/bin/python3 drag_source.py (link|file|text)
"""

import sys

import gi

gi.require_version("Gdk", "3.0")
gi.require_version("Gtk", "3.0")
from gi.repository import Gdk, Gtk  # noqa: E402

ITEMS = {
    "link": ("https://example.org/dropped-link", "https://example.org/dropped-link"),
    "file": ("file:///etc/hostname", "/etc/hostname"),
    "text": (None, "dropped words"),
}
URIS, TEXT = 1, 2


def main(kind):
    uri, text = ITEMS[kind]
    window = Gtk.Window(title="drag source")
    area = Gtk.EventBox()
    area.add(Gtk.Label(label="drag me"))
    area.set_size_request(200, 120)
    window.add(area)
    targets = Gtk.TargetList.new([])
    if uri:
        targets.add_uri_targets(URIS)
    # Browsers and file managers offer a link or a file as text too.
    targets.add_text_targets(TEXT)
    area.drag_source_set(Gdk.ModifierType.BUTTON1_MASK, [], Gdk.DragAction.COPY)
    area.drag_source_set_target_list(targets)
    failed = []

    def give(_widget, _context, data, info, _time):
        if info == URIS:
            data.set_uris([uri])
        else:
            data.set_text(text, -1)

    area.connect("drag-data-get", give)
    area.connect("drag-failed", lambda *_: failed.append(True) or False)

    def ended(*_):
        print("drag-end refused" if failed else "drag-end ok", flush=True)
        failed.clear()

    area.connect("drag-end", ended)

    def began(_widget, context):
        context.connect("action-changed", lambda _context, action: print(
            "action copy" if action & Gdk.DragAction.COPY else "action none", flush=True))

    area.connect("drag-begin", began)
    window.connect("destroy", Gtk.main_quit)
    window.show_all()
    print("ready", flush=True)
    Gtk.main()


if __name__ == "__main__":
    main(sys.argv[1])
