"""The host as a desktop application, on a private session bus, with openbox:
one instance per session, the window remembered across restarts, its state
moved from where earlier versions kept it, a corrupt state file, no bus at all, and the first frame in each theme.

Usage: desktop_app_test.py <host executable> <screenshot folder>
       (under dbus-run-session and xvfb-run, display 1920x1080)
"""

import json
import os
import re
import subprocess

from desktop import (Host, WindowManager, check, close_window, run, run_test, wait_for,
                     window_geometry, xprop, work_folder)
from window_test import check_size_and_centre

IDENTIFIER = "dev.arinvesk.portfolio"
DARK_PAGE = (11, 11, 12)      # --pt-background of the dark palette
LIGHT_PAGE = (241, 236, 228)  # --pt-background of the light palette


def state_file(env):
    return f"{env['XDG_STATE_HOME']}/{IDENTIFIER}/window-state.json"


def former_state_file(env):
    """Where earlier versions kept the window state: with the user's data."""
    return f"{env['XDG_DATA_HOME']}/{IDENTIFIER}/window-state.json"


def read_state(env):
    with open(state_file(env), encoding="utf-8") as state:
        return json.load(state)


def net_wm_state(window_id):
    return xprop(window_id, "_NET_WM_STATE")


def active_window():
    return subprocess.run(["xdotool", "getactivewindow"], capture_output=True,
                          text=True).stdout.strip()


def visible_windows(title_part="Arin Vesk"):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title_part],
                          capture_output=True, text=True).stdout.split()


def end_by_close(host, window_id, what):
    close_window(window_id)
    status = host.wait()
    check(status == 0, f"{what}: exit status {status}" + host.log_tail())


def second_launch_raises_the_first(exe, env, work):
    first = Host(exe, env=env, log_path=f"{work}/first.log")
    try:
        window_id = first.window_id()
        run("xdotool", "windowminimize", "--sync", window_id)
        wait_for("the window to be minimised", lambda: "HIDDEN" in net_wm_state(window_id))
        second = Host(exe, env=env, log_path=f"{work}/second.log")
        status = second.wait()
        check(status == 0, f"second launch: exit status {status}" + second.log_tail())
        wait_for("the first window to come forward",
                 lambda: "HIDDEN" not in net_wm_state(window_id) and active_window() == window_id)
        check(first.process.poll() is None, "the first instance ended")
        check(visible_windows() == [window_id], f"windows after a second launch: {visible_windows()}")
        end_by_close(first, window_id, "closing after a second launch")
    finally:
        first.stop()
    print("ok: a second launch brings the window forward and exits 0")


def restart_restores_size_position_and_maximised(exe, env, work):
    host = Host(exe, env=env, log_path=f"{work}/resize.log")
    try:
        window_id = host.window_id()
        run("xdotool", "windowsize", "--sync", window_id, "1000", "700")
        run("xdotool", "windowmove", "--sync", window_id, "150", "90")
        wait_for("the new size", lambda: window_geometry(window_id)[2:] == (1000, 700))
        left_at = wait_for("the window to settle", lambda: stable_geometry(window_id))
        end_by_close(host, window_id, "closing a resized window")
    finally:
        host.stop()
    state = read_state(env)
    check((state["width"], state["height"], state["maximized"]) == (1000, 700, False),
          f"saved state {state}")

    host = Host(exe, env=env, log_path=f"{work}/restored.log")
    try:
        window_id = host.window_id()
        back_at = wait_for("the restored window to settle", lambda: stable_geometry(window_id))
        check(back_at == left_at, f"window left at {left_at}, came back at {back_at}")
        run("wmctrl", "-i", "-r", window_id, "-b", "add,maximized_vert,maximized_horz")
        wait_for("the window to be maximised", lambda: "MAXIMIZED_HORZ" in net_wm_state(window_id))
        end_by_close(host, window_id, "closing a maximised window")
    finally:
        host.stop()
    check(read_state(env)["maximized"] is True, f"saved state {read_state(env)}")

    host = Host(exe, env=env, log_path=f"{work}/maximised.log")
    try:
        window_id = host.window_id()
        wait_for("the window to come back maximised",
                 lambda: "MAXIMIZED_VERT" in net_wm_state(window_id)
                 and "MAXIMIZED_HORZ" in net_wm_state(window_id))
        end_by_close(host, window_id, "closing the restored maximised window")
    finally:
        host.stop()
    print("ok: size, position and the maximised state come back after a restart")


