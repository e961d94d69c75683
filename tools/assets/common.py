"""Drawing, file-writing and sound helpers shared by every art module.

Everything here is deterministic: no timestamps, no unordered iteration,
random numbers only from generators seeded by the caller.
"""
import io
import math
import os
import plistlib
import random
import struct
import subprocess
import tempfile
import wave
import zlib

from PIL import Image, ImageDraw, ImageFont

FONT_DIR = "/usr/share/fonts/truetype/dejavu"
FONT_SANS = os.path.join(FONT_DIR, "DejaVuSans.ttf")
FONT_BOLD = os.path.join(FONT_DIR, "DejaVuSans-Bold.ttf")
FONT_CJK = "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc"

# One palette for the whole app: flat, bright, readable on white and dark.
C = {
    "red": (235, 77, 75),
    "green": (46, 204, 113),
    "blue": (52, 152, 219),
    "yellow": (246, 200, 35),
    "purple": (155, 89, 182),
    "orange": (243, 140, 40),
    "gray": (149, 165, 166),
    "teal": (26, 188, 156),
    "pink": (253, 121, 168),
    "navy": (44, 62, 80),
    "dark": (36, 40, 48),
    "white": (255, 255, 255),
    "cream": (252, 246, 232),
    "sky": (135, 206, 250),
    "grass": (106, 190, 69),
    "brown": (141, 94, 60),
    "wood": (176, 122, 74),
    "lightgray": (220, 224, 228),
}


def rgba(c, a=255):
    if len(c) == 4:
        return tuple(c)
    return (c[0], c[1], c[2], a)


def shade(c, f):
    """Darken (f < 1) or lighten (f > 1) a colour, keeping alpha."""
    out = []
    for v in c[:3]:
        if f <= 1:
            out.append(int(round(v * f)))
        else:
            out.append(int(round(v + (255 - v) * (f - 1))))
    out = [max(0, min(255, v)) for v in out]
    if len(c) == 4:
        out.append(c[3])
    return tuple(out)


def mix(a, b, t):
    return tuple(int(round(a[i] + (b[i] - a[i]) * t)) for i in range(min(len(a), len(b))))


class Art:
    """A supersampled canvas: draw in final-pixel coordinates, get a smooth image."""

    def __init__(self, w, h, bg=None, ss=4):
        self.w, self.h, self.ss = w, h, ss
        fill = rgba(bg) if bg is not None else (0, 0, 0, 0)
        self.img = Image.new("RGBA", (w * ss, h * ss), fill)
        self.d = ImageDraw.Draw(self.img)

    def _s(self, v):
        return v * self.ss

    def _pts(self, pts):
        return [(x * self.ss, y * self.ss) for x, y in pts]

    def ellipse(self, cx, cy, rx, ry, fill=None, outline=None, width=0):
        s = self.ss
        box = [(cx - rx) * s, (cy - ry) * s, (cx + rx) * s, (cy + ry) * s]
        self.d.ellipse(box, fill=rgba(fill) if fill else None,
                       outline=rgba(outline) if outline else None, width=int(width * s))

    def circle(self, cx, cy, r, fill=None, outline=None, width=0):
        self.ellipse(cx, cy, r, r, fill, outline, width)

    def rect(self, x0, y0, x1, y1, fill=None, outline=None, width=0):
        s = self.ss
        self.d.rectangle([x0 * s, y0 * s, x1 * s - 1, y1 * s - 1], fill=rgba(fill) if fill else None,
                         outline=rgba(outline) if outline else None, width=int(width * s))

    def rrect(self, x0, y0, x1, y1, r, fill=None, outline=None, width=0):
        s = self.ss
        self.d.rounded_rectangle([x0 * s, y0 * s, x1 * s - 1, y1 * s - 1], radius=r * s,
                                 fill=rgba(fill) if fill else None,
                                 outline=rgba(outline) if outline else None, width=int(width * s))

    def poly(self, pts, fill=None, outline=None, width=0):
        self.d.polygon(self._pts(pts), fill=rgba(fill) if fill else None,
                       outline=rgba(outline) if outline else None)
        if outline and width:
            self.line(list(pts) + [pts[0]], outline, width)

    def line(self, pts, fill, width=1, round_caps=True):
        s = self.ss
        self.d.line(self._pts(pts), fill=rgba(fill), width=max(1, int(width * s)), joint="curve")
        if round_caps and width >= 2:
            for x, y in (pts[0], pts[-1]):
                self.circle(x, y, width / 2.0, fill)

    def arc(self, cx, cy, rx, ry, start, end, fill, width=1):
        s = self.ss
        box = [(cx - rx) * s, (cy - ry) * s, (cx + rx) * s, (cy + ry) * s]
        self.d.arc(box, start, end, fill=rgba(fill), width=max(1, int(width * s)))

    def pieslice(self, cx, cy, r, start, end, fill):
        s = self.ss
        box = [(cx - r) * s, (cy - r) * s, (cx + r) * s, (cy + r) * s]
        self.d.pieslice(box, start, end, fill=rgba(fill))

    def text(self, x, y, s, size, fill, font=FONT_BOLD, anchor="mm"):
        f = ImageFont.truetype(font, int(size * self.ss))
        self.d.text((x * self.ss, y * self.ss), s, font=f, fill=rgba(fill), anchor=anchor)

    def done(self):
        if self.ss == 1:
            return self.img
        return self.img.resize((self.w, self.h), Image.LANCZOS)


