"""Art of the second group of arcade games: match colour, quick sum, keypad
sum, hexagon, chop, wall jump, pin circle, trap the cat, four ninjas,
inchworm and heptagon bounce. The swing-copter game lives in swing.py."""
import math

from PIL import Image, ImageChops

from common import Art, C, shade, mix, rgba
from art.characters import BALLS
from art.ui import background, flat, button


# ---------------------------------------------------------- match colour
def creep(colour):
    a = Art(80, 80)
    a.rrect(6, 10, 74, 78, 22, shade(colour, 0.8))
    a.rrect(6, 6, 74, 74, 22, colour)
    for x in (28, 52):
        a.circle(x, 34, 10, C["white"])
        a.circle(x + 2, 36, 5, C["dark"])
    a.arc(40, 50, 12, 8, 20, 160, C["dark"], 3)
    for x in (14, 40, 66):
        a.poly([(x - 6, 8), (x, -2), (x + 6, 8)], colour)
    return a.done()


def row_block(colour):
    a = Art(80, 80)
    a.rect(0, 0, 80, 80, colour)
    a.rect(0, 0, 80, 12, shade(colour, 1.25))
    a.rect(0, 70, 80, 80, shade(colour, 0.75))
    a.rect(0, 0, 3, 80, shade(colour, 0.85))
    return a.done()


def gen_matchcolour(out):
    for i, (base, acc) in enumerate([((40, 44, 60), C["blue"]), ((50, 36, 66), C["purple"]),
                                     ((30, 60, 56), C["teal"])], start=1):
        out.png("creepblk%d.png" % i, background(640, 960, base, acc, [(0.3, 0.3, 0.4, 0.15), (0.9, 0.8, 0.3, 0.12)]))
    out.png("block_red.png", row_block(C["red"]))
    out.png("block_green.png", row_block(C["green"]))
    out.png("creeps_red.png", creep(C["red"]))
    out.png("creeps_green.png", creep(C["green"]))


# ------------------------------------------------------------- quick sum
def gen_quicksum(out):
    out.png("math123bg.png", background(640, 480, (253, 240, 214), C["orange"],
                                        [(0.1, 0.15, 0.2, 0.15), (0.9, 0.85, 0.25, 0.12)]))
    out.png("math123btnbgred.png", button(400, 140, C["red"], radius=40))


# ------------------------------------------------------------ keypad sum
def gen_keypad(out):
    for name, base, acc in (("green1.png", (30, 110, 80), C["green"]), ("blue1.png", (30, 80, 140), C["blue"]),
                            ("yellow1.png", (170, 130, 20), C["yellow"]), ("gray1.png", (80, 86, 96), C["gray"])):
        out.png(name, background(640, 1136, base, acc, [(0.2, 0.1, 0.35, 0.2), (0.9, 0.7, 0.3, 0.15)]))
    k = Art(100, 100)
    k.rrect(0, 4, 100, 100, 20, (0, 0, 0, 90))
    k.rrect(0, 0, 100, 96, 20, (255, 255, 255, 70))
    k.rrect(3, 3, 97, 93, 18, None, C["white"], 3)
    out.png("kuangbg.png", k.done())
    # The sum row writes red titles on these: a light face keeps them
    # readable, and a thin rim leaves room for two-digit numbers.
    k2 = Art(90, 90)
    k2.rrect(0, 0, 90, 90, 16, C["navy"])
    k2.rrect(3, 3, 87, 87, 13, (250, 246, 236))
    out.png("kuangbg2.png", k2.done())
    h = Art(90, 90)
    h.circle(45, 45, 43, C["orange"])
    h.circle(45, 45, 37, (250, 246, 236))
    out.png("stage_hole.png", h.done())


# --------------------------------------------------------------- hexagon
def hexagon(fill, edge=None):
    # Pointed top, 72 wide across the flats: side by side on the board's
    # 72-point spacing, and 62.35 between rows, the cells meet edge to edge.
    w, h = 72, 84
    r = w / math.sqrt(3)
    a = Art(w, h)

    def ring(radius):
        return [(w / 2 + radius * math.cos(math.radians(60 * i - 90)),
                 h / 2 + radius * math.sin(math.radians(60 * i - 90))) for i in range(6)]

    a.poly(ring(r), edge or fill)
    a.poly(ring(r - 5), fill)
    return a.done()


HEX_COLOURS = [C["red"], C["orange"], C["yellow"], C["green"], C["blue"], C["purple"]]