_last_geometry = {}


def stable_geometry(window_id):
    """The geometry once two looks in a row agree (the window manager may move it once more)."""
    now = window_geometry(window_id)
    before = _last_geometry.get(window_id)
    _last_geometry[window_id] = now
    return now if now == before else None


def state_moves_from_the_data_folder(exe, env, work):
    left = {"width": 1000, "height": 700, "x": 150, "y": 90, "maximized": False, "zoom": 1.25}
    os.makedirs(os.path.dirname(former_state_file(env)))
    with open(former_state_file(env), "w", encoding="utf-8") as state:
        json.dump(left, state)
    log = f"{work}/moved.log"
    host = Host(exe, env=env, log_path=log)
    try:
        window_id = host.window_id()
        wait_for("the remembered size", lambda: window_geometry(window_id)[2:] == (1000, 700))
        check(not os.path.exists(former_state_file(env)), "the state stayed in the data folder")
        moved = read_state(env)
        check({k: moved.get(k) for k in left} == left, f"moved state {moved}")
        end_by_close(host, window_id, "closing after the state moved")
    finally:
        host.stop()
    saved = read_state(env)
    check({k: saved[k] for k in ("width", "height", "zoom")} == {"width": 1000, "height": 700,
                                                                   "zoom": 1.25},
          f"saved after the move: {saved}")
    with open(log, encoding="utf-8", errors="replace") as lines:
        said = [line for line in lines if "window state" in line]
    check(not said, f"stderr about the state file: {said}")
    print("ok: the state in the data folder moves to the state folder, size and zoom kept")


def corrupt_state_gives_the_defaults(exe, env, work):
    os.makedirs(os.path.dirname(state_file(env)), exist_ok=True)
    with open(state_file(env), "w", encoding="utf-8") as state:
        state.write('{"width": 700, "height": ')
    log = f"{work}/corrupt.log"
    host = Host(exe, env=env, log_path=log)
    try:
        window_id = host.window_id()
        wait_for("the window to settle", lambda: stable_geometry(window_id))
        check_size_and_centre(window_id)
        end_by_close(host, window_id, "closing after a corrupt state file")
    finally:
        host.stop()
    with open(log, encoding="utf-8", errors="replace") as lines:
        said = [line for line in lines if "window state" in line]
    check(len(said) == 1 and "is corrupt" in said[0] and state_file(env) in said[0],
          f"stderr about the state file: {said}")
    read_state(env)  # rewritten whole on the way out
    print("ok: a corrupt state file gives 1280x820 centred and one stderr line")


# The engine gives the sandboxed web process a filtering proxy of the session
# bus; with the bus gone, that proxy (pid 2 of its own namespace) says so once
# when the web process first reaches for the bus. That is the engine's helper
# telling the truth about the machine, not the host: only that exact line is
# set aside, and anything else about the bus still fails the check.
DEAD_BUS_PROXY_LINE = re.compile(
    r"^\*\* \(process:\d+\): WARNING \*\*: [\d:.]+: Failed to connect to bus: "
    r"Could not connect: No such file or directory\n", re.M)


def no_bus_runs_alone(exe, env, work):
    lone = {**env, "DBUS_SESSION_BUS_ADDRESS": f"unix:path={work}/no-such-bus"}
    # One instance first, kept open until its page is drawn: only then is the
    # web process surely up and has had its say, and closing sooner could
    # hide what it writes.
    first = Host(exe, env=lone, log_path=f"{work}/lone-drawn.log")
    try:
        window_id = first.window_id()
        _, _, _, height = window_geometry(window_id)
        wait_for("a lone instance's page to be drawn", lambda: switch_drawn(window_id, work, height))
        end_by_close(first, window_id, "closing a lone instance")
    finally:
        first.stop()
    hosts = [Host(exe, env=lone, log_path=f"{work}/lone-{n}.log") for n in range(2)]
    try:
        windows = [host.window_id() for host in hosts]
        check(len(set(windows)) == 2, f"windows without a bus: {windows}")
        for host, window_id in zip(hosts, windows):
            end_by_close(host, window_id, "closing a lone instance")
    finally:
        for host in hosts:
            host.stop()
    for name in ["drawn", "0", "1"]:
        with open(f"{work}/lone-{name}.log", encoding="utf-8", errors="replace") as log:
            text = DEAD_BUS_PROXY_LINE.sub("", log.read())
        check(not re.search(r"bus|critical|warning", text, re.I), f"a lone instance said:\n{text}")
    print("ok: without a session bus each launch runs alone, silently")


