#!/usr/bin/env python3
"""Stages the browser build's page folder: what a browser needs and nothing else.

    stage-page.py BUILD PAGE [--icons ICON_FOLDER]

Copies the program (index.js, index.wasm, index.data), the navigation module (nav/), the
icons and the web app manifest from BUILD and the sources into PAGE, writes into index.html the
list of files the loader fetches (with their sizes, for one progress bar over all of them) and
into sw.js the build's content hash and the files it keeps for offline play, then writes a .br
and a .gz copy beside every file where the copy is smaller (Debian's brotli and gzip).
The folder is made beside PAGE and moved into place whole, so a server never serves half a build.
"""
import hashlib
import json
import os
import shutil
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(os.path.dirname(here))
web_sources = os.path.join(root, "apps", "splashbrawl", "web")

# What the loader fetches before the program starts, in the order it asks for them.
PROGRAM = ["index.js", "index.wasm", "index.data", "nav/index.mjs", "nav/recast-navigation.wasm.js",
           "nav/recast-navigation.wasm.wasm"]
ICONS = ["icon-192.png", "icon-512.png", "favicon.png"]


def main(argv):
    if len(argv) < 3:
        sys.exit("usage: stage-page.py BUILD PAGE [--icons ICON_FOLDER]")
    build, page = os.path.abspath(argv[1]), os.path.abspath(argv[2])
    icons = argv[argv.index("--icons") + 1] if "--icons" in argv else None
    staging = page + ".new"
    shutil.rmtree(staging, ignore_errors=True)
    os.makedirs(os.path.join(staging, "nav"))
    for name in PROGRAM:
        shutil.copyfile(os.path.join(build, name), os.path.join(staging, name))
    present_icons = []
    if icons:
        for name in ICONS:
            if os.path.isfile(os.path.join(icons, name)):
                shutil.copyfile(os.path.join(icons, name), os.path.join(staging, name))
                present_icons.append(name)
    shutil.copyfile(os.path.join(web_sources, "manifest.webmanifest"),
                    os.path.join(staging, "manifest.webmanifest"))

    sizes = {name: os.path.getsize(os.path.join(staging, name)) for name in PROGRAM}
    with open(os.path.join(build, "index.html"), encoding="utf-8") as f:
        html = f.read()
    marker = "/*SPLASH_FILES*/{}"
    if marker not in html:
        sys.exit("stage-page: index.html has no " + marker + " for the file list")
    html = html.replace(marker, json.dumps(sizes, separators=(",", ":")))
    with open(os.path.join(staging, "index.html"), "w", encoding="utf-8") as f:
        f.write(html)

    # The service worker keeps every file of this build under a name made of their hash.
    kept = ["index.html", "manifest.webmanifest"] + PROGRAM + present_icons
    digest = hashlib.sha256()
    for name in kept:
        digest.update(name.encode())
        with open(os.path.join(staging, name), "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    version = digest.hexdigest()[:16]
    with open(os.path.join(web_sources, "sw.js"), encoding="utf-8") as f:
        worker = f.read()
    marker = '/*SPLASH_BUILD*/{"version":"dev","files":[]}'
    if marker not in worker:
        sys.exit("stage-page: sw.js has no build marker")
    worker = worker.replace(marker, json.dumps({"version": version, "files": kept}, separators=(",", ":")))
    with open(os.path.join(staging, "sw.js"), "w", encoding="utf-8") as f:
        f.write(worker)

    compress(staging)
    shutil.rmtree(page, ignore_errors=True)
    os.rename(staging, page)
    print(f"stage-page: {page} (build {version})")


def compress(folder):
    """A .br and a .gz copy beside every file, kept where it is smaller than the file."""
    files = []
    for base, _, names in os.walk(folder):
        files += [os.path.join(base, n) for n in names]
    jobs = []
    for path in files:
        jobs.append((path + ".br", subprocess.Popen(["brotli", "-q", "11", "-f", "-o", path + ".br", path])))
        with open(path + ".gz", "wb") as out:
            jobs.append((path + ".gz", subprocess.Popen(["gzip", "-9", "-n", "-c", path], stdout=out)))
    for copy, job in jobs:
        if job.wait() != 0:
            sys.exit(f"stage-page: compressing {copy} failed")
        original = copy[:-3]
        if os.path.getsize(copy) >= os.path.getsize(original):
            os.remove(copy)
        else:  # as new as its file, so no server takes it for a stale copy
            stat = os.stat(original)
            os.utime(copy, ns=(stat.st_atime_ns, stat.st_mtime_ns))


if __name__ == "__main__":
    main(sys.argv)
