"""The photo tests: screen art and the cartoon result portraits.

Portraits come from one seeded generator that varies face shape, skin,
hair, eyes, accessories and backdrop, with a few traits fixed per set
(grey hair and lines for old faces, sepia for ancestors, round cheeks for
the heavier faces, small features for children)."""
import math
import random

from PIL import Image

from common import Art, C, shade, mix, rgba
from art.ui import background, button

SKINS = [(255, 224, 196), (246, 206, 165), (234, 184, 140), (210, 160, 112), (176, 122, 80), (132, 88, 58)]
HAIR_DARK = [(36, 30, 28), (58, 44, 36), (24, 24, 30)]
HAIR_LIGHT = [(120, 80, 44), (222, 180, 90), (170, 80, 40), (90, 60, 40)]
HAIR_GREY = [(200, 200, 204), (230, 230, 232), (170, 170, 176)]
BACKDROPS = [C["sky"], (255, 214, 165), (190, 236, 200), (240, 196, 222), (210, 200, 246), (255, 236, 150),
             (176, 226, 230)]
SIZE = 240


def _hair_back(a, style, col, cx, top, fw, fh):
    if style in ("long", "pigtails", "bob"):
        depth = {"long": 1.25, "bob": 0.75, "pigtails": 0.6}[style]
        a.rrect(cx - fw - 10, top + 20, cx + fw + 10, top + 20 + fh * 2 * depth, fw * 0.6, col)
    if style == "pigtails":
        a.circle(cx - fw - 18, top + fh * 1.3, 22, col)
        a.circle(cx + fw + 18, top + fh * 1.3, 22, col)
    if style == "bun":
        a.circle(cx, top - 8, 26, col)


def _hair_front(a, style, col, cx, top, fw, fh):
    if style == "bald":
        a.ellipse(cx - fw * 0.9, top + fh * 0.8, 10, 22, col)
        a.ellipse(cx + fw * 0.9, top + fh * 0.8, 10, 22, col)
        return
    if style == "spiky":
        for i in range(7):
            x = cx - fw + i * fw / 3.0
            a.poly([(x - 16, top + 30), (x, top - 14 - (i % 2) * 8), (x + 16, top + 30)], col)
    a.pieslice(cx, top + fh * 0.62, fw + 4, 180, 360, col)
    if style in ("short", "spiky", "side"):
        a.poly([(cx - fw, top + fh * 0.6), (cx + fw * 0.2, top + 8), (cx + fw * 0.4, top + 36)], col)
    if style == "side":
        a.poly([(cx - fw * 0.2, top + 6), (cx + fw + 2, top + fh * 0.4), (cx + fw, top + fh * 0.7)], col)
    if style in ("long", "bob", "pigtails", "bun"):
        a.rrect(cx - fw - 4, top + 6, cx + fw + 4, top + fh * 0.55, 20, col)


