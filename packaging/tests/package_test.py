"""The Debian package as the system sees it: lintian, the desktop entry and
AppStream validators, the exact contents and control fields, and the program
unpacked from it, started on the test's display and closed like a user would.

Usage: package_test.py <folder holding the package>
(under xvfb-run, and dbus-run-session: the application id is set on the bus)
"""

import configparser
import json
import os
import re
import subprocess
import sys
import tempfile
import threading
import xml.etree.ElementTree as ElementTree

REPO = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
sys.path.insert(0, os.path.join(REPO, "host", "tests", "integration"))

from desktop import (TITLE, Host, WindowManager, check, close_window, run,  # noqa: E402
                     run_test, wait_for, xprop)
from webdriver import call, driver, session_request  # noqa: E402

APP_ID = "dev.arinvesk.portfolio"
PACKAGE = "arinvesk-portfolio-desktop"
SCREENSHOT_BASE = "https://raw.githubusercontent.com/arinvesk/arinvesk-portfolio-desktop/main/"

# Every file of the package, with its mode. Directories are checked apart:
# each must lead to one of these files.
EXPECTED_FILES = {
    f"./usr/bin/{PACKAGE}": "-rwxr-xr-x",
    f"./usr/share/applications/{APP_ID}.desktop": "-rw-r--r--",
    f"./usr/share/metainfo/{APP_ID}.metainfo.xml": "-rw-r--r--",
    **{f"./usr/share/icons/hicolor/{size}x{size}/apps/{APP_ID}.png": "-rw-r--r--"
       for size in (32, 48, 64, 128, 256, 512)},
    f"./usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg": "-rw-r--r--",
    f"./usr/share/doc/{PACKAGE}/copyright": "-rw-r--r--",
    f"./usr/share/doc/{PACKAGE}/changelog.gz": "-rw-r--r--",
    f"./usr/share/man/man1/{PACKAGE}.1.gz": "-rw-r--r--",
}

# Lintian's informational tags that may stay, each with the reason. Errors
# and warnings never may.
ALLOWED_LINTIAN_INFO = {}

# The category list is the product's choice: it belongs in both menus.
ALLOWED_DESKTOP_HINTS = [
    'value "Network;Development;" for key "Categories" in group "Desktop Entry" '
    "contains more than one main category",
]


def host_version():
    """The version the host reports: the product's (product.json)."""
    with open(os.path.join(REPO, "product.json"), encoding="utf-8") as f:
        return json.load(f)["version"]


def check_lintian(deb):
    result = subprocess.run(["lintian", "--display-info", "--fail-on", "error,warning", deb],
                            capture_output=True, text=True)
    tags = [line for line in result.stdout.splitlines() if re.match(r"^[A-Z]: ", line)]
    check(result.returncode == 0, "lintian failed:\n" + result.stdout + result.stderr)
    for line in tags:
        check(line.startswith("I: "), f"lintian: {line}")
        tag = line.split(": ")[2].split()[0]
        check(tag in ALLOWED_LINTIAN_INFO, f"lintian info tag without a reason: {line}")
    print(f"ok: lintian, {len(tags)} explained info tags")


def check_contents(deb):
    listing = run("dpkg-deb", "-c", deb).splitlines()
    files, directories = {}, []
    for line in listing:
        mode, owner, _, _, _, path = line.split(None, 5)
        check(owner == "root/root", f"{path} belongs to {owner}")
        if mode.startswith("d"):
            check(mode == "drwxr-xr-x", f"{path} has mode {mode}")
            directories.append(path)
        else:
            files[path] = mode
    check(files == EXPECTED_FILES,
          "package files differ:\n  extra: "
          + ", ".join(sorted(set(files) - set(EXPECTED_FILES)))
          + "\n  missing: " + ", ".join(sorted(set(EXPECTED_FILES) - set(files)))
          + "\n  modes: " + ", ".join(p for p in files if p in EXPECTED_FILES
                                      and files[p] != EXPECTED_FILES[p]))
    empty = [d for d in directories if not any(f.startswith(d) for f in files)]
    check(not empty, f"empty directories: {empty}")
    print(f"ok: dpkg-deb -c lists exactly the {len(files)} expected files")


