"""Art of the first group of arcade games: car, bar climber, one pixel,
colour dial, flappy circle, circle pong, lane circles, orbiting bubbles."""
import math

from PIL import Image

from common import Art, C, shade, mix, rgba
from art.characters import DIAL_COLOURS
from art.ui import background, flat


# ------------------------------------------------------------------ car
def car():
    a = Art(80, 140)
    body = C["red"]
    for x in (4, 66):
        for y in (22, 96):
            a.rrect(x, y, x + 10, y + 26, 4, C["dark"])
    a.rrect(8, 4, 72, 136, 22, shade(body, 0.8))
    a.rrect(10, 2, 70, 132, 20, body)
    a.rrect(16, 34, 64, 58, 8, (170, 220, 250))   # windscreen
    a.rrect(18, 92, 62, 108, 6, (150, 200, 235))  # rear window
    a.rrect(18, 60, 62, 90, 6, shade(body, 1.15))  # roof
    a.rect(36, 4, 44, 132, (255, 255, 255, 90))
    a.ellipse(18, 8, 6, 3, C["yellow"])
    a.ellipse(62, 8, 6, 3, C["yellow"])
    return a.done()


def prize():
    a = Art(108, 108)
    a.rrect(14, 6, 94, 104, 12, shade(C["red"], 0.8))
    a.rrect(16, 4, 92, 100, 12, C["red"])
    a.poly([(16, 12), (54, 42), (92, 12), (92, 4), (16, 4)], shade(C["red"], 1.15))
    a.circle(54, 56, 20, C["yellow"])
    a.circle(54, 56, 14, shade(C["yellow"], 0.85))
    a.text(54, 57, "$", 22, C["yellow"])
    return a.done()


def bomb():
    a = Art(108, 108)
    a.line([(66, 32), (74, 20), (84, 16)], C["wood"], 5)
    for ang in range(0, 360, 45):
        r = math.radians(ang)
        a.line([(88, 14), (88 + 10 * math.cos(r), 14 + 10 * math.sin(r))], C["yellow"], 3)
    a.circle(88, 14, 5, C["orange"])
    a.rrect(56, 26, 74, 40, 3, C["gray"])
    a.circle(52, 64, 38, C["dark"])
    a.ellipse(40, 50, 10, 7, (90, 96, 108))
    return a.done()


def lane_line():
    img = Image.new("RGBA", (6, 960), (0, 0, 0, 0))
    dash = Image.new("RGBA", (6, 40), (255, 255, 255, 190))
    for y in range(10, 960, 80):
        img.paste(dash, (0, y))
    return img


def gen_car(out):
    out.png("IMG_9.png", flat(64, 64, (54, 60, 74)))
    out.png("blue2.png", flat(64, 64, (32, 92, 150)))
    out.png("line.png", lane_line())
    out.png("wan.png", car())
    out.png("vorkesh108.png", prize())
    out.png("bomb108.png", bomb())


# ------------------------------------------------------------ bar climber
def gen_barclimber(out):
    looks = [((31, 58, 90), C["blue"]), ((74, 44, 94), C["purple"]), ((22, 80, 74), C["teal"])]
    for i, (base, acc) in enumerate(looks, start=1):
        out.png("jinianbeibg%d.png" % i, background(640, 1136, base, acc,
                                                    [(0.8, 0.2, 0.3, 0.2), (0.1, 0.55, 0.35, 0.15),
                                                     (0.7, 0.9, 0.4, 0.12)]))
    f = Art(300, 100)
    f.rrect(0, 8, 300, 100, 24, shade(C["red"], 0.7))
    f.rrect(0, 0, 300, 92, 24, C["red"])
    f.text(150, 46, "FASTER!", 48, C["white"])
    out.png("faster.png", f.done())
    g = Art(100, 100)
    g.circle(50, 50, 48, (120, 126, 134))
    g.circle(50, 50, 30, (170, 176, 182))
    out.png("graycircle.png", g.done())


# ------------------------------------------------------------- one pixel
def gen_onepixel(out):
    out.png("blackpoint.png", flat(2, 2, (0, 0, 0)))


