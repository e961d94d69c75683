"""Launch-time sheets and textures: the six runners, the ninja sheet (PVR in
the compressed container), the four flapping birds, the dial pointers and
the bouncing balls."""
import math

from PIL import Image

from common import Art, C, shade, sheet_plist, pvr_v2_rgba8888, ccz
from manifest import RUNNER_FRAME

DIAL_COLOURS = [C["red"], C["orange"], C["yellow"], C["green"], C["teal"], C["blue"], C["purple"],
                C["pink"]]

BALLS = [("red", C["red"]), ("gray", C["gray"]), ("yellow", C["yellow"]), ("purple", C["purple"]),
         ("blue", C["blue"]), ("orange", C["orange"]), ("green", C["green"])]

RUNNER_LOOKS = [
    # shirt, trousers, hair/hat
    (C["red"], C["navy"], C["dark"]),
    (C["blue"], C["dark"], C["yellow"]),
    (C["green"], C["brown"], C["orange"]),
    (C["purple"], C["navy"], C["pink"]),
    (C["orange"], C["dark"], C["teal"]),
    (C["teal"], C["navy"], C["red"]),
]
SKIN = (246, 206, 165)


def limb(a, x, y, length, angle_deg, colour, width, bend=0.0):
    """Two-segment limb from (x, y); angle 0 points straight down."""
    a1 = math.radians(angle_deg)
    kx, ky = x + math.sin(a1) * length / 2, y + math.cos(a1) * length / 2
    a2 = a1 + math.radians(bend)
    ex, ey = kx + math.sin(a2) * length / 2, ky + math.cos(a2) * length / 2
    a.line([(x, y), (kx, ky), (ex, ey)], colour, width)
    return ex, ey


def runner_frame(i, look):
    w, h = RUNNER_FRAME
    shirt, trousers, hat = look
    a = Art(w, h)
    ph = 2 * math.pi * i / 6.0
    swing = math.sin(ph)
    bob = abs(math.cos(ph)) * 2.5
    hip = (21, 60 - bob)
    sh = (22, 34 - bob)
    dark = shade(trousers, 0.7)
    # far limbs first
    limb(a, sh[0], sh[1], 26, -40 * swing, shade(SKIN, 0.85), 5, bend=-50)
    limb(a, hip[0], hip[1], 34, -35 * swing, dark, 7, bend=35 + 25 * max(0, swing))
    # body
    a.rrect(14, 30 - bob, 30, 64 - bob, 6, shirt)
    limb(a, hip[0], hip[1], 34, 35 * swing, trousers, 7, bend=35 + 25 * max(0, -swing))
    limb(a, sh[0], sh[1], 26, 40 * swing, SKIN, 5, bend=-50)
    # head
    a.circle(23, 18 - bob, 11, SKIN)
    a.ellipse(22, 10 - bob, 12, 6, hat)
    a.rect(11, 9 - bob, 34, 14 - bob, hat)
    a.rect(28, 12 - bob, 38, 15 - bob, hat)
    a.circle(28, 18 - bob, 1.8, C["dark"])
    return a.done()


def runner_sheets(out):
    w, h = RUNNER_FRAME
    for n, look in enumerate(RUNNER_LOOKS, start=1):
        sheet = Image.new("RGBA", (256, 128), (0, 0, 0, 0))
        frames = []
        for i in range(6):
            x = i * w
            sheet.paste(runner_frame(i, look), (x, 0))
            frames.append(("role%d_%02d.png" % (n, i), x, 0, w, h))
        tex = "role_%d.png" % n
        plist = "rolePlist.plist" if n == 1 else "rolePlist_%d.plist" % n
        out.png(tex, sheet)
        out.plist(plist, sheet_plist(tex, sheet.size, frames))


NINJA_W, NINJA_H = 200, 260


