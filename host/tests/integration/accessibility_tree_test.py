"""The real page in the real window as assistive technology reads it: the
window's AT-SPI tree (WebKitGTK's accessibility of the page, GTK's of the
window around it), read through the system Python's pyatspi, against the
demo API on loopback.

Every view (the eight of the sidebar's navigation, and Settings), and the
Projects view with a project's detail open, is reached by pressing its link
or card through AT-SPI actions, as a screen reader's user does; all of them
in the dark theme, then all again in the light one after pressing the theme
switch. In each, the whole window is walked and must have:
- no push button, link, entry, check box, toggle button or image without a
  name, and no entry whose name ends with the text in it;
- exactly one navigation landmark, holding the eight views' links in order;
- exactly one level-1 heading (role heading, attribute level:1): the view's title;
- a theme switch whose name says which palette a press gives, and so which
  one is on ("Light theme" while dark), never contradicted by a pressed state.
The category chips (Projects) and platform chips (Applications) expose which
one is chosen, and pressing another moves that state to it.

Then what the page says of its own accord must reach assistive technology as
an alert or inside a live region: role alert or notification, or the object
attribute live or container-live, on the text or an ancestor. Checked for the
confirmation of a copied checksum, the "Verified ✓" of a download the user
resumes, the failure text of a download whose file fails, and the error cards
of a view and of a project's detail whose API route fails (the demo API's
fault switch).

Usage: accessibility_tree_test.py <host built with the localhost:4000 API base> <repository root>
       (system Python with pyatspi, under a session bus and Xvfb)
"""

import json
import urllib.parse
import urllib.request

from accessible import application_of, walk  # before pyatspi: it waits for the buses
import pyatspi
from desktop import Host, TestFailure, WindowManager, check, run, run_test, wait_for, work_folder
from downloads_ui_test import downloads_home, release_files, remember_downloads
from page_user_test import NAV, settled, start_api

FAULTS = "http://localhost:4000/__demo/faults"
WAIT = 120  # seconds: the machine may be busy with other work

# Each view: the link that leads there, and how its one level-1 heading begins.
VIEWS = [
    ("Dashboard", "I Design & Build"),
    ("Overview", "About Arin"),
    ("Projects", "Projects"),
    ("Applications", "Applications"),
    ("Skills", "Skills"),
    ("Experience", "Experience"),
    ("Resume", "Resume"),
    ("Contact", "Contact"),
    ("Settings", "Settings"),
]
# The views with a row of chips: the chip pressed to see the chosen state move.
CHIPS = {"Projects": "Desktop Apps", "Applications": "Linux"}
DETAIL = "Ledgerline"  # the project whose card opens its detail

# Roles that a screen reader announces by their name: without one it says only the role.
NAMED_ROLES = {"push button", "link", "entry", "check box", "toggle button", "image"}
# Roles whose "off" is itself a state: no pressed or checked state means off.
TOGGLE_ROLES = {"toggle button", "check box", "radio button", "switch"}
BUTTON_ROLES = {"push button"} | TOGGLE_ROLES
ALERT_ROLES = {"alert", "notification"}
LIVE_VALUES = {"polite", "assertive"}
OBJECT = "\ufffc"  # stands in an accessible's text for each child object


def short(text, size=70):
    text = " ".join(text.replace(OBJECT, " ").split())
    return text if len(text) <= size else text[:size - 1] + "…"


def own_text(item):
    return short(item.text, 10**6)


def press(item):
    item.node.queryAction().doAction(0)


def first(items, roles, name):
    return next((item for item in items if item.role in roles and item.name == name), None)


def descendants(item):
    for child in item.children:
        yield child
        yield from descendants(child)


def first_text(items):
    return next((own_text(item) for item in items if own_text(item)), "")


def describe(item, items):
    """Where an item sits, for a message: its tag, the nearest ancestor that
    has a name or text, and the texts just before and after it."""
    place = next((f"{a.role} {short(a.name or a.text)!r}" for a in item.ancestors() if short(a.name or a.text)),
                 "the window")
    index = items.index(item)
    around = [f"{side} {short(text)!r}" for side, text in (
        ("after", first_text(reversed(items[:index]))),
        ("before", first_text(items[index + 1 + len(list(descendants(item))):])),
    ) if text]
    return ", ".join([f"<{item.attributes.get('tag', item.role)}> in {place}", *around])


