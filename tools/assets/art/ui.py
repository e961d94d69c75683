"""Files shared by the menus, panels and many games: backgrounds, buttons,
frames, hands, gauges, the digit map, the bitmap font and the explosions."""
import base64
import math
import zlib

from PIL import Image, ImageDraw, ImageFont

from common import Art, C, FONT_BOLD, shade, mix, rgba, png_bytes
from manifest import NUM_GLYPH, NUM_CHARS


def flat(w, h, colour):
    return Image.new("RGBA", (w, h), rgba(colour))


def background(w, h, base, accent, seed_shapes):
    """Flat backdrop with a few large soft discs for depth."""
    a = Art(w, h, base, ss=2)
    for (fx, fy, fr, t) in seed_shapes:
        a.circle(fx * w, fy * h, fr * w, mix(base, accent, t))
    return a.done()


def button(w, h, colour, radius=None):
    r = radius if radius is not None else h * 0.45
    a = Art(w, h)
    a.rrect(0, 4, w, h, r, shade(colour, 0.72))
    a.rrect(0, 0, w, h - 5, r, colour)
    a.rrect(6, 5, w - 6, h * 0.45, r * 0.7, shade(colour, 1.12))
    a.rrect(0, h * 0.35, w, h - 5, r, colour)
    return a.done()


def hand(w, h, flip=False, colour=(255, 224, 189)):
    """A hand pointing up with its index finger, with a tap ripple."""
    a = Art(w, h)
    sx, sy = w / 120.0, h / 140.0
    outline = (90, 60, 40)

    def R(x0, y0, x1, y1, r, fill, line=True):
        a.rrect(x0 * sx, y0 * sy, x1 * sx, y1 * sy, r * sx, fill, outline if line else None, 3 * sx if line else 0)

    a.arc(47 * sx, 22 * sy, 24 * sx, 12 * sy, 200, 340, C["white"], 4 * sx)
    a.arc(47 * sx, 22 * sy, 36 * sx, 19 * sy, 200, 340, (255, 255, 255, 160), 3 * sx)
    R(38, 18, 56, 90, 9, colour)             # index finger, up
    R(36, 66, 98, 128, 20, colour)           # palm
    for x in (56, 70, 84):                    # curled fingers: knuckles on top of the palm
        R(x, 62, x + 15, 86, 7, colour)
    R(22, 86, 66, 104, 9, colour)            # thumb folded across the front
    R(40, 120, 94, 138, 6, C["blue"], False)  # cuff
    img = a.done()
    return img.transpose(Image.FLIP_LEFT_RIGHT) if flip else img