def portrait(rng, kind, region="any"):
    bg = rng.choice(BACKDROPS)
    a = Art(SIZE, SIZE)
    a.circle(120, 120, 118, bg)
    a.circle(120, 120, 118, None, C["white"], 5)
    skin = rng.choice(SKINS)
    if region == "cn":
        skin = rng.choice(SKINS[:3])
    cx = 120
    fw, fh = 52, 64
    if kind == "child":
        fw, fh = 56, 58
    if kind == "fat":
        fw, fh = 80, 68
    fw += rng.randint(-4, 4)
    fh += rng.randint(-4, 4)
    cy = 128 if kind != "child" else 134
    top = cy - fh
    if kind in ("old", "ancestor"):
        hair = rng.choice(HAIR_GREY)
    elif region == "cn":
        hair = rng.choice(HAIR_DARK)
    else:
        hair = rng.choice(HAIR_DARK + HAIR_LIGHT)
    if kind == "girl":
        style = rng.choice(["long", "pigtails", "bob", "bun"])
    elif kind == "boy":
        style = rng.choice(["short", "spiky", "side"])
    elif kind == "child":
        style = rng.choice(["short", "spiky", "pigtails", "bob", "side"])
    elif kind == "old":
        style = rng.choice(["bald", "short", "bun", "side", "bob"])
    elif kind == "ancestor":
        style = rng.choice(["bald", "short", "bun", "long"])
    else:
        style = rng.choice(["short", "side", "spiky", "bob"])
    shirt = rng.choice([C["red"], C["blue"], C["green"], C["purple"], C["orange"], C["teal"], C["navy"]])
    # shoulders
    a.ellipse(cx, 250, 88 if kind != "fat" else 108, 70, shirt)
    a.rrect(cx - 16, cy + fh - 14, cx + 16, cy + fh + 16, 8, shade(skin, 0.9))
    _hair_back(a, style, hair, cx, top, fw, fh)
    # ears and face
    a.ellipse(cx - fw, cy + 4, 11, 15, shade(skin, 0.93))
    a.ellipse(cx + fw, cy + 4, 11, 15, shade(skin, 0.93))
    a.ellipse(cx, cy, fw, fh, skin)
    if kind == "fat":
        # double chin and round cheeks
        a.ellipse(cx, cy + fh - 6, fw * 0.62, 18, shade(skin, 0.9))
        a.ellipse(cx, cy + fh - 12, fw * 0.6, 16, skin)
        a.ellipse(cx - fw * 0.62, cy + 22, 22, 20, shade(skin, 1.06))
        a.ellipse(cx + fw * 0.62, cy + 22, 22, 20, shade(skin, 1.06))
    _hair_front(a, style, hair, cx, top, fw, fh)
    # eyes
    ey = cy - 4 + rng.randint(-3, 3)
    ex = fw * 0.42
    eye_r = 9 if kind in ("child", "girl", "boy") else 7
    for sx in (-1, 1):
        a.circle(cx + sx * ex, ey, eye_r, C["white"])
        a.circle(cx + sx * ex + 1, ey + 1, eye_r * 0.6, (40, 32, 30))
        a.circle(cx + sx * ex + 3, ey - 2, eye_r * 0.22, C["white"])
        a.line([(cx + sx * (ex - 10), ey - 18), (cx + sx * (ex + 10), ey - 16 - (4 if kind == "old" else 0))],
               shade(hair, 0.8) if kind not in ("old", "ancestor") else (150, 150, 150), 3.5)
    if kind == "girl":
        for sx in (-1, 1):
            a.line([(cx + sx * (ex + 8), ey - 6), (cx + sx * (ex + 14), ey - 10)], (40, 32, 30), 2)
    # nose, cheeks, mouth
    a.ellipse(cx, cy + 14, 6, 5, shade(skin, 0.85))
    blush = (250, 150, 150, 120)
    if kind in ("child", "girl", "fat") or rng.random() < 0.4:
        a.ellipse(cx - fw * 0.58, cy + 20, 11, 7, blush)
        a.ellipse(cx + fw * 0.58, cy + 20, 11, 7, blush)
    mood = rng.choice(["smile", "grin", "open"])
    my = cy + 36
    if mood == "smile":
        a.arc(cx, my - 8, 16, 10, 20, 160, (120, 50, 50), 4)
    elif mood == "grin":
        a.pieslice(cx, my - 8, 15, 0, 180, (120, 40, 40))
        a.rect(cx - 11, my - 8, cx + 11, my - 3, C["white"])
    else:
        a.ellipse(cx, my - 2, 9, 8, (120, 40, 40))
        a.ellipse(cx, my + 2, 5, 3, C["pink"])
    # age, kind and accessories
    if kind in ("old", "ancestor"):
        for sx in (-1, 1):
            a.arc(cx + sx * (ex + 14), ey + 4, 6, 8, 270 if sx > 0 else 90, 90 if sx > 0 else 270, shade(skin, 0.75), 2)
        a.arc(cx, top + 26, 22, 6, 200, 340, shade(skin, 0.78), 2)
        a.arc(cx, top + 36, 26, 7, 200, 340, shade(skin, 0.78), 2)
    if kind == "old" and rng.random() < 0.6 or kind == "ancestor" and rng.random() < 0.3:
        for sx in (-1, 1):
            a.circle(cx + sx * ex, ey, 14, None, (60, 60, 70), 3)
        a.line([(cx - ex + 14, ey), (cx + ex - 14, ey)], (60, 60, 70), 3)
    if kind in ("old", "ancestor") and rng.random() < 0.5:
        a.poly([(cx - 26, my - 14), (cx, my - 20), (cx + 26, my - 14), (cx + 20, my - 6), (cx - 20, my - 6)], hair)
    if kind == "ancestor" and rng.random() < 0.5:
        a.ellipse(cx, my + 16, 30, 22, hair)
    if kind == "ancestor" and rng.random() < 0.5:
        a.rect(cx - 46, top - 34, cx + 46, top + 10, (50, 40, 40))
        a.rect(cx - 70, top + 4, cx + 70, top + 14, (50, 40, 40))
    if kind == "girl" and style != "bun" or kind == "child" and style in ("pigtails", "bob"):
        bow = rng.choice([C["red"], C["pink"], C["yellow"], C["purple"]])
        bx, by = cx + fw * 0.7, top + 14
        a.poly([(bx, by), (bx - 20, by - 12), (bx - 20, by + 12)], bow)
        a.poly([(bx, by), (bx + 20, by - 12), (bx + 20, by + 12)], bow)
        a.circle(bx, by, 6, shade(bow, 0.8))
    if kind == "boy" and rng.random() < 0.4:
        cap = rng.choice([C["blue"], C["red"], C["green"]])
        a.pieslice(cx, top + 30, fw + 6, 180, 360, cap)
        a.rrect(cx, top + 22, cx + fw + 34, top + 34, 6, shade(cap, 0.8))
    if kind in ("child", "boy") and rng.random() < 0.4:
        for i in range(5):
            a.circle(cx - 20 + (i % 3) * 6 + (0 if i < 3 else 34), cy + 10 + (i % 2) * 5, 1.8, shade(skin, 0.7))
    img = a.done()
    if kind == "ancestor":
        grey = img.convert("L")
        sep = Image.merge("RGB", [grey.point(lambda v: min(255, int(v * 1.07 + 10))),
                                  grey.point(lambda v: int(v * 0.92 + 6)),
                                  grey.point(lambda v: int(v * 0.72))])
        sep = sep.convert("RGBA")
        sep.putalpha(img.split()[3])
        img = sep
        frame = Art(SIZE, SIZE)
        frame.circle(120, 120, 118, None, (150, 110, 60), 8)
        img.alpha_composite(frame.done())
    return img