# ---- what every view must have ----

def unnamed(items):
    problems = []
    for item in items:
        # WebKitGTK gives an <img> of an SVG file the panel role; it is an image all the same.
        if (item.role in NAMED_ROLES or item.attributes.get("tag") == "img") and not item.name:
            problems.append(f"a {item.role} without a name: {describe(item, items)}")
        elif item.role == "entry" and own_text(item) and item.name.endswith(own_text(item)):
            problems.append(f"the entry {item.name!r} has its own text {own_text(item)!r} in its name")
    return problems


def navigation(items):
    landmarks = [item for item in items if item.attributes.get("xml-roles") == "navigation"]
    if len(landmarks) != 1:
        return [f"{len(landmarks)} navigation landmarks, not one"]
    links = [item.name for item in descendants(landmarks[0]) if item.role == "link"]
    return [] if links == NAV else [f"the navigation landmark holds the links {links}, not {NAV}"]


def level_one_names(items):
    return [item.name or own_text(item) for item in items
            if item.role == "heading" and item.attributes.get("level") == "1"]


def level_one(items, title):
    names = level_one_names(items)
    if len(names) == 1 and names[0].startswith(title):
        return []
    return [f"the level-1 headings are {names}, not one that begins {title!r}"]


def toggled(item):
    """True or False where the item exposes an on or off state, None where it exposes none."""
    if pyatspi.STATE_PRESSED in item.states or pyatspi.STATE_CHECKED in item.states:
        return True
    return False if item.role in TOGGLE_ROLES else None


# The theme switch's label names the palette a press gives ("Light theme"
# while dark), so its name is where its state reaches assistive technology: a
# pressed state beside that name would contradict it, and a name other than
# the label would not be the one users see and speak.
SWITCH_NAMES = {"dark": "Light theme", "light": "Dark theme"}


def theme_switch(items, theme):
    switches = [item for item in items if item.role in BUTTON_ROLES and item.name.endswith(" theme")]
    if len(switches) != 1:
        return [f"{[s.name for s in switches]} are the theme switches, not one"]
    switch = switches[0]
    if switch.name != SWITCH_NAMES[theme]:
        return [f"the theme switch reads {switch.name!r} in the {theme} theme, not {SWITCH_NAMES[theme]!r}"]
    if toggled(switch):
        return [f"the theme switch {switch.name!r} reads pressed, which its name contradicts"]
    return []


def view_problems(items, title, theme):
    return [*unnamed(items), *navigation(items), *level_one(items, title), *theme_switch(items, theme)]


# ---- the chips ----

def chip_row(items):
    """The buttons beside the "All" chip, as (name, exposed state)."""
    chip = first(items, BUTTON_ROLES, "All")
    if chip is None:
        return []
    return [(c.name, toggled(c)) for c in chip.parent.children if c.role in BUTTON_ROLES]


def chosen(chips):
    return [name for name, state in chips if state]


def chip_problems(session, view, other):
    """The chosen chip is "All" at first; pressing `other` moves the state to it."""
    chips = chip_row(session.items())
    silent = [name for name, state in chips if state is None]
    if len(chips) < 2 or silent:
        return [f"{view}: the chips {silent or [n for n, _ in chips]} expose no pressed or checked state"]
    if chosen(chips) != ["All"]:
        return [f"{view}: the chips read {chosen(chips)} as chosen, not ['All']"]
    press(first(session.items(), BUTTON_ROLES, other))
    wait_for(f"{view}: the {other} chip to read as the chosen one",
             lambda: chosen(chip_row(session.items())) == [other], seconds=WAIT)
    return []


# ---- what the page says of its own accord ----

def carrier(node):
    """How a node reaches assistive technology by itself: the alert role or the
    live attribute on it or the nearest ancestor that has one; None without."""
    while node is not None:
        role = node.getRoleName()
        if role in ALERT_ROLES:
            return f"role {role}"
        attributes = dict(a.split(":", 1) for a in node.getAttributes() if ":" in a)
        for key in ("live", "container-live"):
            if attributes.get(key) in LIVE_VALUES:
                return f"{key}:{attributes[key]} on a {role}"
        if role == "document web":
            return None
        node = node.parent
    return None