def num_map():
    """The score digits, one per 58x65 cell.

    The label advances a whole cell per character, so each digit is drawn
    to fill its cell (less its rim): a digit at its natural width would
    leave wide gaps and "120" would read as "1 2 0".
    """
    from PIL import ImageFilter
    gw, gh = NUM_GLYPH
    pad, gap = 3, 5  # room for the dark rim; a little air between digits
    img = Image.new("RGBA", (gw * len(NUM_CHARS), gh), (0, 0, 0, 0))
    font = ImageFont.truetype(FONT_BOLD, 240)
    for i, ch in enumerate(NUM_CHARS):
        big = Image.new("L", (400, 400), 0)
        ImageDraw.Draw(big).text((200, 200), ch, font=font, fill=255, anchor="mm")
        shape = big.crop(big.getbbox())
        sy = (gh - 2 * pad) / shape.height
        sx = min((gw - 2 * gap) / shape.width, sy * 1.6)  # a narrow "1" stays a 1
        w = round(shape.width * sx)
        mask = Image.new("L", (gw, gh), 0)
        mask.paste(shape.resize((w, gh - 2 * pad), Image.LANCZOS), ((gw - w) // 2, pad))
        # dark rim so the digits read on white and on colour
        rim = mask.point(lambda v: 255 if v > 40 else 0).filter(ImageFilter.MaxFilter(5))
        cell = Image.new("RGBA", (gw, gh), (0, 0, 0, 0))
        cell.paste(Image.new("RGBA", (gw, gh), rgba(C["navy"])), (0, 0), rim)
        cell.paste(Image.new("RGBA", (gw, gh), rgba(C["white"])), (0, 0), mask)
        img.paste(cell, (i * gw, 0))
    return img


def bitmap_font(out, fnt_name, page_name, chars, size, fill, rim):
    """Render glyphs of an installed font into one page and write the text .fnt."""
    from PIL import ImageFilter
    font = ImageFont.truetype(FONT_BOLD, size)
    pad = 6
    asc, desc = font.getmetrics()
    line_h = asc + desc + 2 * pad
    glyphs = []
    for ch in chars:
        bbox = font.getbbox(ch)
        adv = int(round(font.getlength(ch)))
        w = max(1, bbox[2] - bbox[0]) + 2 * pad
        h = line_h
        g = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        d = ImageDraw.Draw(g)
        d.text((pad - bbox[0], pad), ch, font=font, fill=rgba(fill))
        alpha = g.split()[3]
        grown = alpha.filter(ImageFilter.MaxFilter(7))
        base = Image.new("RGBA", (w, h), (0, 0, 0, 0))
        base.paste(Image.new("RGBA", (w, h), rgba(rim)), (0, 0), grown)
        base.alpha_composite(g)
        glyphs.append((ch, base, bbox[0] - pad, adv))
    page_w = 512
    x = y = 0
    row_h = line_h
    places = []
    for ch, g, xo, adv in glyphs:
        if x + g.width > page_w:
            x = 0
            y += row_h + 2
        places.append((ch, x, y, g, xo, adv))
        x += g.width + 2
    page_h = 1
    while page_h < y + row_h:
        page_h *= 2
    page = Image.new("RGBA", (page_w, page_h), (0, 0, 0, 0))
    lines = ['info face="DejaVu Sans Bold" size=%d bold=1 italic=0 charset="" unicode=1 stretchH=100 '
             'smooth=1 aa=1 padding=0,0,0,0 spacing=2,2' % size,
             "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0" % (line_h, asc + pad, page_w, page_h),
             'page id=0 file="%s"' % page_name,
             "chars count=%d" % len(places)]
    for ch, x, y, g, xo, adv in places:
        page.paste(g, (x, y))
        lines.append("char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=0 xadvance=%d page=0 chnl=0"
                     % (ord(ch), x, y, g.width, g.height, xo, adv + 4))
    out.png(page_name, page)
    out.text(fnt_name, "\n".join(lines) + "\n")


def spark():
    a = Art(64, 64, ss=1)
    img = Image.new("RGBA", (64, 64), (0, 0, 0, 0))
    px = img.load()
    for y in range(64):
        for x in range(64):
            d = math.hypot(x - 31.5, y - 31.5) / 32.0
            v = max(0.0, 1.0 - d)
            px[x, y] = (255, 255, 255, int(255 * v * v))
    return img


def explosion(texture_png, colour):
    r, g, b = colour
    return {
        "maxParticles": 120, "angle": 90, "angleVariance": 360, "duration": 0.15,
        "blendFuncSource": 770, "blendFuncDestination": 771,
        "startColorRed": r, "startColorGreen": g, "startColorBlue": b, "startColorAlpha": 1.0,
        "startColorVarianceRed": 0.1, "startColorVarianceGreen": 0.1, "startColorVarianceBlue": 0.1,
        "startColorVarianceAlpha": 0.0,
        "finishColorRed": r, "finishColorGreen": g, "finishColorBlue": b, "finishColorAlpha": 0.0,
        "finishColorVarianceRed": 0.0, "finishColorVarianceGreen": 0.0, "finishColorVarianceBlue": 0.0,
        "finishColorVarianceAlpha": 0.0,
        "startParticleSize": 36, "startParticleSizeVariance": 16,
        "finishParticleSize": 6, "finishParticleSizeVariance": 4,
        "sourcePositionx": 0, "sourcePositiony": 0,
        "sourcePositionVariancex": 8, "sourcePositionVariancey": 8,
        "rotationStart": 0, "rotationStartVariance": 0, "rotationEnd": 0, "rotationEndVariance": 0,
        "emitterType": 0, "gravityx": 0, "gravityy": -300,
        "speed": 320, "speedVariance": 140,
        "radialAcceleration": -120, "radialAccelVariance": 0,
        "tangentialAcceleration": 0, "tangentialAccelVariance": 0, "rotationIsDir": False,
        "maxRadius": 0, "maxRadiusVariance": 0, "minRadius": 0,
        "rotatePerSecond": 0, "rotatePerSecondVariance": 0,
        "particleLifespan": 0.7, "particleLifespanVariance": 0.3,
        "textureFileName": "particle_spark.png",
        "textureImageData": base64.b64encode(zlib.compress(texture_png, 9)).decode("ascii"),
    }


def generate(out):
    out.png("mybg2.png", background(640, 1136, C["navy"], C["blue"],
                                    [(0.15, 0.12, 0.35, 0.25), (0.9, 0.45, 0.4, 0.18),
                                     (0.2, 0.85, 0.45, 0.15)]))
    out.png("button_bg.png", button(360, 80, C["orange"]))
    out.png("button_bg2.png", button(300, 70, C["teal"]))
    k = Art(560, 400)
    k.rrect(0, 0, 560, 400, 36, C["navy"])
    k.rrect(8, 8, 552, 392, 30, C["white"])
    k.rrect(16, 16, 544, 384, 26, C["cream"])
    out.png("kuang.png", k.done())
    k2 = Art(520, 200)
    k2.rrect(0, 0, 520, 200, 30, C["orange"])
    k2.rrect(8, 8, 512, 192, 24, C["white"])
    out.png("kuang2.png", k2.done())
    out.png("black.png", flat(32, 32, (0, 0, 0)))
    out.png("white.png", flat(32, 32, (255, 255, 255)))
    out.png("blackhalf.png", flat(32, 32, (0, 0, 0, 128)))
    x = Art(560, 4)
    x.rect(0, 0, 560, 4, (160, 166, 172))
    out.png("xian.png", x.done())
    # rate: a star badge
    r = Art(100, 100)
    r.circle(50, 52, 46, shade(C["yellow"], 0.75))
    r.circle(50, 48, 46, C["yellow"])
    pts = []
    for i in range(10):
        rad = 32 if i % 2 == 0 else 14
        ang = math.radians(-90 + 36 * i)
        pts.append((50 + rad * math.cos(ang), 50 + rad * math.sin(ang)))
    r.poly(pts, C["white"])
    out.png("RateButton.png", r.done())
    out.png("redbtnbg.png", button(220, 80, C["red"]))
    out.png("recommendbtn.png", button(380, 90, C["yellow"]))
    lb = Art(100, 100)
    lb.circle(50, 52, 46, shade(C["purple"], 0.75))
    lb.circle(50, 48, 46, C["purple"])
    lb.rect(22, 52, 40, 76, C["white"])
    lb.rect(41, 36, 59, 76, C["white"])
    lb.rect(60, 60, 78, 76, C["white"])
    out.png("leaderBoardButton.png", lb.done())
    # ready tip: a tapping finger over a pulse
    t = Art(220, 180)
    t.circle(110, 60, 52, (255, 255, 255, 70))
    t.circle(110, 60, 34, (255, 255, 255, 120))
    t.circle(110, 60, 16, C["white"])
    t.poly([(60, 150), (80, 130), (100, 150)], C["white"])
    t.poly([(120, 150), (140, 130), (160, 150)], C["white"])
    h = hand(90, 105)
    img = t.done()
    img.alpha_composite(h, (66, 68))
    out.png("ready_tip.png", img)
    # title banner shown before a run starts
    rt = Art(440, 120)
    rt.rrect(0, 10, 440, 120, 30, shade(C["orange"], 0.7))
    rt.rrect(0, 0, 440, 110, 30, C["orange"])
    rt.text(222, 58, "READY?", 64, shade(C["orange"], 0.6))
    rt.text(220, 55, "READY?", 64, C["white"])
    out.png("ready_tile-hd.png", rt.done())
    out.png("tutorial_hand_right.png", hand(120, 140))
    out.png("tutorial_hand_left.png", hand(120, 140, flip=True))
    out.png("introHand.png", hand(60, 70))
    st = Image.new("RGBA", (32, 32), (0, 0, 0, 0))
    p = st.load()
    for yy in range(32):
        for xx in range(32):
            v = 1 - abs(xx - 15.5) / 16.0
            p[xx, yy] = (255, 255, 255, int(255 * min(1, v * 1.6)))
    out.png("streak.png", st)
    g = Art(400, 80)
    g.rrect(0, 0, 400, 80, 24, C["navy"])
    g.rrect(14, 14, 386, 66, 14, (0, 0, 0, 0))
    img = g.done()
    # cut the window so the inner bar shows through
    hole = Image.new("L", (400, 80), 0)
    ImageDraw.Draw(hole).rounded_rectangle([18, 18, 381, 61], 12, fill=255)
    img.paste((0, 0, 0, 0), (0, 0), hole)
    out.png("gauge.png", img)
    ig = Art(360, 40)
    ig.rrect(0, 0, 360, 40, 10, C["green"])
    ig.rrect(4, 4, 356, 16, 6, shade(C["green"], 1.25))
    out.png("inside_gauge.png", ig.done())
    out.png("num-hd.png", num_map())
    bitmap_font(out, "stagelabel.fnt", "stagelabel.png", "0123456789", 100, C["white"], C["navy"])
    sp = spark()
    out.png("particle_spark.png", sp)
    tex = png_bytes(sp)
    out.plist("particle-car-red-explode.plist", explosion(tex, (1.0, 0.25, 0.2)))
    out.plist("particle-car-green-explode.plist", explosion(tex, (0.2, 0.9, 0.35)))