SETS = [
    ("old%d.png", range(1, 13), "old", "any", 101),
    ("child%d.png", range(1, 12), "child", "any", 202),
    ("ancestor%d.png", range(1, 10), "ancestor", "any", 303),
    ("fatboy%d.png", list(range(1, 11)) + list(range(20, 25)), "fat", "any", 404),
    ("cn_girl%d.png", range(1, 5), "girl", "cn", 505),
    ("us_girl%d.png", range(1, 4), "girl", "us", 606),
    ("cn_boy%d.png", range(1, 5), "boy", "cn", 707),
    ("us_boy%d.png", range(1, 4), "boy", "us", 808),
]


def gender_mark(male):
    a = Art(120, 120)
    col = C["blue"] if male else C["pink"]
    if male:
        a.circle(50, 70, 32, None, col, 12)
        a.line([(72, 48), (104, 16)], col, 12)
        a.poly([(78, 10), (112, 8), (110, 42)], col)
    else:
        a.circle(60, 46, 32, None, col, 12)
        a.line([(60, 78), (60, 116)], col, 12)
        a.line([(40, 98), (80, 98)], col, 12)
    return a.done()


def screen_art(out):
    out.png("howoldbg.png", background(640, 1136, (120, 70, 160), C["pink"],
                                       [(0.1, 0.1, 0.4, 0.2), (0.9, 0.5, 0.35, 0.15), (0.3, 0.95, 0.45, 0.12)]))
    f2 = Art(420, 440)
    f2.rrect(0, 0, 420, 440, 28, C["white"])
    f2.rrect(14, 14, 406, 426, 20, (236, 232, 244))
    # The placeholder figure's shoulders are cut by the inner edge: nothing
    # of it crosses the white border.
    figure = Art(420, 440)
    figure.circle(210, 190, 70, (214, 208, 228))
    figure.ellipse(210, 370, 130, 90, (214, 208, 228))
    inside = Art(420, 440)
    inside.rrect(14, 14, 406, 426, 20, C["white"])
    f2.img.alpha_composite(Image.composite(figure.img, Image.new("RGBA", figure.img.size), inside.img.split()[3]))
    f2.rrect(14, 14, 406, 426, 20, None, (200, 194, 214), 3)
    out.png("facebg2.png", f2.done())
    f3 = Art(200, 200)
    f3.rrect(0, 0, 200, 200, 22, C["white"])
    f3.rrect(10, 10, 190, 190, 16, (236, 232, 244))
    # The "+" sits in the upper part: the tests write a caption ("Dad",
    # "Mom", "Child", "My photo") across the frame's middle.
    f3.rect(94, 26, 106, 74, (190, 180, 210))
    f3.rect(76, 44, 124, 56, (190, 180, 210))
    out.png("facebg3.png", f3.done())
    al = Art(90, 90)
    al.circle(45, 45, 43, C["teal"])
    al.rrect(20, 26, 70, 64, 6, C["white"])
    al.poly([(24, 60), (40, 40), (52, 54), (58, 46), (66, 60)], C["teal"])
    al.circle(58, 36, 5, C["yellow"])
    out.png("btn_albumn.png", al.done())
    ca = Art(90, 90)
    ca.circle(45, 45, 43, C["orange"])
    ca.rrect(18, 30, 72, 66, 8, C["white"])
    ca.rrect(34, 22, 56, 32, 3, C["white"])
    ca.circle(45, 48, 12, C["orange"])
    ca.circle(45, 48, 6, C["white"])
    out.png("btn_camera.png", ca.done())
    out.png("how_redbtnbg.png", button(240, 70, C["red"]))
    out.png("how_bluebtnbg.png", button(520, 130, C["blue"]))
    k = Art(100, 100)
    k.rect(0, 0, 100, 100, None, C["green"], 5)
    out.png("kkkk.png", k.done())
    out.png("men.png", gender_mark(True))
    out.png("women.png", gender_mark(False))
    for name, flip in (("dad_arrow1.png", False), ("dad_arrow2.png", True)):
        a = Art(100, 120)
        a.line([(20, 10), (30, 60), (60, 92)], C["white"], 12)
        a.poly([(40, 106), (86, 112), (76, 68)], C["white"])
        img = a.done()
        out.png(name, img.transpose(Image.FLIP_LEFT_RIGHT) if flip else img)


def generate(out):
    screen_art(out)
    for fmt, numbers, kind, region, seed in SETS:
        rng = random.Random(seed)
        for n in numbers:
            out.png(fmt % n, portrait(rng, kind, region))