def gained(before, after):
    """The deepest items of `after` with a text that no item of `before` had."""
    old = {own_text(item) for item in before}
    new = [item for item in after if own_text(item) and own_text(item) not in old]
    return [item for item in new if not any(child in new for child in descendants(item))]


def said_in_row(button, what, done, ready=lambda items: True):
    """Presses button, then waits until the list item it sits in is ready() and
    has gained a text that done() accepts. Returns each such text with how it
    reaches assistive technology, as (what, text, carrier)."""
    row = next((a for a in button.ancestors() if a.role == "list item"), None)
    check(row is not None, f"{button.name!r} is not in a list item")
    before = walk(row.node)
    press(button)

    def gains():
        items = walk(row.node)
        return ready(items) and [item for item in gained(before, items) if done(own_text(item))]
    said = wait_for(f"{what}: a text that the row gains once {button.name!r} is pressed", gains, seconds=WAIT)
    return [(what, own_text(item), carrier(item.node)) for item in said]


class Session:
    """The host's window as the test reads and drives it."""

    def __init__(self, host, work):
        self.host, self.work = host, work
        self.window_id = host.window_id()
        self.app = wait_for("the host in the accessibility tree", lambda: application_of(host.process.pid))

    def items(self):
        return walk(self.app)

    def settle(self):
        settled(self.window_id, self.work)

    def shown(self, title, also=lambda items: True, what=None):
        """Waits until the view titled `title` has loaded all it shows and is
        drawn; returns its items. How many level-1 headings it has is for the
        checks to say, not for the wait."""
        seen = {}

        def ready():
            items = self.items()
            seen.update(items=len(items), headings=level_one_names(items),
                        loading=[item.text for item in items if "Loading…" in item.text])
            arrived = any(name.startswith(title) for name in seen["headings"])
            return arrived and not seen["loading"] and also(items)
        try:
            wait_for(what or f"the {title} view", ready, seconds=WAIT)
        except TestFailure as failure:
            # Whether the view never came or a part of it stayed loading tells
            # a starved machine from a page that lost an answer.
            raise TestFailure(f"{failure}; the last tree read had {seen.get('items', 0)} items, "
                              f"level-1 headings {seen.get('headings')}, "
                              f"loading lines {seen.get('loading')}") from None
        self.settle()
        return self.items()

    def open(self, label, title):
        link = wait_for(f"the {label} link", lambda: first(self.items(), {"link"}, label), seconds=WAIT)
        press(link)
        return self.shown(title)

    def open_detail(self):
        self.open("Projects", "Projects")
        press(wait_for(f"the {DETAIL} card", lambda: first(self.items(), {"push button"}, DETAIL), seconds=WAIT))
        # The detail panel is the second complementary landmark, beside the sidebar.
        return self.shown("Projects", lambda items: sum(
            item.attributes.get("xml-roles") == "complementary" for item in items) == 2,
            what=f"the Projects view with {DETAIL}'s detail")

    def brightness(self):
        shot = f"{self.work}/brightness.png"
        run("import", "-window", self.window_id, shot)
        return float(run("convert", shot, "-colorspace", "Gray", "-format", "%[fx:mean]", "info:"))


def fault(rules):
    body = json.dumps(rules).encode()
    request = urllib.request.Request(FAULTS, data=body, method="POST", headers={"Content-Type": "application/json"})
    urllib.request.urlopen(request, timeout=10).close()


def clear_faults():
    urllib.request.urlopen(urllib.request.Request(FAULTS, method="DELETE"), timeout=10).close()


# ---- the two passes ----

def walk_views(session, theme):
    """Every view, and the detail, in the current theme; the problems found."""
    problems = []
    for label, title in VIEWS:
        items = session.open(label, title)
        problems += [f"{label} ({theme} theme): {p}" for p in view_problems(items, title, theme)]
        if label in CHIPS:
            problems += [f"{p} ({theme} theme)" for p in chip_problems(session, label, CHIPS[label])]
    items = session.open_detail()
    where = f"Projects with {DETAIL}'s detail ({theme} theme)"
    problems += [f"{where}: {p}" for p in view_problems(items, "Projects", theme)]
    return problems


