"""The document window's own commands in the real host against the demo API,
used from the keyboard at 960x640: find in page (read back through the
accessibility tree, as a screen reader reads it), the keyboard shortcuts
window, and printing the Resume and Experience views to PDF through the GTK
print dialog's Print to File. Screenshots and rendered pages are kept in the
shots folder.

Usage: document_window_test.py <host built with the localhost:4000 API base> <repository root> <shots folder>
       (system Python with pyatspi, under a session bus and Xvfb)
"""

import json
import os
import re
import shutil
import subprocess
import unicodedata
import urllib.request

from accessible import application_of, nodes  # before pyatspi: it waits for the buses
import pyatspi
from desktop import Host, WindowManager, check, run, run_test, wait_for, work_folder
from page_user_test import API, keys, settled, start_api, type_text

SIDEBAR = ["Dashboard", "Overview", "Projects", "Applications", "Skills", "Contact", "Settings",
           "Light theme", "Dark theme", "Portfolio"]


def api(path):
    with urllib.request.urlopen(f"{API}/{path}", timeout=10) as reply:
        return json.load(reply)


def open_view(host, window_id, work, label):
    """Follows the sidebar's link to a view, as a screen reader's user would."""
    app = wait_for("the host in the accessibility tree", lambda: application_of(host.process.pid))

    def link():
        for node, role, name, _ in nodes(app):
            if role == "link" and name == label:
                return node
        return None
    wait_for(f"the {label} link", link).queryAction().doAction(0)
    settled(window_id, work)


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def text_of(node):
    texts = node.queryText()
    return texts.getText(0, texts.characterCount)


class FindBar:
    """The find bar's entry and, through its described-by relation, its count."""

    def __init__(self, host):
        app = wait_for("the host in the accessibility tree", lambda: application_of(host.process.pid))

        def entry():
            for node, role, name, _ in nodes(app):
                if name == "Find in page" and role in ("text", "entry") and showing(node):
                    return node
            return None
        self.entry = wait_for("the find bar's entry", entry)
        self.bar_roles = {role for node, role, name, _ in nodes(app)
                          if name == "Find in page" and role not in ("text", "entry")}

    def count_label(self):
        for relation in self.entry.getRelationSet():
            if relation.getRelationType() == pyatspi.RELATION_DESCRIBED_BY:
                return relation.getTarget(0)
        return None

    def count(self):
        label = self.count_label()
        return text_of(label) if label is not None and showing(label) else ""

    def wait_count(self, expected):
        wait_for(f"the find bar to show {expected!r}", lambda: self.count() == expected)


def check_find(host, window_id, work, shots):
    open_view(host, window_id, work, "Experience")
    keys(window_id, "ctrl+f")
    bar = FindBar(host)
    check(bar.bar_roles, "the find bar itself has no accessible name")
    label = bar.count_label()
    check(label is not None and label.getRoleName() == "status bar",
          f"the entry is not described by a status bar: {label and label.getRoleName()}")

    # "design": once in the first entry's description, twice in the second's.
    type_text("DeSiGn")
    bar.wait_count("1 of 3")
    run("import", "-window", window_id, f"{shots}/find-bar.png")
    steps = [("Return", "2 of 3"), ("shift+Return", "1 of 3"), ("shift+Return", "3 of 3"),
             ("ctrl+g", "1 of 3"), ("ctrl+shift+g", "3 of 3"), ("Return", "1 of 3")]
    for key, expected in steps:
        keys(window_id, key)
        bar.wait_count(expected)

    type_text("zzq")
    bar.wait_count("No matches")

    keys(window_id, "Escape")
    wait_for("the find bar to close", lambda: not showing(bar.entry))
    check(bar.count() == "", f"the count stayed after closing: {bar.count()!r}")

    # It opens again empty, as GTK's search bars do.
    keys(window_id, "ctrl+f")
    wait_for("the find bar to open again", lambda: showing(bar.entry))
    check(text_of(bar.entry) == "" and bar.count() == "",
          f"the find bar opened again with {text_of(bar.entry)!r}, {bar.count()!r}")
    type_text("northwind")
    bar.wait_count("1 of 1")
    # The Edit keys act on the find bar's text while it has the focus.
    keys(window_id, "ctrl+a", "ctrl+x")
    wait_for("the text to be cut", lambda: text_of(bar.entry) == "")
    keys(window_id, "ctrl+v")
    wait_for("the text to be pasted back", lambda: text_of(bar.entry) == "northwind")
    bar.wait_count("1 of 1")

    # The page moves back to the dashboard (its address changes): the search goes.
    keys(window_id, "alt+Left")
    wait_for("the search to be cleared",
             lambda: bar.count() == "" and text_of(bar.entry) == "")
    keys(window_id, "Escape")
    wait_for("the find bar to close", lambda: not showing(bar.entry))
    print("ok: find in page counts, steps, wraps, edits, closes and clears when the view changes")