# ------------------------------------------------------------ colour dial
def dial(sector_colours):
    n = len(sector_colours)
    a = Art(520, 520)
    step = 360.0 / n
    for i, col in enumerate(sector_colours):
        # sector i spans the pointer angles [start, start + step), clockwise from up
        start = i * step - (step / 2 if n == 4 else 0)
        a.pieslice(260, 260, 258, start - 90, start + step - 90, col)
    for i in range(n):
        start = i * step - (step / 2 if n == 4 else 0)
        r = math.radians(start - 90)
        a.line([(260, 260), (260 + 258 * math.cos(r), 260 + 258 * math.sin(r))], C["white"], 4, round_caps=False)
    a.circle(260, 260, 70, C["white"])
    a.circle(260, 260, 258, None, C["white"], 6)
    return a.done()


def gen_dial(out):
    four = [DIAL_COLOURS[0], DIAL_COLOURS[2], DIAL_COLOURS[3], DIAL_COLOURS[5]]
    out.png("circlebg.png", dial(four))
    out.png("circlebg2.png", dial(DIAL_COLOURS))


# ---------------------------------------------------------- flappy circle
RING_W, RING_H = 70, 410


def ring_halves(colour):
    full = Art(2 * RING_W, RING_H)
    cx, cy = RING_W, RING_H / 2
    full.ellipse(cx, cy, RING_W - 2, cy - 2, colour)
    img = full.done()
    # punch the hole (drawing transparent does not erase)
    mask = Art(2 * RING_W, RING_H)
    mask.ellipse(cx, cy, RING_W - 26, 155, (255, 255, 255))
    hole = mask.done().split()[3]
    img.paste((0, 0, 0, 0), (0, 0), hole)
    back = img.crop((0, 0, RING_W, RING_H))
    front = img.crop((RING_W, 0, 2 * RING_W, RING_H))
    # the back half is in shade, the front half catches the light
    dark = Image.new("RGBA", back.size, rgba(shade(colour, 0.7)))
    back = Image.composite(dark, Image.new("RGBA", back.size, (0, 0, 0, 0)), back.split()[3])
    hl = Art(RING_W, RING_H)
    hl.ellipse(0, cy, RING_W - 14, cy - 14, None, shade(colour, 1.35), 5)
    hl_img = hl.done()
    front.alpha_composite(Image.composite(hl_img, Image.new("RGBA", front.size, (0, 0, 0, 0)), front.split()[3]))
    return back, front


def gen_flappy(out):
    out.png("back-hd.png", background(640, 1136, (120, 200, 240), (255, 255, 255),
                                      [(0.2, 0.2, 0.12, 0.5), (0.75, 0.3, 0.16, 0.5),
                                       (0.5, 1.05, 0.7, 0.0)]))
    # the wire fills the image's height: at the game's 0.5 y scale it is
    # drawn exactly as thick (42) as the band the ring collides with
    p = Art(660, 84)
    p.rect(0, 0, 660, 84, (70, 78, 92))
    p.rect(0, 10, 660, 26, (120, 130, 146))
    p.rect(0, 68, 660, 84, (50, 56, 68))
    out.png("Pipes01-hd3.png", p.done())
    h = Art(90, 90)
    h.circle(45, 45, 43, (50, 56, 68))
    h.circle(45, 45, 34, C["yellow"])
    h.circle(38, 38, 10, shade(C["yellow"], 1.4))
    out.png("head.png", h.done())
    b = Art(640, 180, (120, 84, 52))
    b.rect(0, 0, 640, 40, C["grass"])
    for x in range(0, 640, 40):
        b.poly([(x, 40), (x + 20, 58), (x + 40, 40)], C["grass"])
    for x in range(20, 640, 80):
        b.ellipse(x, 110, 16, 8, (140, 100, 66))
        b.ellipse(x + 40, 150, 12, 6, (140, 100, 66))
    out.png("bottomborder.png", b.done())
    for k, col in enumerate([C["red"], C["yellow"], C["green"], C["purple"]], start=1):
        back, front = ring_halves(col)
        out.png("tuoyuan%d_01.png" % k, back)
        out.png("tuoyuan%d_02.png" % k, front)


# ------------------------------------------------------------ circle pong
PONG_BGS = [(44, 62, 80), (74, 44, 94), (22, 80, 74), (120, 40, 60), (36, 72, 120),
            (96, 60, 30), (40, 96, 60), (90, 40, 110), (60, 60, 70)]