def ninja_frame(blade_angle, lean):
    """The lumberjack ninja, facing right, axe at blade_angle (0 = raised up)."""
    a = Art(NINJA_W, NINJA_H)
    body = C["navy"]
    belt = C["red"]
    cx = 70 + lean
    # legs
    a.line([(cx - 14, 180), (cx - 24, 246)], shade(body, 0.75), 22)
    a.line([(cx + 14, 180), (cx + 26, 246)], body, 22)
    a.rrect(cx - 42, 240, cx - 6, 258, 8, C["dark"])
    a.rrect(cx + 8, 240, cx + 46, 258, 8, C["dark"])
    # torso
    a.rrect(cx - 36, 100, cx + 36, 190, 26, body)
    a.rect(cx - 36, 160, cx + 36, 172, belt)
    # head with mask and headband
    a.circle(cx + 4, 70, 40, body)
    a.rrect(cx - 6, 56, cx + 42, 82, 12, (246, 206, 165))
    a.circle(cx + 16, 68, 5, C["dark"])
    a.circle(cx + 32, 68, 5, C["dark"])
    a.rect(cx - 36, 42, cx + 42, 54, belt)
    a.poly([(cx - 34, 44), (cx - 62, 32), (cx - 58, 50)], belt)
    a.poly([(cx - 34, 52), (cx - 64, 62), (cx - 54, 44)], shade(belt, 0.8))
    # arm and axe, pivoting at the shoulder
    px, py = cx + 10, 120
    ang = math.radians(blade_angle)
    def rot(x, y):
        return (px + x * math.cos(ang) - y * math.sin(ang), py + x * math.sin(ang) + y * math.cos(ang))
    handle = [rot(-5, 10), rot(5, 10), rot(5, -86), rot(-5, -86)]
    a.poly(handle, C["wood"])
    head = [rot(4, -86), rot(40, -96), rot(44, -60), rot(4, -66)]
    a.poly(head, (200, 206, 214))
    a.poly([rot(34, -95), rot(44, -97), rot(48, -58), rot(38, -60)], C["white"])
    a.line([(px, py), rot(0, -30)], body, 18)
    a.circle(*rot(0, -30), 10, (246, 206, 165))
    return a.done()


def ninja_sheet(out):
    frames = [("hanzoidle01.png", -20, 0), ("hanzoattack01.png", -60, -6), ("hanzoattack03.png", 10, 4),
              ("hanzoattack05.png", 70, 12), ("hanzoattack07.png", 110, 14)]
    sheet = Image.new("RGBA", (1024, 512), (0, 0, 0, 0))
    rects = []
    for i, (name, blade, lean) in enumerate(frames):
        x = i * (NINJA_W + 4)
        sheet.paste(ninja_frame(blade, lean), (x, 0))
        rects.append((name, x, 0, NINJA_W, NINJA_H))
    out.binary("nhanzo-ipadhd.pvr.ccz", ccz(pvr_v2_rgba8888(sheet)))
    out.plist("nhanzo-ipadhd.plist", sheet_plist("nhanzo-ipadhd.pvr.ccz", sheet.size, rects))
    return sheet


BIRD_COLOURS = [C["yellow"], C["red"], C["blue"], C["green"]]


def bird(colour, f):
    a = Art(40, 40)
    wing = math.sin(2 * math.pi * (f - 1) / 9.0)
    a.ellipse(19, 22, 15, 13, colour)
    a.ellipse(16, 27, 9, 6, shade(colour, 1.35))
    a.circle(25, 16, 5.5, C["white"])
    a.circle(26.5, 16, 2.6, C["dark"])
    a.poly([(32, 19), (39, 22), (32, 25)], C["orange"])
    # wing: a leaf that flaps from up to down
    tip_y = 22 - 12 * wing
    a.poly([(8, 21), (18, 19), (12, tip_y), (3, tip_y + 1)], shade(colour, 0.8))
    return a.done()


def pointer(colour):
    a = Art(40, 210)
    # a dark rim first, so the pointer still shows over the sector of its
    # own colour
    rim = shade(colour, 0.55)
    a.rrect(12, 27, 28, 203, 7, rim)
    a.poly([(20, -4), (40, 42), (0, 42)], rim)
    a.circle(20, 196, 14, rim)
    a.rrect(15, 30, 25, 200, 5, colour)
    a.poly([(20, 3), (35, 38), (5, 38)], colour)
    a.circle(20, 196, 11, colour)
    a.circle(20, 196, 5, C["white"])
    return a.done()


def ball(colour):
    a = Art(64, 64)
    a.circle(32, 32, 31, shade(colour, 0.8))
    a.circle(31, 30, 28, colour)
    a.ellipse(23, 20, 9, 6, shade(colour, 1.45))
    return a.done()


def generate(out):
    runner_sheets(out)
    sheet = ninja_sheet(out)
    # the PVR cannot be shown by image viewers; keep a preview for the contact sheet
    out.preview("nhanzo-ipadhd.pvr.ccz", sheet.crop((0, 0, 5 * (NINJA_W + 4), NINJA_H)))
    for b, col in enumerate(BIRD_COLOURS, start=1):
        for f in range(1, 10):
            out.png("fly%d_%d.png" % (b, f), bird(col, f))
    for i, col in enumerate(DIAL_COLOURS, start=1):
        out.png("b_%d.png" % i, pointer(col))
    for name, col in BALLS:
        out.png("ball_%s.png" % name, ball(col))