def check_control(deb, version, arch):
    def field(name):
        return run("dpkg-deb", "-f", deb, name).strip()
    expected = {
        "Package": PACKAGE, "Version": version, "Architecture": arch,
        "Maintainer": "Arin Vesk <hello@arinvesk.dev>", "Section": "web",
        "Priority": "optional", "Homepage": "https://arinvesk.dev",
    }
    for name, value in expected.items():
        check(field(name) == value, f"{name}: {field(name)!r}, expected {value!r}")
    depends = [d.strip().split()[0] for d in field("Depends").split(",")]
    # The libraries come from dpkg-shlibdeps; the two programs are named by hand.
    for needed in ("bubblewrap", "xdg-utils", "libwebkit2gtk-4.1-0", "libgtk-3-0", "libc6"):
        check(needed in depends, f"Depends lacks {needed}: {depends}")


def check_control_archive(deb):
    tar = subprocess.run(["dpkg-deb", "--ctrl-tarfile", deb], check=True, capture_output=True).stdout
    names = subprocess.run(["tar", "-t"], input=tar, check=True, capture_output=True).stdout.decode()
    members = sorted(n.lstrip("./") for n in names.split() if n.strip("./"))
    check(members == ["control", "md5sums"], f"control archive holds {members}: maintainer scripts?")
    print("ok: control fields, Depends from dpkg-shlibdeps, no maintainer scripts")


def check_stripped(root):
    sections = run("readelf", "-S", "-W", f"{root}/usr/bin/{PACKAGE}")
    for unwanted in (".symtab", ".comment", ".debug_info"):
        check(f" {unwanted} " not in sections, f"the executable still has {unwanted}")
    print("ok: executable stripped")


def read_desktop_entry(root):
    path = f"{root}/usr/share/applications/{APP_ID}.desktop"
    out = subprocess.run(["desktop-file-validate", path], capture_output=True, text=True)
    problems = [line for line in (out.stdout + out.stderr).splitlines()
                if not any(hint in line for hint in ALLOWED_DESKTOP_HINTS)]
    check(out.returncode == 0 and not problems, "desktop-file-validate:\n" + "\n".join(problems))
    parser = configparser.ConfigParser(interpolation=None)
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    entry = parser["Desktop Entry"]
    for key, value in {"Exec": PACKAGE, "Icon": APP_ID, "GenericName": "Portfolio",
                       "Categories": "Network;Development;", "StartupNotify": "true",
                       "StartupWMClass": APP_ID, "X-GNOME-SingleWindow": "true"}.items():
        check(entry.get(key) == value, f"desktop entry {key}={entry.get(key)!r}")
    print("ok: desktop-file-validate")
    return entry


def check_metainfo(root, version):
    path = f"{root}/usr/share/metainfo/{APP_ID}.metainfo.xml"
    out = subprocess.run(["appstreamcli", "validate", "--no-net", "--pedantic", path],
                         capture_output=True, text=True)
    check(out.returncode == 0 and "Validation was successful" in out.stdout
          and not re.search(r"^[EWIP]: ", out.stdout, re.M),
          "appstreamcli validate:\n" + out.stdout + out.stderr)
    component = ElementTree.parse(path).getroot()
    check(component.findtext("id") == APP_ID, "metainfo id")
    check(component.findtext("launchable") == f"{APP_ID}.desktop", "metainfo launchable")
    newest = component.find("releases/release")
    changelog_date = run("dpkg-parsechangelog", "-l", os.path.join(REPO, "packaging", "changelog"),
                         "-S", "Timestamp").strip()
    date = run("date", "-u", "-d", f"@{changelog_date}", "+%F").strip()
    check((newest.get("version"), newest.get("date")) == (version, date),
          f"newest release {newest.attrib}, expected {version} of {date} as in the changelog")
    images = [image.text for image in component.iter("image")]
    check(images, "no screenshots")
    for url in images:
        check(url.startswith(SCREENSHOT_BASE), f"screenshot outside the repository: {url}")
        in_repo = os.path.join(REPO, url[len(SCREENSHOT_BASE):])
        check(os.path.isfile(in_repo), f"screenshot {url} has no file {in_repo}")
        # The repository's file is what the address serves once pushed.
        tracked = subprocess.run(["git", "-C", REPO, "ls-files", "--error-unmatch", in_repo],
                                 capture_output=True)
        check(tracked.returncode == 0, f"screenshot {in_repo} is not in the repository")
    print(f"ok: appstreamcli validate, release {version} of {date}, {len(images)} screenshot(s)")


def icon_argb(png):
    """The PNG's pixels as _NET_WM_ICON cardinals (ARGB, straight alpha)."""
    rgba = subprocess.run(["convert", png, "-depth", "8", "rgba:-"], check=True,
                          capture_output=True).stdout
    return [(rgba[i + 3] << 24) | (rgba[i] << 16) | (rgba[i + 1] << 8) | rgba[i + 2]
            for i in range(0, len(rgba), 4)]