def gen_hexagon(out):
    out.png("hexbg.png", flat(64, 64, (38, 44, 58)))
    out.png("hex.png", hexagon((255, 255, 255, 40), (255, 255, 255, 70)))
    for i, col in enumerate(HEX_COLOURS, start=1):
        out.png("hex%d.png" % i, hexagon(col, shade(col, 0.78)))


# ------------------------------------------------------------------ chop
TRUNK_W, PIECE_H, BRANCH = 232, 186, 200


def trunk(a, x0, variant):
    bark = C["wood"]
    a.rect(x0, 0, x0 + TRUNK_W, PIECE_H, bark)
    a.rect(x0, 0, x0 + 18, PIECE_H, shade(bark, 0.8))
    a.rect(x0 + TRUNK_W - 18, 0, x0 + TRUNK_W, PIECE_H, shade(bark, 0.8))
    for i, x in enumerate((50, 110, 170)):
        a.line([(x0 + x, 20 + 30 * (i % 2)), (x0 + x, 80 + 30 * (i % 2))], shade(bark, 0.75), 6)
        a.line([(x0 + x + 20, 110), (x0 + x + 20, 160)], shade(bark, 0.75), 6)
    if variant == 2:
        a.ellipse(x0 + 116, 96, 26, 18, shade(bark, 0.7))
        a.ellipse(x0 + 116, 96, 14, 9, shade(bark, 0.55))


def branch_piece(side, variant, snow):
    w = TRUNK_W + BRANCH
    a = Art(w, PIECE_H)
    tx = BRANCH if side == "left" else 0
    trunk(a, tx, variant)
    by = 70 if variant == 1 else 96
    if side == "left":
        pts = [(BRANCH + 4, by - 26), (24, by - 16), (0, by + 4), (24, by + 24), (BRANCH + 4, by + 40)]
        leaf_x = 40
    else:
        pts = [(TRUNK_W - 4, by - 26), (w - 24, by - 16), (w, by + 4), (w - 24, by + 24), (TRUNK_W - 4, by + 40)]
        leaf_x = w - 40
    a.poly(pts, shade(C["wood"], 0.85))
    a.line([(pts[0][0], by + 8), (leaf_x, by + 4)], shade(C["wood"], 0.7), 4)
    d = 1 if side == "left" else -1
    a.circle(leaf_x, by - 14, 34, (60, 160, 70))
    a.circle(leaf_x + d * 34, by - 30, 26, (80, 180, 80))
    a.circle(leaf_x + d * 64, by - 12, 22, (60, 160, 70))
    if snow:
        p0, p1, p2 = pts[0], pts[1], pts[2]
        a.poly([p0, p1, p2, (p1[0], p1[1] - 9), (p0[0], p0[1] - 10)], C["white"])
        a.ellipse(leaf_x, by - 44, 28, 12, C["white"])
        a.ellipse(leaf_x + (34 if side == "left" else -34), by - 54, 20, 9, C["white"])
    return a.done()


def middle_piece(variant):
    a = Art(TRUNK_W, PIECE_H)
    trunk(a, 0, variant)
    return a.done()


def chop_background(winter):
    sky = (200, 226, 240) if winter else (130, 206, 245)
    a = Art(800, 1280, sky, ss=2)
    a.circle(640, 200, 80, (255, 255, 255) if winter else (255, 226, 110))
    hill = (236, 242, 248) if winter else (120, 196, 90)
    hill2 = (214, 226, 238) if winter else (90, 170, 70)
    a.ellipse(150, 1100, 500, 300, hill2)
    a.ellipse(700, 1150, 450, 320, hill)
    a.rect(0, 1100, 800, 1280, hill)
    for x in (80, 260, 560, 720):
        a.poly([(x, 760), (x - 50, 900), (x + 50, 900)], (46, 110, 70) if not winter else (90, 130, 120))
        a.rect(x - 8, 900, x + 8, 940, C["brown"])
    if winter:
        for i in range(60):
            x = (i * 137) % 800
            y = (i * 251) % 1000
            a.circle(x, y, 4, C["white"])
    return a.done()