def gen_pong(out):
    for i, col in enumerate(PONG_BGS):
        out.png("IMG_%d.PNG" % i, flat(64, 64, col))
    r = Art(500, 500)
    r.circle(250, 250, 246, (255, 255, 255, 40))
    r.circle(250, 250, 246, None, C["white"], 6)
    out.png("pong_circle.png", r.done())
    b = Art(30, 30)
    b.circle(15, 15, 14, C["yellow"])
    b.circle(11, 11, 4, shade(C["yellow"], 1.5))
    out.png("pong_ball.png", b.done())
    p = Art(130, 22)
    p.rrect(0, 0, 130, 22, 11, C["orange"])
    p.rrect(6, 3, 124, 9, 4, shade(C["orange"], 1.3))
    out.png("bar2.png", p.done())


# ----------------------------------------------------------- lane circles
def gen_lanes(out):
    for i, col in enumerate([(250, 214, 165), (186, 230, 200), (190, 214, 245), (240, 196, 222)], start=1):
        out.png("bg%d.png" % i, flat(64, 64, col))
    c = Art(250, 250)
    c.circle(125, 125, 122, (255, 255, 255, 150))
    # The rim's inner edge at 100, 25 in from the edge: where runners and
    # balls run.
    c.circle(125, 125, 122, None, C["navy"], 22)
    out.png("circle.png", c.done())
    o = Art(120, 120)
    for k in range(12):
        ang = math.radians(30 * k)
        o.poly([(60 + 40 * math.cos(ang - 0.25), 60 + 40 * math.sin(ang - 0.25)),
                (60 + 58 * math.cos(ang), 60 + 58 * math.sin(ang)),
                (60 + 40 * math.cos(ang + 0.25), 60 + 40 * math.sin(ang + 0.25))], shade(C["red"], 0.8))
    o.circle(60, 60, 44, C["red"])
    o.circle(48, 46, 12, shade(C["red"], 1.4))
    out.png("circle1.png", o.done())


# ------------------------------------------------------- orbiting bubbles
def arrow(clockwise):
    a = Art(240, 240)
    col = C["white"]
    a.arc(120, 120, 90, 90, -60, 220, col, 26)
    # head at the end of the arc in the turning direction
    end = math.radians(-60)
    ex, ey = 120 + 90 * math.cos(end), 120 + 90 * math.sin(end)
    a.poly([(ex - 34, ey - 6), (ex + 30, ey - 16), (ex + 4, ey + 44)], col)
    img = a.done()
    # drawn turning anticlockwise on screen; mirror for the clockwise one
    return img if not clockwise else img.transpose(Image.FLIP_LEFT_RIGHT)


def gen_bubbles(out):
    looks = {"absorb_bg_green_01.png": ((24, 92, 70), C["green"]),
             "absorb_bg_orange.png": ((140, 70, 20), C["orange"]),
             "absorb_bg_purple.png": ((70, 40, 100), C["purple"]),
             "absorb_bg_red.png": ((120, 32, 40), C["red"])}
    for name in sorted(looks):
        base, acc = looks[name]
        out.png(name, background(640, 1136, base, acc, [(0.5, 0.3, 0.5, 0.15), (0.1, 0.9, 0.4, 0.12)]))
    for i, col in enumerate([(233, 217, 0), C["blue"], C["red"]]):
        b = Art(60, 60)
        b.circle(30, 30, 29, C["white"])
        b.circle(30, 30, 25, col)
        b.ellipse(22, 20, 7, 5, shade(col, 1.5))
        out.png("bubble_%d.png" % i, b.done())
    d = Art(200, 60)
    d.rrect(0, 0, 200, 60, 12, C["white"])
    d.rrect(6, 6, 194, 54, 9, (236, 240, 244))
    out.png("duet_block.png", d.done())
    d2 = Art(40, 40)
    d2.rrect(0, 0, 40, 40, 6, C["white"])
    out.png("duet_block2.png", d2.done())
    out.png("clockwise-arrow.png", arrow(True))
    out.png("counterclockwise-arrow.png", arrow(False))


def generate(out):
    gen_car(out)
    gen_barclimber(out)
    gen_onepixel(out)
    gen_dial(out)
    gen_flappy(out)
    gen_pong(out)
    gen_lanes(out)
    gen_bubbles(out)