def check_window(root, entry, work):
    env = {**os.environ, "XDG_DATA_HOME": f"{work}/data", "XDG_CACHE_HOME": f"{work}/cache"}
    with WindowManager():
        host = Host(f"{root}/usr/bin/{PACKAGE}", env=env, log_path=f"{work}/host.log")
        try:
            window_id = host.window_id()
            props = xprop(window_id, "WM_CLASS", "_GTK_APPLICATION_ID", "_NET_WM_NAME")
            # Launchers group a window under a desktop entry by its class
            # (StartupWMClass) or by its application id (the entry's name).
            wm_class = entry["StartupWMClass"]
            check(f'WM_CLASS(STRING) = "{wm_class}", "{wm_class}"' in props,
                  f"WM_CLASS does not match StartupWMClass={wm_class}:\n{props}")
            check(f'_GTK_APPLICATION_ID(UTF8_STRING) = "{APP_ID}"' in props,
                  f"application id is not {APP_ID}, the entry's name:\n{props}")
            check(f'_NET_WM_NAME(UTF8_STRING) = "{TITLE}"' in props, f"title wrong:\n{props}")
            icon = xprop(window_id, "-notype", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON")
            values = [int(v) for v in icon.split("=", 1)[1].replace(",", " ").split()]
            packaged = icon_argb(f"{root}/usr/share/icons/hicolor/32x32/apps/{entry['Icon']}.png")
            check(values[:2] == [32, 32] and values[2:] == packaged,
                  "the window's icon is not the packaged 32x32 icon")
            close_window(window_id)
            status = host.wait()
            check(status == 0, f"exit status {status} after close" + host.log_tail())
        finally:
            host.stop()
    print("ok: unpacked program shows its window (WM_CLASS, title, icon) and exits 0 on close")


def check_refuses_automation(root, work):
    """The packaged program takes no automation. It imports none of the
    engine's automation, so no session can start; and started by
    WebKitWebDriver with --automation, it reads no argument: it shows its
    window as always, its whole life passes without the session the driver
    waits for, and it ends on close."""
    program = f"{root}/usr/bin/{PACKAGE}"
    imported = run("nm", "-D", "--undefined-only", program)
    check("webkit_web_context_set_automation_allowed" not in imported,
          "the packaged program links the engine's automation")

    launch = f"{work}/launch-packaged"
    with open(launch, "w", encoding="utf-8") as script:
        script.write("#!/bin/sh\n"
                     f"export XDG_DATA_HOME={work}/auto-data XDG_CACHE_HOME={work}/auto-cache\n"
                     f'exec {program} "$@" 2>{work}/automation.log\n')
    os.chmod(launch, 0o755)
    answer = {}

    def ask_for_session(base):
        try:
            answer["status"] = call(base, "POST", "/session", session_request(launch, ["--automation"]),
                                    seconds=600)[0]
        except OSError as error:  # refused, reset or ended with the driver
            answer["error"] = str(error)

    with driver() as base:
        asking = threading.Thread(target=ask_for_session, args=(base,), daemon=True)
        asking.start()
        with WindowManager():
            window_id = wait_for("the packaged program's window", lambda: (subprocess.run(
                ["xdotool", "search", "--onlyvisible", "--name", TITLE],
                capture_output=True, text=True).stdout.split() or [None])[0])
            pid = int(run("xdotool", "getwindowpid", window_id))
            close_window(window_id)
            wait_for("the packaged program to end", lambda: not os.path.exists(f"/proc/{pid}/exe"))
        check(answer.get("status") != 200, "a WebDriver session started in the packaged program")
    print("ok: the packaged program links no automation and ignores --automation")


def main(folder):
    version = host_version()
    arch = run("dpkg", "--print-architecture").strip()
    deb = os.path.join(folder, f"{PACKAGE}_{version}_{arch}.deb")
    check(os.path.isfile(deb), f"no package {deb}")
    check_lintian(deb)
    check_contents(deb)
    check_control(deb, version, arch)
    check_control_archive(deb)
    with tempfile.TemporaryDirectory(prefix="package-test-") as work:
        root = f"{work}/root"
        run("dpkg-deb", "-x", deb, root)
        check_stripped(root)
        entry = read_desktop_entry(root)
        check_metainfo(root, version)
        check_window(root, entry, work)
        check_refuses_automation(root, work)


if __name__ == "__main__":
    run_test(main)