def gen_chop(out):
    out.png("background.png", chop_background(False))
    out.jpg("background_winter.jpg", chop_background(True))
    g = Art(800, 160)
    for x in range(0, 800, 32):
        g.poly([(x, 160), (x + 16, 10 + (x * 7) % 40), (x + 32, 160)], (70, 170, 60))
    g.rect(0, 100, 800, 160, (70, 150, 55))
    out.png("grass_front_layer.png", g.done())
    f = Art(320, 120)
    f.poly([(40, 120), (60, 60), (260, 60), (280, 120)], shade(C["wood"], 0.8))
    f.rect(44, 0, 276, 70, C["wood"])
    f.ellipse(160, 6, 116, 14, (222, 180, 130))
    out.png("tree_foot.png", f.done())
    for side in ("left", "right"):
        t = Art(160, 120)
        t.rrect(0, 0, 160, 120, 24, (0, 0, 0, 110))
        pts = [(30, 60), (80, 20), (80, 44), (130, 44), (130, 76), (80, 76), (80, 100)]
        t.poly(pts, C["white"])
        img = t.done()
        if side == "right":
            img = img.transpose(Image.FLIP_LEFT_RIGHT)
        out.png("tap_%s.png" % side, img)
    out.png("wood_middle.png", middle_piece(1))
    out.png("wood_middle_2.png", middle_piece(2))
    for side in ("left", "right"):
        out.png("wood_%s.png" % side, branch_piece(side, 1, False))
        out.png("wood_%s_2.png" % side, branch_piece(side, 2, False))
        out.png("wood_%s_snow.png" % side, branch_piece(side, 1, True))
        out.png("wood_%s_2_snow.png" % side, branch_piece(side, 2, True))


# ------------------------------------------------------------- wall jump
def gen_walljump(out):
    for name in ("green", "blue", "red", "yellow"):
        a = Art(60, 60)
        a.rrect(0, 0, 60, 60, 10, shade(C[name], 0.75))
        a.rrect(0, 0, 60, 52, 10, C[name])
        a.rrect(6, 6, 54, 16, 5, shade(C[name], 1.25))
        out.png("%s.png" % name, a.done())


# ------------------------------------------------------------ pin circle
def gen_pincircle(out):
    out.png("bg9_1.png", flat(64, 64, (240, 236, 228)))
    b = Art(220, 220)
    b.circle(110, 110, 108, C["navy"])
    b.circle(110, 110, 96, None, shade(C["navy"], 1.3), 4)
    out.png("aa_bigCircle.png", b.done())
    s = Art(50, 50)
    s.circle(25, 25, 24, C["navy"])
    out.png("aa_smallCircle.png", s.done())
    out.png("aaline.png", flat(4, 325, C["navy"]))


# ----------------------------------------------------------- trap the cat
def cat():
    a = Art(60, 70)
    body = C["blue"]
    a.ellipse(30, 52, 20, 16, body)
    a.poly([(12, 14), (18, 0), (26, 12)], body)
    a.poly([(34, 12), (42, 0), (48, 14)], body)
    a.circle(30, 26, 18, body)
    a.circle(23, 24, 5, C["white"])
    a.circle(37, 24, 5, C["white"])
    a.circle(24, 25, 2.5, C["dark"])
    a.circle(38, 25, 2.5, C["dark"])
    a.poly([(27, 31), (33, 31), (30, 34)], C["pink"])
    a.line([(6, 30), (20, 32)], C["white"], 1.2)
    a.line([(40, 32), (54, 30)], C["white"], 1.2)
    a.line([(50, 60), (58, 44), (56, 36)], body, 5)
    return a.done()


def gen_trapcat(out):
    out.png("bg.png", background(640, 1136, (226, 240, 206), C["green"], [(0.2, 0.1, 0.3, 0.2), (0.8, 0.95, 0.4, 0.15)]))
    p1 = Art(56, 56)
    p1.circle(28, 30, 26, (150, 190, 120))
    p1.circle(28, 28, 26, (190, 226, 160))
    out.png("pot1.png", p1.done())
    p2 = Art(56, 56)
    p2.circle(28, 30, 26, shade(C["orange"], 0.7))
    p2.circle(28, 28, 26, C["orange"])
    p2.circle(28, 28, 12, shade(C["orange"], 0.8))
    out.png("pot2.png", p2.done())
    out.png("sjm_blue.png", cat())


# ------------------------------------------------------------ four ninjas
def gen_fourninja(out):
    a = Art(40, 50)
    a.rrect(0, 0, 40, 50, 6, C["red"])
    a.rrect(5, 5, 35, 14, 4, shade(C["red"], 1.3))
    out.png("block.png", a.done())


