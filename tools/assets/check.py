#!/usr/bin/env python3
"""Check the committed resources: python3 tools/assets/check.py [RESOURCES_DIR]

Exits 0 when every file the app loads is present and well formed, 1 with
one line per problem otherwise. Fast and offline.

The engine's resource test (tests/assets) loads the same files through the
engine's own loaders: every picture decoded and uploaded as a texture, the
sprite sheets and their frames, the PVR sheet texture, every property list,
the string tables' keys, the atlas rectangles, the bitmap-font pages, the
level list, the particle files and the sounds' presence. It reads what to
expect from required.txt, which manifest.py writes; this script fails while
that file is stale.

This script keeps the checks only Python can make, or makes independently
of the loaders it is checking: names in their exact case (a case-insensitive
file system or a lenient lookup would hide a wrong one), the placeholders
of texts used as formats, the sheets' declared format and texture name and
the runner frames' untrimmed size as written, the PVR container's exact
layout, glyphs inside their font page, level ranges, particle settings and
the MPEG framing of the sounds, the shipped fonts' format and their
licences beside them.
"""
import os
import plistlib
import re
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
REPO = os.path.dirname(os.path.dirname(HERE))


sys.path.insert(0, HERE)

from pillow_check import ensure_pillow  # noqa: E402

ensure_pillow("check: ")

from PIL import Image  # noqa: E402
import manifest  # noqa: E402

CONVERSION = re.compile(r"%(?:%|[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|L|z|j|t)?([diouxXeEfFgGaAcsp]))")


