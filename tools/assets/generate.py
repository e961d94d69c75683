#!/usr/bin/env python3
"""Regenerate every runtime asset of the app into resources/.

Usage: python3 tools/assets/generate.py [--out DIR] [--sheet PNG] [--only MODULE ...]

The output is deterministic: running it twice changes no byte.
"""
import argparse
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))


sys.path.insert(0, HERE)

from pillow_check import ensure_pillow  # noqa: E402

ensure_pillow()

from common import Out  # noqa: E402
import contact  # noqa: E402
import manifest  # noqa: E402
from art import ui, characters, arcade1, arcade2, swing, photo, data, sounds, fonts  # noqa: E402

MODULES = [("ui", ui), ("characters", characters), ("arcade1", arcade1), ("arcade2", arcade2),
           ("swing", swing), ("photo", photo), ("data", data), ("sounds", sounds),
           ("fonts", fonts)]


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--out", default=os.path.join(REPO, "resources"))
    ap.add_argument("--sheet", default=os.path.join(REPO, "build", "assets", "contact-sheet.png"))
    ap.add_argument("--only", nargs="*", help="regenerate only these modules")
    args = ap.parse_args()
    out = Out(args.out)
    for name, mod in MODULES:
        if args.only and name not in args.only:
            continue
        mod.generate(out)
    if not args.only:
        required = set(manifest.required_files())
        missing = sorted(required - set(out.written))
        if missing:
            sys.exit("generator did not write: " + ", ".join(missing))
    manifest.write_engine_list()
    if not contact.write(args.out, args.sheet, out.previews):
        print("wrote %d files to %s; no art, so no contact sheet" % (len(out.written), args.out))
    else:
        print("wrote %d files to %s; contact sheet %s" % (len(out.written), args.out, args.sheet))


if __name__ == "__main__":
    main()
