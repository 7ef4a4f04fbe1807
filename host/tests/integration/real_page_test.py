"""The host with the real page of this build: its module script runs under
the page policy and asks the API at http://localhost:4000 for data.

Usage: real_page_test.py <host executable built with the localhost:4000 API base>
"""

import os

from desktop import Host, Listener, WindowManager, check, close_window, run_test, work_folder


def main(exe):
    with work_folder("host-real-page-") as work:
        check_in(exe, work)


def check_in(exe, work):
    env = {**os.environ, "XDG_DATA_HOME": f"{work}/data", "XDG_CACHE_HOME": f"{work}/cache"}
    api = Listener(4000)
    try:
        with WindowManager():
            host = Host(exe, env=env, log_path=f"{work}/host.log")
            try:
                window_id = host.window_id()
                request = api.next_request()
                close_window(window_id)
                status = host.wait()
            finally:
                host.stop()
    finally:
        api.close()
    check(request["method"] == "GET" and request["path"].startswith("/api/v1/"),
          f"the page's first request was {request}")
    check(request["origin"] == "app://localhost", f"request origin {request['origin']}")
    check(status == 0, f"exit status {status}" + host.log_tail())
    print(f"ok: the page asked the API for {request['path']}; exit status 0")


if __name__ == "__main__":
    run_test(main)
