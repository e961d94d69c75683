"""The swing-copter game: clouds, the pilot, and the shared 2048 x 2048 atlas
with its table of named rectangles (atlas.txt)."""
import math

from PIL import Image

from common import Art, C, shade
from manifest import ATLAS_NAMES, ATLAS_SIZE


def cloud(w, h, seed):
    a = Art(w, h)
    bumps = [(0.3, 0.6, 0.28), (0.5, 0.42, 0.34), (0.72, 0.6, 0.26), (0.5, 0.7, 0.3)]
    for fx, fy, fr in bumps:
        a.circle(fx * w, fy * h + 4, fr * h * 1.2, (214, 232, 246))
    for fx, fy, fr in bumps:
        a.circle(fx * w, fy * h, fr * h * 1.2, C["white"])
    return a.done()


def pilot():
    """A tall little pilot in a red suit with a round helmet (150 x 360)."""
    a = Art(150, 360)
    suit = C["red"]
    a.rrect(40, 300, 70, 360, 10, C["dark"])
    a.rrect(80, 300, 110, 360, 10, C["dark"])
    a.rrect(30, 150, 120, 320, 36, suit)
    a.rect(30, 250, 120, 266, C["dark"])
    a.rrect(62, 248, 88, 268, 4, C["yellow"])
    a.rrect(8, 170, 34, 290, 12, shade(suit, 0.85))
    a.rrect(116, 170, 142, 290, 12, shade(suit, 0.85))
    a.circle(21, 292, 14, C["white"])
    a.circle(129, 292, 14, C["white"])
    a.circle(75, 95, 62, (246, 206, 165))
    a.pieslice(75, 90, 66, 180, 360, suit)
    a.rect(9, 84, 141, 98, C["white"])
    a.circle(55, 110, 7, C["dark"])
    a.circle(95, 110, 7, C["dark"])
    a.arc(75, 124, 18, 12, 20, 160, C["dark"], 4)
    a.circle(75, 26, 12, C["white"])
    return a.done()


def atlas_pieces():
    pieces = {}
    for i, (sky, hill) in enumerate([((140, 210, 246), (120, 196, 120)), ((255, 200, 150), (200, 150, 110)),
                                     ((40, 60, 110), (60, 90, 120))]):
        a = Art(216, 384, sky, ss=2)
        if i == 2:
            for k in range(25):
                a.circle((k * 53) % 216, (k * 97) % 250, 1.5, C["white"])
        a.ellipse(60, 380, 120, 70, hill)
        a.ellipse(180, 390, 100, 60, shade(hill, 0.85))
        pieces["bg_%d" % i] = a.done()
    t = Art(260, 200)
    t.rect(120, 110, 140, 200, C["brown"])
    for x, y, r in ((130, 80, 70), (70, 110, 50), (190, 110, 50)):
        t.circle(x, y, r, (60, 160, 80))
    t.circle(110, 60, 24, (90, 190, 100))
    pieces["tree"] = t.done()
    l = Art(432, 224, (120, 84, 52))
    l.rect(0, 0, 432, 44, C["grass"])
    for x in range(0, 432, 36):
        l.poly([(x, 44), (x + 18, 60), (x + 36, 44)], C["grass"])
    pieces["land"] = l.done()
    cr = Art(440, 36)
    cr.rect(0, 0, 440, 36, C["yellow"])
    for x in range(0, 440, 36):
        cr.poly([(x, 0), (x + 18, 0), (x + 6, 36), (x - 12, 36)], C["dark"])
    cr.rect(0, 0, 440, 4, shade(C["yellow"], 0.7))
    cr.rect(0, 32, 440, 36, shade(C["yellow"], 0.7))
    pieces["crane"] = cr.done()
    hm = Art(54, 122)
    hm.rect(23, 0, 31, 78, C["gray"])
    hm.circle(27, 4, 5, C["dark"])
    hm.rrect(1, 76, 53, 121, 8, shade(C["gray"], 0.6))
    hm.rrect(5, 80, 49, 92, 5, shade(C["gray"], 0.9))
    pieces["hammer"] = hm.done()
    for d in range(10):
        n = Art(40, 56)
        n.text(21.5, 30.5, str(d), 48, C["navy"])
        n.text(20, 28, str(d), 48, C["white"])
        pieces["number_score_%02d" % d] = n.done()
    for i in range(4):
        w = Art(80, 96)
        # a short mast from the rotor down into the helmet
        w.rect(38, 10, 42, 24, C["dark"])
        half = 38 * abs(math.cos(math.pi * i / 4.0)) + 4
        w.ellipse(40, 8, half, 6, C["navy"])
        w.circle(40, 8, 5, C["yellow"])
        pieces["wheels_%d" % i] = w.done()
    return pieces


def build_atlas(out):
    pieces = atlas_pieces()
    missing = [n for n in ATLAS_NAMES if n not in pieces]
    assert not missing, missing
    atlas = Image.new("RGBA", (ATLAS_SIZE, ATLAS_SIZE), (0, 0, 0, 0))
    x = y = 2
    row_h = 0
    lines = []
    for name in ATLAS_NAMES:
        img = pieces[name]
        if x + img.width + 2 > ATLAS_SIZE:
            x = 2
            y += row_h + 2
            row_h = 0
        atlas.paste(img, (x, y))
        # x and y as fractions of the atlas size; width and height in pixels
        lines.append("%s %d %d %.8f %.8f" % (name, img.width, img.height, x / ATLAS_SIZE, y / ATLAS_SIZE))
        x += img.width + 2
        row_h = max(row_h, img.height)
    out.png("atlas.png", atlas)
    out.text("atlas.txt", "\n".join(lines) + "\n")


def generate(out):
    out.png("cloud1.png", cloud(180, 90, 1))
    out.png("cloud2.png", cloud(140, 70, 2))
    out.png("cloud3.png", cloud(220, 100, 3))
    out.png("santa1.png", pilot())
    build_atlas(out)