def pixel(png, x, y):
    text = run("convert", png, "-format", f"%[fx:int(255*p{{{x},{y}}}.r)],"
               f"%[fx:int(255*p{{{x},{y}}}.g)],%[fx:int(255*p{{{x},{y}}}.b)]", "info:")
    return tuple(int(v) for v in text.split(","))


def near(colour, expected, slack=6):
    return all(abs(a - b) <= slack for a, b in zip(colour, expected))


def luminance(colour):
    red, green, blue = colour
    return 0.2126 * red + 0.7152 * green + 0.0722 * blue


def first_frame(exe, env, work, shots, theme, page_colour):
    """Screenshots the window as soon as it is visible; its page area and menu
    bar must already have the theme's colours."""
    host = Host(exe, env=env, log_path=f"{work}/first-frame-{theme}.log")
    png = f"{shots}/first-frame-{theme}.png"
    try:
        window_id = host.window_id()
        run("import", "-window", window_id, png)
        _, _, width, height = window_geometry(window_id)
        page = pixel(png, width - 8, height - 8)
        menu_bar = pixel(png, width - 40, 8)
        check(near(page, page_colour), f"{theme}: first frame's page area is {page}, see {png}")
        dark_bar = luminance(menu_bar) < 128
        check(dark_bar == (theme == "dark"), f"{theme}: the menu bar is {menu_bar}, see {png}")
        return host, window_id
    except BaseException:
        host.stop()
        raise


def first_frames_follow_the_theme(exe, env, work, shots):
    # A first start is dark, as the page's default theme is.
    host, window_id = first_frame(exe, env, work, shots, "dark", DARK_PAGE)
    try:
        # The sidebar's theme switch sits at its bottom. The first frame comes
        # before the page has drawn anything, so wait for the switch's label.
        _, _, _, height = window_geometry(window_id)
        wait_for("the theme switch to be drawn", lambda: switch_drawn(window_id, shots, height))
        run("xdotool", "mousemove", "--window", window_id, "100", str(height - 34), "click", "1")
        _, _, width, _ = window_geometry(window_id)
        wait_for("the menu bar to turn light", lambda: luminance(
            pixel(screenshot(window_id, f"{shots}/switched-to-light.png"), width - 40, 8)) >= 128)
        end_by_close(host, window_id, "closing after switching to light")
    finally:
        host.stop()
    check(read_state(env).get("background") == "#f1ece4", f"saved state {read_state(env)}")
    host, window_id = first_frame(exe, env, work, shots, "light", LIGHT_PAGE)
    try:
        end_by_close(host, window_id, "closing the light window")
    finally:
        host.stop()
    print("ok: the first frame has the theme's colours, in the page area and the menu bar")


def switch_drawn(window_id, shots, height):
    """Whether the strip around the theme switch holds more than its plain
    background: the icon and label are drawn."""
    png = screenshot(window_id, f"{shots}/waiting-for-switch.png")
    out = subprocess.run(["convert", png, "-crop", f"140x20+30+{height - 44}", "+repage",
                          "-format", "%k", "info:"], capture_output=True, text=True, check=True)
    return int(out.stdout.strip() or "0") > 2


def screenshot(window_id, png):
    run("import", "-window", window_id, png)
    return png


def main(exe, shots):
    os.makedirs(shots, exist_ok=True)
    check(os.environ.get("DBUS_SESSION_BUS_ADDRESS"), "run me under dbus-run-session")
    with work_folder("host-desktop-") as work, WindowManager():
        def fresh_env(name):
            return {**os.environ, "XDG_DATA_HOME": f"{work}/{name}/data",
                    "XDG_CACHE_HOME": f"{work}/{name}/cache",
                    "XDG_STATE_HOME": f"{work}/{name}/state"}
        second_launch_raises_the_first(exe, fresh_env("unique"), work)
        restart_restores_size_position_and_maximised(exe, fresh_env("restart"), work)
        state_moves_from_the_data_folder(exe, fresh_env("moved"), work)
        corrupt_state_gives_the_defaults(exe, fresh_env("corrupt"), work)
        no_bus_runs_alone(exe, fresh_env("lone"), work)
        first_frames_follow_the_theme(exe, fresh_env("theme"), work, shots)


if __name__ == "__main__":
    run_test(main)
