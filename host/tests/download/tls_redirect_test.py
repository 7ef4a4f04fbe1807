"""Redirects that leave https, in the real host against a real TLS server.

A certificate authority made for this run is the only one the machine
trusts: the test runs in a mount namespace of its own and binds the
authority over the system's certificate bundle, so the host's TLS library
(GnuTLS through glib-networking, as for every user) checks the server's
certificate for real. An https release that verifies proves the trust works;
then every way out of https must end with the refusal text and nothing on
disk.

Usage: tls_redirect_test.py <download-driver host> <demo API folder>
       (as root, under `unshare --mount`, with a session bus and xvfb-run,
       on a loopback of its own)
"""

import hashlib
import http.server
import os
import ssl
import subprocess
import sys
import threading

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "integration"))
from desktop import WindowManager, check, run_test, work_folder  # noqa: E402
from resume_test import (LOCAL, Session, digest_of, listing, rejected,  # noqa: E402
                         resolved, start_demo_api)

TLS_PORT = 4443
TLS = f"https://localhost:{TLS_PORT}"
SYSTEM_BUNDLE = "/etc/ssl/certs/ca-certificates.crt"
FILE_BYTES = 1 << 20


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, capture_output=True)


def make_authority(folder):
    """A throwaway authority and a certificate for localhost signed by it;
    returns (authority certificate, server certificate, server key)."""
    ca_key, ca_cert = f"{folder}/ca.key", f"{folder}/ca.pem"
    key, request, cert = f"{folder}/server.key", f"{folder}/server.csr", f"{folder}/server.pem"
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj",
            "/CN=Download test authority", "-keyout", ca_key, "-out", ca_cert)
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=localhost",
            "-keyout", key, "-out", request)
    with open(f"{folder}/names.ext", "w", encoding="utf-8") as names:
        names.write("subjectAltName=DNS:localhost,IP:127.0.0.1,IP:::1\n")
    openssl("x509", "-req", "-in", request, "-CA", ca_cert, "-CAkey", ca_key, "-CAcreateserial",
            "-days", "2", "-extfile", f"{folder}/names.ext", "-out", cert)
    return ca_cert, cert, key


def trust_only(authority):
    """Makes `authority` the machine's whole trust store, in this namespace."""
    check(os.environ.get("PRIVATE_MOUNTS") == "1",
          "run me in a mount namespace of my own (unshare --mount env PRIVATE_MOUNTS=1 ...): "
          "this binds over the system's certificates")
    subprocess.run(["mount", "--bind", authority, SYSTEM_BUNDLE], check=True)


def start_tls_server(cert, key, body, redirects):
    """An https server on localhost: GET /file.bin gives `body`; a path in
    `redirects` answers 302 to its target."""

    class Handler(http.server.BaseHTTPRequestHandler):
        def do_GET(self):
            if self.path in redirects:
                self.send_response(302)
                self.send_header("Location", redirects[self.path])
                self.send_header("Content-Length", "0")
                self.end_headers()
                return
            if self.path != "/file.bin":
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Content-Type", "application/octet-stream")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def log_message(self, *args):
            pass

    server = http.server.ThreadingHTTPServer(("127.0.0.1", TLS_PORT), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert, key)
    server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def main(exe, demo_api):
    with work_folder("host-tls-") as work, WindowManager():
        home = f"{work}/home"
        folder = f"{home}/Downloads"
        os.makedirs(f"{home}/config")
        files_dir = f"{work}/files"
        os.makedirs(files_dir)
        body = os.urandom(FILE_BYTES)
        sha = hashlib.sha256(body).hexdigest()
        with open(f"{files_dir}/plain.bin", "wb") as out:
            out.write(body)
        authority, cert, key = make_authority(work)
        trust_only(authority)
        # Every way out of https, and a hop that stays on https.
        refused = {
            "/to-http": f"{LOCAL}/plain.bin",
            "/to-http-127": "http://127.0.0.1:4010/files/local/plain.bin",
            "/to-ftp": "ftp://localhost/plain.bin",
            "/to-file": "file:///etc/passwd",
        }
        redirects = {**refused, "/to-https": f"{TLS}/file.bin"}
        server = start_tls_server(cert, key, body, redirects)
        env = {**os.environ, "HOME": home, "XDG_CONFIG_HOME": f"{home}/config",
               "XDG_DATA_HOME": f"{home}/data", "XDG_CACHE_HOME": f"{home}/cache",
               "XDG_STATE_HOME": f"{home}/state"}
        api = start_demo_api(demo_api, work, "--files-dir", files_dir)
        session = None
        try:
            session = Session(exe, env, work, "tls")
            driver = session.driver
            # The trust works: a release over https, and one a hop away on https.
            for name, url in [("direct.bin", f"{TLS}/file.bin"), ("hop.bin", f"{TLS}/to-https")]:
                done = resolved(driver.invoke("download.start", {"url": url, "sha256": sha,
                                                                 "name": name}), url)
                check(done["path"] == f"{folder}/{name}" and digest_of(done["path"]) == sha,
                      f"{url}: {done}")
            before = listing(folder)
            for path, target in refused.items():
                rejected(driver.invoke("download.start", {"url": f"{TLS}{path}", "sha256": sha,
                                                          "name": "refused.bin"}),
                         f"https redirected to {target}",
                         f"Download failed: redirected to a disallowed address {target}")
                check(listing(folder) == before, f"after {target}: {listing(folder)}")
            session.close()
            session = None
            print("ok: https releases verify; every redirect out of https is refused, "
                  "with nothing left on disk")
        finally:
            if session is not None:
                session.kill()
            server.shutdown()
            api.terminate()
            api.wait()


if __name__ == "__main__":
    run_test(main)
