"""The host's window on a 1920x1080 screen: title, size, position, minimum
size and icon, and the ways a user ends the program.

Usage: window_test.py <host executable>   (under xvfb-run, display 1920x1080)
"""

import os
import re

from desktop import (TITLE, Host, WindowManager, check, close_window, run, run_test,
                     window_geometry, xprop, work_folder)


def check_window_properties(window_id):
    props = xprop(window_id, "WM_NAME", "_NET_WM_NAME", "WM_NORMAL_HINTS")
    check(f'_NET_WM_NAME(UTF8_STRING) = "{TITLE}"' in props, f"_NET_WM_NAME wrong:\n{props}")
    check(re.search(rf'^WM_NAME\(\w+\) = "{TITLE}"$', props, re.M), f"WM_NAME wrong:\n{props}")
    check("program specified minimum size: 960 by 640" in props,
          f"minimum size hint wrong:\n{props}")

    # One icon, 32x32, as cardinals: width, height, then ARGB pixels.
    icon = xprop(window_id, "-notype", "-f", "_NET_WM_ICON", "32c", "_NET_WM_ICON")
    values = [int(v) for v in icon.split("=", 1)[1].replace(",", " ").split()]
    check(values[:2] == [32, 32] and len(values) == 2 + 32 * 32,
          f"_NET_WM_ICON holds {values[:2]} and {len(values) - 2} pixels")
    pixels = values[2:]
    alpha = [p >> 24 for p in pixels]
    check(alpha[0] == alpha[31] == alpha[-32] == alpha[-1] == 0, "icon corners not transparent")
    check(alpha[16 * 32 + 16] == 255, "icon centre not opaque")


def check_size_and_centre(window_id):
    x, y, width, height = window_geometry(window_id)
    check((width, height) == (1280, 820), f"window content is {width}x{height}")
    # The window asks for the position that centres its content on the screen;
    # the window manager puts its frame's corner there (north-west gravity).
    extents = xprop(window_id, "_NET_FRAME_EXTENTS")
    left, _, top, _ = (int(v) for v in re.findall(r"\d+", extents.split("=", 1)[1]))
    frame_corner = (x - left, y - top)
    check(frame_corner == ((1920 - 1280) // 2, (1080 - 820) // 2),
          f"window not centred: content at {x},{y}, frame extents {extents}")


def close_by_window_manager(window_id):
    close_window(window_id)


def key_chord(keys):
    def press(window_id):
        run("xdotool", "windowactivate", "--sync", window_id)
        run("xdotool", "key", "--clearmodifiers", keys)
    return press


def main(exe):
    with work_folder("host-window-") as work:
        check_in(exe, work)


def check_in(exe, work):
    env = {**os.environ, "XDG_DATA_HOME": f"{work}/data", "XDG_CACHE_HOME": f"{work}/cache"}
    ways_to_end = [
        ("close button, streams closed", close_by_window_manager, True),
        ("File > Close Window (ctrl+w)", key_chord("ctrl+w"), False),
        ("Quit (ctrl+q)", key_chord("ctrl+q"), False),
    ]
    with WindowManager():
        for index, (how, end, close_streams) in enumerate(ways_to_end):
            host = Host(exe, env=env, close_streams=close_streams,
                        log_path=None if close_streams else f"{work}/host-{index}.log")
            try:
                window_id = host.window_id()
                if index == 0:
                    check_window_properties(window_id)
                    check_size_and_centre(window_id)
                end(window_id)
                status = host.wait()
                check(status == 0, f"{how}: exit status {status}" + host.log_tail())
                print(f"ok: {how} -> exit status 0")
            finally:
                host.stop()


if __name__ == "__main__":
    run_test(main)