# ------------------------------------------------------------- inchworm
def segment(kind):
    a = Art(300, 300)
    looks = {"segment_red2.png": C["red"], "segment_green.png": C["green"], "segment_happy.png": C["yellow"],
             "segment_sexy.png": C["pink"], "segment_blue.png": C["blue"], "segment_expensive.png": (230, 190, 60)}
    col = looks[kind]
    a.circle(150, 150, 148, shade(col, 0.75))
    a.circle(150, 150, 134, col)
    a.ellipse(110, 100, 50, 32, shade(col, 1.35))
    if kind == "segment_happy.png":
        for x, y in ((110, 190), (190, 190), (150, 220)):
            a.circle(x, y, 14, C["orange"])
    elif kind == "segment_sexy.png":
        for x, y in ((110, 180), (190, 170)):
            a.circle(x - 12, y, 16, C["red"])
            a.circle(x + 12, y, 16, C["red"])
            a.poly([(x - 27, y + 6), (x + 27, y + 6), (x, y + 36)], C["red"])
    elif kind == "segment_expensive.png":
        a.poly([(150, 150), (190, 190), (150, 250), (110, 190)], (180, 230, 255))
        a.poly([(150, 150), (190, 190), (150, 200)], (220, 245, 255))
    elif kind == "segment_green.png":
        for x in (100, 150, 200):
            a.circle(x, 200, 12, shade(col, 0.7))
    elif kind == "segment_blue.png":
        a.arc(150, 170, 70, 50, 20, 160, C["white"], 12)
    return a.done()


def gen_inchworm(out):
    looks = [((180, 226, 250), C["white"]), ((250, 226, 190), C["orange"]), ((210, 240, 200), C["green"]),
             ((236, 214, 246), C["purple"])]
    for i, (base, acc) in enumerate(looks, start=1):
        out.png("inchy_bg%d.png" % i, background(640, 960, base, acc, [(0.2, 0.2, 0.3, 0.3), (0.85, 0.75, 0.35, 0.25)]))
    w = Art(400, 400)
    w.circle(200, 200, 198, shade(C["wood"], 0.7))
    w.circle(200, 200, 186, C["wood"])
    for r in (150, 110, 70, 30):
        w.circle(200, 200, r, None, shade(C["wood"], 0.82), 6)
    out.png("inchycircle.png", w.done())
    lg = Art(40, 60)
    lg.rect(0, 0, 40, 60, (150, 98, 56))
    lg.rect(0, 0, 8, 60, (120, 78, 44))
    lg.rect(30, 0, 40, 60, (176, 118, 70))
    out.png("Log2.png", lg.done())
    ov = Art(40, 20)
    ov.ellipse(20, 10, 19.5, 9.5, (222, 180, 130))
    ov.ellipse(20, 10, 12, 5, (200, 150, 100))
    out.png("oval_right.png", ov.done())
    for kind in ("segment_red2.png", "segment_green.png", "segment_happy.png", "segment_sexy.png",
                 "segment_blue.png", "segment_expensive.png"):
        out.png(kind, segment(kind))
    m = Art(150, 80)
    m.pieslice(75, 10, 62, 0, 180, C["dark"])
    m.ellipse(75, 52, 26, 14, C["pink"])
    out.png("mouth.png", m.done())
    e = Art(60, 60)
    e.circle(30, 30, 29, C["dark"])
    e.circle(30, 30, 25, C["white"])
    e.circle(36, 30, 13, C["dark"])
    e.circle(40, 25, 4, C["white"])
    out.png("eye.png", e.done())


# -------------------------------------------------------------- heptagon
def heptagon():
    """Side k in ball colour k: red flat at the bottom, the others following
    clockwise. The bottom side's inner face lies 40 above the picture's lower
    edge (the ball bounces on it); the outer corners are rounded off by the
    picture's circle so that every turn of the ring fits the picture."""
    size = 520
    a = Art(size, size)
    c = size / 2.0
    half = math.pi / 7
    inner = c - 40                 # apothem of the inner outline
    outer = inner + 30             # apothem of the outer outline
    ri, ro = inner / math.cos(half), outer / math.cos(half)
    step = 360.0 / 7
    # in y-up terms side k faces -90 - k*step degrees; the image's y runs down
    for k, (_, col) in enumerate(BALLS):
        mid = -90.0 - k * step

        def p(r, ang):
            t = math.radians(ang)
            return (c + r * math.cos(t), c - r * math.sin(t))
        pts = [p(ro, mid - step / 2), p(ro, mid + step / 2), p(ri, mid + step / 2), p(ri, mid - step / 2)]
        a.poly(pts, col)
    img = a.done()
    mask = Art(size, size)
    mask.circle(c, c, c - 1, (255, 255, 255))
    alpha = ImageChops.multiply(img.getchannel("A"), mask.done().getchannel("A"))
    img.putalpha(alpha)
    return img


def gen_heptagon(out):
    out.png("7bianxing.png", heptagon())


def generate(out):
    gen_matchcolour(out)
    gen_quicksum(out)
    gen_keypad(out)
    gen_hexagon(out)
    gen_chop(out)
    gen_walljump(out)
    gen_pincircle(out)
    gen_trapcat(out)
    gen_fourninja(out)
    gen_inchworm(out)
    gen_heptagon(out)