def switch_theme(session):
    """Presses the theme switch and waits until the window is drawn light."""
    switch = next((item for item in session.items()
                   if item.role in BUTTON_ROLES and item.name.endswith(" theme")), None)
    check(switch is not None, "no theme switch to press")
    press(switch)
    wait_for("the window to turn light", lambda: session.brightness() > 0.5, seconds=WAIT)
    session.settle()


def announcements(session, files):
    """What the page says of its own accord, as (what, text, carrier)."""
    found = []
    session.open("Applications", "Applications")
    copy = wait_for("a Copy SHA-256 button", lambda: first(session.items(), {"push button"}, "Copy SHA-256"),
                    seconds=WAIT)
    found += said_in_row(copy, "the copy confirmation", lambda text: "copied" in text.lower())

    resume = wait_for("the remembered partial download's Resume button",
                      lambda: next((i for i in session.items() if i.role == "push button"
                                    and i.name.startswith("Resume")), None), seconds=WAIT)
    found += said_in_row(resume, "the resumed download's verdict", lambda text: "Verified ✓" in text)

    # Every release file now fails; the first row still offering Download shows why.
    fault([{"path": urllib.parse.urlparse(url).path, "status": 404} for url, _, _ in files])
    download = wait_for("a download row's Download button", lambda: next(
        (i for i in session.items() if i.role == "push button" and i.name == "Download"
         and any(a.role == "list item" for a in i.ancestors())), None), seconds=WAIT)
    found += said_in_row(download, "a failed download's text", lambda text: True,
                         ready=lambda items: first(items, {"push button"}, "Open in browser") is not None)
    clear_faults()

    found += error_card(session, "the Skills view's error card", "/skills", lambda: session.open("Skills", "Skills"))
    found += error_card(session, f"{DETAIL}'s detail error card", f"/projects/{DETAIL.lower()}", session.open_detail)
    return found


def error_card(session, what, path, show):
    """Makes the route fail, opens what shows it, and reads the card's message
    (the text just before its Retry button)."""
    fault({"path": path, "status": 500})
    try:
        show()

        def card():
            items = session.items()
            retry = first(items, {"push button"}, "Retry")
            return retry and next((other for other in reversed(items[:items.index(retry)]) if own_text(other)), None)
        message = wait_for(f"{what}'s Retry button", card, seconds=WAIT)
        return [(what, own_text(message), carrier(message.node))]
    finally:
        clear_faults()


def main(exe, root):
    with work_folder("host-accessibility-tree-") as work:
        check_in(exe, root, work)


def check_in(exe, root, work):
    env, folder, state = downloads_home(work)
    api = start_api(root, work, faults=True)
    try:
        files = release_files()
        check(len(files) >= 2, f"the demo API has {len(files)} release files")
        remember_downloads(folder, state, files[0], files[1])
        with WindowManager():
            host = Host(exe, env=env, log_path=f"{work}/host.log")
            try:
                session = Session(host, work)
                session.settle()
                check(session.brightness() < 0.5, "a fresh profile did not start in the dark theme")
                problems = walk_views(session, "dark")
                switch_theme(session)
                problems += walk_views(session, "light")
                check(not problems, "the accessibility tree falls short:\n  " + "\n  ".join(problems))
                said = announcements(session, files)
            finally:
                host.stop()
    finally:
        api.terminate()
        api.wait()
    silent = [f"{what}: {short(text, 200)!r} is neither an alert nor inside a live region"
              for what, text, how in said if not how]
    check(not silent, "the page says things that assistive technology is not told:\n  " + "\n  ".join(silent))
    print(f"ok: {len(VIEWS)} views and a project's detail in both themes: every control and image named, one "
          "navigation landmark with the eight views' links, one level-1 heading, the theme switch's and the "
          "chips' state exposed")
    for what, text, how in said:
        print(f"ok: {what} {text!r} reaches assistive technology through {how}")


if __name__ == "__main__":
    run_test(main)