def rotate_pts(pts, cx, cy, deg):
    a = math.radians(deg)
    ca, sa = math.cos(a), math.sin(a)
    return [(cx + (x - cx) * ca - (y - cy) * sa, cy + (x - cx) * sa + (y - cy) * ca) for x, y in pts]


class Out:
    """Writes files into the resources folder and remembers what was written."""

    def __init__(self, root):
        self.root = root
        self.written = []
        self.previews = {}
        os.makedirs(root, exist_ok=True)

    def preview(self, name, img):
        """An image for the contact sheet only (for files viewers cannot open)."""
        self.previews[name] = img

    def path(self, name):
        return os.path.join(self.root, name)

    def _record(self, name):
        if name in self.written:
            raise RuntimeError("written twice: " + name)
        self.written.append(name)

    def png(self, name, img):
        self._record(name)
        img.save(self.path(name), "PNG", optimize=True)

    def jpg(self, name, img):
        self._record(name)
        img.convert("RGB").save(self.path(name), "JPEG", quality=88, optimize=True)

    def plist(self, name, obj):
        self._record(name)
        with open(self.path(name), "wb") as f:
            plistlib.dump(obj, f, fmt=plistlib.FMT_XML, sort_keys=True)

    def text(self, name, s):
        self._record(name)
        with open(self.path(name), "w", encoding="utf-8", newline="\n") as f:
            f.write(s)

    def binary(self, name, data):
        self._record(name)
        with open(self.path(name), "wb") as f:
            f.write(data)


def png_bytes(img):
    b = io.BytesIO()
    img.save(b, "PNG", optimize=True)
    return b.getvalue()


# ---------------------------------------------------------------- sheets

def sheet_plist(texture_name, size, frames):
    """A sprite-sheet property list in format 2: frames = [(name, x, y, w, h)]."""
    fr = {}
    for name, x, y, w, h in frames:
        fr[name] = {
            "frame": "{{%d,%d},{%d,%d}}" % (x, y, w, h),
            "offset": "{0,0}",
            "rotated": False,
            "sourceColorRect": "{{0,0},{%d,%d}}" % (w, h),
            "sourceSize": "{%d,%d}" % (w, h),
        }
    return {
        "frames": fr,
        "metadata": {
            "format": 2,
            "realTextureFileName": texture_name,
            "size": "{%d,%d}" % size,
            "textureFileName": texture_name,
        },
    }


def pvr_v2_rgba8888(img):
    """An uncompressed RGBA8888 PVR (version 2 header) of the image."""
    img = img.convert("RGBA")
    w, h = img.size
    data = img.tobytes()
    header = struct.pack("<11I4sI", 52, h, w, 0, 0x12 | 0x8000, len(data), 32,
                         0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000, b"PVR!", 1)
    assert len(header) == 52
    return header + data


def ccz(data):
    """The engine's compressed container: 16-byte big-endian header, then a zlib stream."""
    return struct.pack(">4sHHII", b"CCZ!", 0, 2, 0, len(data)) + zlib.compress(data, 9)


# ---------------------------------------------------------------- sound

RATE = 22050


def write_mp3(out, name, samples):
    """Encode float samples (-1..1) as a short mono MP3 with no tags."""
    pcm = bytearray()
    for v in samples:
        v = max(-1.0, min(1.0, v))
        pcm += struct.pack("<h", int(round(v * 32000)))
    with tempfile.TemporaryDirectory() as tmp:
        wav = os.path.join(tmp, "in.wav")
        mp3 = os.path.join(tmp, "out.mp3")
        with wave.open(wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(bytes(pcm))
        subprocess.run(["lame", "--quiet", "-t", "-m", "m", "-b", "64", "--resample", "22.05",
                        "--noreplaygain", wav, mp3], check=True)
        with open(mp3, "rb") as f:
            out.binary(name, f.read())


def envelope(n, attack, release):
    a = max(1, int(attack * RATE))
    r = max(1, int(release * RATE))
    env = []
    for i in range(n):
        e = 1.0
        if i < a:
            e = i / a
        if i > n - r:
            e = min(e, (n - i) / r)
        env.append(e)
    return env


def tone(freq_fn, dur, wave_kind="sine", vol=0.6, attack=0.005, release=0.05, seed=1):
    n = int(dur * RATE)
    env = envelope(n, attack, release)
    rng = random.Random(seed)
    out = []
    phase = 0.0
    for i in range(n):
        t = i / RATE
        f = freq_fn(t)
        phase += 2 * math.pi * f / RATE
        if wave_kind == "sine":
            v = math.sin(phase)
        elif wave_kind == "square":
            v = 0.6 if math.sin(phase) >= 0 else -0.6
        elif wave_kind == "tri":
            v = 2 / math.pi * math.asin(math.sin(phase))
        elif wave_kind == "noise":
            v = rng.uniform(-1, 1)
        else:
            raise ValueError(wave_kind)
        out.append(v * env[i] * vol)
    return out


def concat(*parts):
    out = []
    for p in parts:
        out.extend(p)
    return out


def overlay(a, b):
    n = max(len(a), len(b))
    return [(a[i] if i < len(a) else 0) + (b[i] if i < len(b) else 0) for i in range(n)]