class Checker:
    def __init__(self, root):
        self.root = root
        self.problems = []
        try:
            self.listing = set(os.listdir(root))
        except OSError as e:
            self.listing = set()
            self.fail("cannot list %s: %s" % (root, e))
        # one level of folders (fonts/): their files as "folder/name"
        for folder in sorted(self.listing):
            if os.path.isdir(self.path(folder)):
                self.listing |= {folder + "/" + n for n in os.listdir(self.path(folder))}

    def fail(self, msg):
        self.problems.append(msg)

    def path(self, name):
        return os.path.join(self.root, name)

    def exists(self, name):
        # exact case: a case-insensitive file system must not hide a wrong name
        return name in self.listing and os.path.isfile(self.path(name))

    def read(self, name):
        with open(self.path(name), "rb") as f:
            return f.read()

    def load_plist(self, name):
        try:
            with open(self.path(name), "rb") as f:
                return plistlib.load(f)
        except Exception as e:  # any parse error is a problem to report
            self.fail("%s: not a readable property list (%s)" % (name, e))
            return None

    # ------------------------------------------------------------ checks
    def required(self):
        for name in manifest.required_files():
            if not self.exists(name):
                lower = {n.lower(): n for n in self.listing}
                hint = " (found %r: wrong case)" % lower[name.lower()] if name.lower() in lower else ""
                self.fail("missing: %s%s" % (name, hint))

    def images(self):
        for name in sorted(self.listing):
            if not name.lower().endswith((".png", ".jpg", ".jpeg")):
                continue
            try:
                with Image.open(self.path(name)) as im:
                    im.load()
                    if im.width < 1 or im.height < 1:
                        self.fail("%s: empty image" % name)
            except Exception as e:
                self.fail("%s: does not decode (%s)" % (name, e))

    def plists(self):
        for name in sorted(self.listing):
            if name.endswith(".plist"):
                self.load_plist(name)

    def sheets(self):
        for plist, (texture, frames) in sorted(manifest.SHEETS.items()):
            if not self.exists(plist):
                continue
            d = self.load_plist(plist)
            if not isinstance(d, dict) or not isinstance(d.get("frames"), dict):
                self.fail("%s: no frames dictionary" % plist)
                continue
            meta = d.get("metadata", {})
            if meta.get("format") not in (2, 3):
                self.fail("%s: sheet format %r, expected 2 or 3" % (plist, meta.get("format")))
            if meta.get("textureFileName") != texture:
                self.fail("%s: texture %r, expected %r" % (plist, meta.get("textureFileName"), texture))
            size = self.texture_size(texture)
            for fr in frames:
                entry = d["frames"].get(fr)
                if entry is None:
                    self.fail("%s: frame %s missing" % (plist, fr))
                    continue
                rect = entry.get("frame") or entry.get("textureRect")
                m = re.match(r"\{\{(-?\d+),(-?\d+)\},\{(\d+),(\d+)\}\}$", str(rect).replace(" ", ""))
                if not m:
                    self.fail("%s: frame %s has no rectangle" % (plist, fr))
                    continue
                x, y, w, h = map(int, m.groups())
                if entry.get("rotated") or entry.get("textureRotated"):
                    w, h = h, w
                if size and (x < 0 or y < 0 or x + w > size[0] or y + h > size[1]):
                    self.fail("%s: frame %s lies outside its %dx%d texture" % (plist, fr, size[0], size[1]))
            if plist.startswith("rolePlist"):
                for fr in frames:
                    e = d["frames"].get(fr, {})
                    if e.get("sourceSize") != "{%d,%d}" % manifest.RUNNER_FRAME:
                        self.fail("%s: frame %s is not %dx%d" % ((plist, fr) + manifest.RUNNER_FRAME))

    def texture_size(self, name):
        if not self.exists(name):
            return None
        if name.endswith(".pvr.ccz"):
            return self.pvr_ccz(name)
        try:
            with Image.open(self.path(name)) as im:
                return im.size
        except Exception:
            return None

    def pvr_ccz(self, name):
        data = self.read(name)
        if len(data) < 16:
            self.fail("%s: shorter than the container header" % name)
            return None
        magic, comp, version, _reserved, length = struct.unpack(">4sHHII", data[:16])
        if magic != b"CCZ!" or comp != 0 or version > 2:
            self.fail("%s: bad container header (%r, type %d, version %d)" % (name, magic, comp, version))
            return None
        try:
            body = zlib.decompress(data[16:])
        except zlib.error as e:
            self.fail("%s: body does not inflate (%s)" % (name, e))
            return None
        if len(body) != length:
            self.fail("%s: inflated %d bytes, header says %d" % (name, len(body), length))
            return None
        if len(body) < 52:
            self.fail("%s: PVR shorter than its header" % name)
            return None
        if body[44:48] == b"PVR!":
            (_hl, h, w, _mips, flags, dlen, bpp) = struct.unpack("<7I", body[:28])
            if flags & 0xFF != 0x12 or bpp != 32:
                self.fail("%s: PVR is not uncompressed RGBA8888 (format 0x%x)" % (name, flags & 0xFF))
            if dlen != w * h * 4 or len(body) < 52 + dlen:
                self.fail("%s: PVR data length %d does not match %dx%d" % (name, dlen, w, h))
        elif body[:4] == b"PVR\x03":
            fmt, = struct.unpack("<Q", body[8:16])
            h, w = struct.unpack("<II", body[24:32])
            meta, = struct.unpack("<I", body[48:52])
            if fmt != 0x0808080861626772:
                self.fail("%s: PVR is not uncompressed RGBA8888" % name)
            if len(body) < 52 + meta + w * h * 4:
                self.fail("%s: PVR pixel data too short" % name)
        else:
            self.fail("%s: no PVR header inside the container" % name)
            return None
        for dim in (w, h):
            if dim & (dim - 1):
                self.fail("%s: %d is not a power of two" % (name, dim))
        return (w, h)

    def strings(self):
        for table in manifest.STRING_TABLES:
            if not self.exists(table):
                continue
            d = self.load_plist(table)
            if not isinstance(d, dict):
                self.fail("%s: not a dictionary" % table)
                continue
            for key in manifest.STRING_KEYS:
                text = d.get(key)
                if not isinstance(text, str) or not text:
                    self.fail("%s: key %s missing or empty" % (table, key))
                    continue
                want = manifest.FORMATS.get(key, {})
                want = want.get(table, want.get("*", []))
                got = [c for c in CONVERSION.findall(text) if c]
                if [c.lower() for c in got] != want:
                    self.fail("%s: %s has conversions %s, the app passes %s" % (table, key, got, want))
                stray = text.replace("%%", "")
                if CONVERSION.sub("", stray).count("%"):
                    self.fail("%s: %s has a stray '%%'" % (table, key))

    def levels(self):
        name = manifest.LEVELS
        if not self.exists(name):
            return
        d = self.load_plist(name)
        lv = d.get("levels") if isinstance(d, dict) else None
        if not isinstance(lv, list) or not lv:
            self.fail("%s: no levels array" % name)
            return
        for i, s in enumerate(lv):
            parts = str(s).split(",")
            try:
                fixed, shoot, speed, slow, rev = int(parts[0]), int(parts[1]), float(parts[2]), int(parts[3]), int(parts[4])
            except (ValueError, IndexError):
                self.fail("%s: level %d %r is not five numbers" % (name, i + 1, s))
                continue
            if len(parts) != manifest.LEVEL_FIELDS:
                self.fail("%s: level %d %r has %d fields, expected %d"
                          % (name, i + 1, s, len(parts), manifest.LEVEL_FIELDS))
            if fixed < 0 or shoot < 1 or speed <= 0 or slow not in (0, 1) or rev not in (0, 1):
                self.fail("%s: level %d %r out of range" % (name, i + 1, s))

    def atlas(self):
        if not (self.exists("atlas.txt") and self.exists("atlas.png")):
            return
        size = self.texture_size("atlas.png")
        if size != (manifest.ATLAS_SIZE, manifest.ATLAS_SIZE):
            self.fail("atlas.png: %r, expected %dx%d" % (size, manifest.ATLAS_SIZE, manifest.ATLAS_SIZE))
        seen = {}
        for n, line in enumerate(self.read("atlas.txt").decode("ascii", "replace").split("\n"), start=1):
            if not line.strip():
                continue
            f = line.split()
            if len(f) != 5 or len(line) > 1023:
                self.fail("atlas.txt:%d: expected 'name width height x y'" % n)
                continue
            try:
                w, h, fx, fy = float(f[1]), float(f[2]), float(f[3]), float(f[4])
            except ValueError:
                self.fail("atlas.txt:%d: not numbers" % n)
                continue
            x, y = fx * manifest.ATLAS_SIZE, fy * manifest.ATLAS_SIZE
            if w <= 0 or h <= 0 or x < 0 or y < 0 or x + w > manifest.ATLAS_SIZE + 0.5 or y + h > manifest.ATLAS_SIZE + 0.5:
                self.fail("atlas.txt:%d: %s lies outside the atlas" % (n, f[0]))
            seen[f[0]] = (x, y, w, h)
        for name in manifest.ATLAS_NAMES:
            if name not in seen:
                self.fail("atlas.txt: no rectangle named %s" % name)

    def fonts(self):
        for name in sorted(self.listing):
            if not name.endswith(".fnt"):
                continue
            text = self.read(name).decode("utf-8", "replace")
            pages = re.findall(r'^page id=\d+ file="([^"]+)"', text, re.M)
            if not pages:
                self.fail("%s: no page line" % name)
            for p in pages:
                if not self.exists(p):
                    self.fail("%s: page image %s missing" % (name, p))
            chars = re.findall(r"^char id=(\d+) x=(\d+) y=(\d+) width=(\d+) height=(\d+)", text, re.M)
            if not chars:
                self.fail("%s: no characters" % name)
            if pages and self.exists(pages[-1]):
                size = self.texture_size(pages[-1])
                for cid, x, y, w, h in chars:
                    if size and (int(x) + int(w) > size[0] or int(y) + int(h) > size[1]):
                        self.fail("%s: glyph %s lies outside its page" % (name, cid))
            if name == "stagelabel.fnt":
                ids = {int(c[0]) for c in chars}
                for d in "0123456789":
                    if ord(d) not in ids:
                        self.fail("%s: digit %s missing" % (name, d))

    def font_files(self):
        # a font file is an OpenType/TrueType face or a collection of them,
        # and ships with its licence
        for name in manifest.FONTS:
            if self.exists(name) and self.read(name)[:4] not in (b"\x00\x01\x00\x00", b"OTTO", b"true", b"ttcf"):
                self.fail("%s: not a TrueType or OpenType font" % name)
            licence = manifest.FONT_LICENCES[name]
            if not self.exists(licence) or b"Copyright" not in self.read(licence):
                self.fail("%s: its licence %s is missing or names no copyright" % (name, licence))

    def charmap(self):
        if self.exists("num-hd.png"):
            size = self.texture_size("num-hd.png")
            gw, gh = manifest.NUM_GLYPH
            if size and (size[1] != gh or size[0] < gw * len(manifest.NUM_CHARS) or size[0] % gw):
                self.fail("num-hd.png: %r is not a row of %dx%d cells for '0'..'9'" % (size, gw, gh))

    def particles(self):
        for name in manifest.PARTICLES:
            if not self.exists(name):
                continue
            d = self.load_plist(name)
            if not isinstance(d, dict):
                continue
            if d.get("emitterType") not in (0, 1):
                self.fail("%s: emitterType must be 0 or 1" % name)
            if not d.get("maxParticles") or not d.get("particleLifespan"):
                self.fail("%s: needs maxParticles and particleLifespan" % name)
            tex = d.get("textureFileName", "")
            if not (tex and self.exists(tex)) and not d.get("textureImageData"):
                self.fail("%s: texture %r missing and no embedded image" % (name, tex))

    def sounds(self):
        for name in manifest.SOUNDS:
            if not self.exists(name):
                continue
            data = self.read(name)
            # an MPEG audio frame starts with 11 set sync bits
            if len(data) < 4 or data[0] != 0xFF or (data[1] & 0xE0) != 0xE0:
                if not data.startswith(b"ID3"):
                    self.fail("%s: not an MPEG audio stream" % name)

    def engine_list(self):
        # the engine test's copy of the manifest must say what manifest.py says
        try:
            with open(manifest.ENGINE_LIST, encoding="utf-8") as f:
                current = f.read() == manifest.engine_text()
        except OSError:
            current = False
        if not current:
            self.fail("%s is stale: run python3 tools/assets/manifest.py --write"
                      % os.path.relpath(manifest.ENGINE_LIST, REPO))

    def run(self):
        self.engine_list()
        self.required()
        self.images()
        self.plists()
        self.sheets()
        self.strings()
        self.levels()
        self.atlas()
        self.fonts()
        self.font_files()
        self.charmap()
        self.particles()
        self.sounds()
        return self.problems


def main(argv):
    root = argv[1] if len(argv) > 1 else os.path.join(REPO, "resources")
    problems = Checker(root).run()
    for p in problems:
        print("check: " + p)
    if problems:
        print("check: %d problem(s) in %s" % (len(problems), root))
        return 1
    print("check: resources in %s are complete" % root)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
