#!/usr/bin/python3
"""Finishes a linked web build into a site: writes into ombrisk.html the build's version and the
sizes of its files, with the loader (loader.js) and the page's phone duties (page.js) after them;
copies the web app manifest and its icons; and writes the service worker (ombrisk-sw.js) with
the version and the files it keeps. The version is a digest of everything the site serves, so a
changed file makes a new one. Run again on a finished site, it finishes it anew.

Usage: finish.py SITE_DIR [PACKS_DIR]   (PACKS_DIR: where pack.py wrote the packs, copied in
                                          when it is not SITE_DIR)
"""

import hashlib
import json
import os
import re
import shutil
import sys

WEB = os.path.dirname(os.path.abspath(__file__))
ICONS = ["icon-192.png", "icon-512.png", "icon-maskable-512.png"]
BUILD = re.compile(r"<!-- ombrisk-build -->.*?(<!-- /ombrisk-build -->|(?=\n<!-- The program))", re.S)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def write(path, data):
    with open(path + ".tmp", "wb") as f:
        f.write(data)
    os.replace(path + ".tmp", path)


def main():
    site = sys.argv[1]
    packs_dir = sys.argv[2] if len(sys.argv) > 2 else site
    packs = json.loads(read(os.path.join(packs_dir, "ombrisk-packs.json")))
    if os.path.abspath(packs_dir) != os.path.abspath(site):
        for pack in packs.values():
            shutil.copyfile(os.path.join(packs_dir, pack["file"]), os.path.join(site, pack["file"]))
    shutil.copyfile(os.path.join(WEB, "ombrisk.webmanifest"), os.path.join(site, "ombrisk.webmanifest"))
    for icon in ICONS:
        shutil.copyfile(os.path.join(WEB, "icons", icon), os.path.join(site, icon))

    html = read(os.path.join(site, "ombrisk.html")).decode()
    if not BUILD.search(html):
        sys.exit("finish: %s/ombrisk.html has no <!-- ombrisk-build --> place" % site)
    bare = BUILD.sub("<!-- ombrisk-build -->", html)
    served = ["ombrisk.js", "ombrisk.wasm", "ombrisk.webmanifest"] + ICONS + [p["file"] for p in packs.values()]
    digest = hashlib.sha256(bare.encode())
    for name in served:
        digest.update(name.encode() + b"\0" + read(os.path.join(site, name)))
    for name in ("loader.js", "page.js", "sw.js"):
        digest.update(read(os.path.join(WEB, name)))
    version = digest.hexdigest()[:12]

    files = {name: os.path.getsize(os.path.join(site, name)) for name in ("ombrisk.js", "ombrisk.wasm")}
    build = {"version": version, "files": files, "packs": packs}
    script = ("<!-- ombrisk-build -->\n<script>\nwindow.ombriskBuild = %s;\n%s\n%s</script>\n<!-- /ombrisk-build -->"
              % (json.dumps(build, separators=(",", ":")), read(os.path.join(WEB, "loader.js")).decode(),
                 read(os.path.join(WEB, "page.js")).decode()))
    write(os.path.join(site, "ombrisk.html"), BUILD.sub(lambda _: script, bare, count=1).encode())

    # The intro's pack is kept only once it is played (the worker keeps what it fetches).
    kept = ["ombrisk.html", "ombrisk.webmanifest"] + ICONS + [
        "%s?v=%s" % (name, version) for name in ["ombrisk.js", "ombrisk.wasm"] +
        [p["file"] for n, p in packs.items() if n != "intro"]]
    worker = read(os.path.join(WEB, "sw.js")).decode()
    worker = worker.replace("'@VERSION@'", json.dumps(version)).replace("@FILES@", json.dumps(kept))
    write(os.path.join(site, "ombrisk-sw.js"), worker.encode())
    print("finish: %s is version %s" % (site, version))


if __name__ == "__main__":
    main()