def visible_window(name):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name],
                           capture_output=True, text=True).stdout.split()
    return found[0] if found else None


def check_shortcuts(host, window_id, shots):
    keys(window_id, "ctrl+question")
    shortcuts = wait_for("the shortcuts window", lambda: visible_window("^Keyboard Shortcuts$"))
    app = application_of(host.process.pid)

    def listed():
        texts = {name for _, _, name, _ in nodes(app)} | {text for _, _, _, text in nodes(app)}
        return {"Keyboard Shortcuts", "Find", "Find Next", "Print", "Zoom In", "Back"} <= texts
    wait_for("the shortcuts window to list the commands", listed)
    run("import", "-window", shortcuts, f"{shots}/shortcuts.png")
    keys(shortcuts, "Escape")
    wait_for("the shortcuts window to close", lambda: visible_window("^Keyboard Shortcuts$") is None)
    print("ok: Ctrl+? shows the keyboard shortcuts")


def pdf_text(path):
    result = subprocess.run(["pdftotext", "-layout", path, "-"], capture_output=True, text=True)
    return result.stdout if result.returncode == 0 else ""


def flat(text):
    """One line of words: titles may wrap, and the PDF keeps the font's ligatures ("ﬁ")."""
    return " ".join(unicodedata.normalize("NFKC", text).split())


def print_view(host, window_id, work, shots, label, owner):
    open_view(host, window_id, work, label)
    output = f"{work}/output.pdf"  # Print to File's default name, in the host's folder
    keys(window_id, "ctrl+p")
    dialog = wait_for("the print dialog", lambda: visible_window("^Print$"))
    # Print to File is the only printer here: choose it, then print.
    keys(dialog, "Down", "Return")
    text = wait_for(f"the {label} view in {output}",
                    lambda: os.path.exists(output) and owner in pdf_text(output) and pdf_text(output))
    kept = f"{shots}/{label.lower()}.pdf"
    shutil.move(output, kept)  # from the test's own /tmp to the build tree
    run("pdftoppm", "-png", "-r", "60", kept, f"{shots}/{label.lower()}-page")
    for word in (word for word in SIDEBAR if word != label):  # the view's title is its own
        check(re.search(rf"\b{re.escape(word)}\b", text) is None,
              f"{label}: the sidebar's {word!r} was printed:\n{text}")
    check(text.lstrip().startswith(owner), f"{label}: the page does not start with {owner!r}:\n{text}")
    return text


def check_print(host, window_id, work, shots):
    owner = api("profile")["fullName"]
    resume = flat(print_view(host, window_id, work, shots, "Resume", owner))
    for entry in api("education"):
        check(entry["degree"] in resume, f"Resume: {entry['degree']!r} missing:\n{resume}")
    experience = flat(print_view(host, window_id, work, shots, "Experience", owner))
    for entry in api("experience"):
        for title in (entry["company"], entry["title"]):
            check(title in experience, f"Experience: {title!r} missing:\n{experience}")
    # Many cards, over more than one page: each card is whole on one page.
    pages = [flat(page) for page in print_view(host, window_id, work, shots, "Projects", owner).split("\f")]
    projects = api("projects?pageSize=100")["items"]
    check(len([page for page in pages if page]) > 1, f"Projects printed on one page: {pages}")
    for project in projects:
        first_words = " ".join(flat(project.get("summary") or "").split()[:4])
        check(any(project["title"] in page and first_words in page for page in pages),
              f"Projects: the card of {project['title']!r} is split or missing:\n{pages}")
    print(f"ok: Resume, Experience and Projects printed to PDF with {owner!r} on top, no sidebar "
          "and no card split across pages")


def main(exe, root, shots):
    os.makedirs(shots, exist_ok=True)
    with work_folder("host-document-") as work:
        env = {**os.environ, "XDG_DATA_HOME": f"{work}/data", "XDG_CACHE_HOME": f"{work}/cache",
               "HOME": work}
        os.chdir(work)  # where Print to File writes by default
        server = start_api(root, work)
        try:
            with WindowManager():
                host = Host(exe, env=env, log_path=f"{work}/host.log")
                try:
                    window_id = host.window_id()
                    run("xdotool", "windowsize", "--sync", window_id, "960", "640")
                    settled(window_id, work)
                    check_find(host, window_id, work, shots)
                    check_shortcuts(host, window_id, shots)
                    check_print(host, window_id, work, shots)
                finally:
                    host.stop()
        finally:
            server.terminate()
            server.wait()


if __name__ == "__main__":
    run_test(main)
