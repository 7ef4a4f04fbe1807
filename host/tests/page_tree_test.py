#!/usr/bin/env python3
"""Each build tree owns its page.

Configures two build trees without a preset, each with its own API base, and
builds the page probe in one, then in the other. Each tree's page folder must
lie inside the tree, and each probe must serve its own API base and not the
other's, also after the first tree's bundle is generated anew from its page
folder (as it is whenever bundle-gen changes): with one shared folder the
second build's page would take the first one's place.

Usage: page_tree_test.py <source folder> <work folder>
"""
import os
import shutil
import subprocess
import sys

BASES = {
    "one": "http://127.0.0.1:4101/api/v1",
    "two": "http://127.0.0.1:4102/api/v1",
}

failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what, flush=True)
    if not ok:
        failures.append(what)


def run(*command):
    subprocess.run(command, check=True, stdout=subprocess.DEVNULL)


def cache_value(tree, name):
    with open(os.path.join(tree, "CMakeCache.txt"), encoding="utf-8") as cache:
        for line in cache:
            if line.startswith(name + ":"):
                return line.split("=", 1)[1].strip()
    return None


def served(tree):
    probe = os.path.join(tree, "host", "page-probe")
    return subprocess.run([probe], check=True, capture_output=True, text=True).stdout


def build(tree):
    run("cmake", "--build", tree, "--target", "page-probe")


def main(source, work):
    shutil.rmtree(work, ignore_errors=True)
    trees = {name: os.path.join(work, name) for name in BASES}
    for name, base in BASES.items():
        run("cmake", "-S", source, "-B", trees[name], "-G", "Ninja",
            "-DBUILD_TESTING=OFF", f"-DPAGE_API_BASE={base}")
    for name in BASES:
        build(trees[name])

    # The first tree's bundle is generated again from its page folder.
    os.remove(os.path.join(trees["one"], "host", "av_page_bundle_generated.stamp"))
    build(trees["one"])

    for name, base in BASES.items():
        other = BASES["two" if name == "one" else "one"]
        page_dist = os.path.realpath(cache_value(trees[name], "PAGE_DIST") or "")
        check(page_dist.startswith(os.path.realpath(trees[name]) + os.sep),
              f"tree {name} writes its page inside itself ({page_dist})")
        text = served(trees[name])
        check("== /index.html 200 text/html" in text, f"tree {name} serves its index page")
        check(base in text and other not in text, f"tree {name} serves its own API base {base}")

    if failures:
        print(f"{len(failures)} check(s) failed", file=sys.stderr)
        return 1
    shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:]))
