"""The one list of what the app loads: file names, sheet frames, string keys.

The generator writes these files and check.py verifies them; both read the
lists from here so that they cannot drift apart. The engine's own resource
test (tests/assets) cannot import Python, so this module also writes the
lists it needs as plain text, "required.txt" beside this file:

    python3 tools/assets/manifest.py           # print the list
    python3 tools/assets/manifest.py --write   # rewrite required.txt

check.py fails while required.txt differs from these lists.
"""
import os
import sys


def _seq(fmt, lo, hi):
    return [fmt % i for i in range(lo, hi + 1)]


DATA = ["localstr.plist", "localstr_ch_s.plist", "aalevels.plist", "atlas.txt", "atlas.png"]

LAUNCH = (
    ["rolePlist.plist", "role_1.png"]
    + _seq("rolePlist_%d.plist", 2, 6) + _seq("role_%d.png", 2, 6)
    + ["nhanzo-ipadhd.plist", "nhanzo-ipadhd.pvr.ccz"]
    + ["fly%d_%d.png" % (b, f) for b in range(1, 5) for f in range(1, 10)]
    + _seq("b_%d.png", 1, 8)
    + ["ball_%s.png" % c for c in ("red", "gray", "yellow", "purple", "blue", "orange", "green")]
)

SHARED = [
    "mybg2.png", "button_bg.png", "button_bg2.png", "kuang.png", "kuang2.png", "black.png",
    "white.png", "blackhalf.png", "xian.png", "RateButton.png", "redbtnbg.png", "recommendbtn.png",
    "leaderBoardButton.png", "ready_tip.png", "ready_tile-hd.png", "tutorial_hand_left.png",
    "tutorial_hand_right.png", "introHand.png", "streak.png", "gauge.png", "inside_gauge.png",
    "num-hd.png", "stagelabel.fnt", "stagelabel.png", "particle-car-red-explode.plist",
    "particle-car-green-explode.plist",
]

# What the launch check reads whole (decodes) before the first frame, beyond
# finding it: the data and the launch-time sheets and textures, and what the
# menu and the shared panel show. A damaged one of these stops the launch
# in one line; a game's own art is named when the game loads it.
LAUNCH_READ = DATA + LAUNCH + SHARED

GAMES = {
    "car": ["IMG_9.png", "IMG_5.PNG", "IMG_6.PNG", "blue2.png", "line.png", "wan.png",
            "vorkesh108.png", "bomb108.png"],
    "barclimber": _seq("jinianbeibg%d.png", 1, 3) + ["faster.png", "graycircle.png"],
    "onepixel": ["blackpoint.png"],
    "dial": ["circlebg.png", "circlebg2.png"],
    "flappy": ["back-hd.png", "Pipes01-hd3.png", "head.png", "bottomborder.png"]
              + ["tuoyuan%d_0%d.png" % (k, h) for k in range(1, 5) for h in (1, 2)],
    "pong": _seq("IMG_%d.PNG", 0, 8) + ["pong_circle.png", "pong_ball.png", "bar2.png"],
    "lanes": _seq("bg%d.png", 1, 4) + ["circle.png", "circle1.png"],
    "bubbles": ["absorb_bg_green_01.png", "absorb_bg_orange.png", "absorb_bg_purple.png",
                "absorb_bg_red.png"] + _seq("bubble_%d.png", 0, 2)
               + ["duet_block.png", "duet_block2.png", "clockwise-arrow.png",
                  "counterclockwise-arrow.png"],
    "matchcolour": _seq("creepblk%d.png", 1, 3) + ["block_red.png", "block_green.png",
                                                   "creeps_red.png", "creeps_green.png"],
    "quicksum": ["math123bg.png", "math123btnbgred.png"],
    "keypad": ["green1.png", "blue1.png", "yellow1.png", "gray1.png", "kuangbg.png",
               "kuangbg2.png", "stage_hole.png"],
    "hexagon": ["hexbg.png", "hex.png"] + _seq("hex%d.png", 1, 6),
    "chop": ["background.png", "background_winter.jpg", "grass_front_layer.png", "tree_foot.png",
             "tap_left.png", "tap_right.png", "wood_left.png", "wood_left_2.png",
             "wood_left_snow.png", "wood_left_2_snow.png", "wood_middle.png", "wood_middle_2.png",
             "wood_right.png", "wood_right_2.png", "wood_right_snow.png", "wood_right_2_snow.png"],
    "walljump": ["green.png", "blue.png", "red.png", "yellow.png"],
    "pincircle": ["bg9_1.png", "aa_bigCircle.png", "aa_smallCircle.png", "aaline.png"],
    "trapcat": ["bg.png", "pot1.png", "pot2.png", "sjm_blue.png"],
    "swingcopter": _seq("cloud%d.png", 1, 3) + ["santa1.png"],
    "fourninja": ["block.png"],
    "inchworm": _seq("inchy_bg%d.png", 1, 4) + ["inchycircle.png", "Log2.png", "oval_right.png",
                                                "segment_red2.png", "segment_green.png",
                                                "segment_happy.png", "segment_sexy.png",
                                                "segment_blue.png", "segment_expensive.png",
                                                "mouth.png", "eye.png"],
    "heptagon": ["7bianxing.png"],
    "phototests": ["howoldbg.png", "facebg2.png", "facebg3.png", "btn_albumn.png",
                   "btn_camera.png", "how_redbtnbg.png", "how_bluebtnbg.png", "kkkk.png",
                   "men.png", "women.png", "dad_arrow1.png", "dad_arrow2.png"],
    "portraits": _seq("old%d.png", 1, 12) + _seq("child%d.png", 1, 11)
                 + _seq("ancestor%d.png", 1, 9) + _seq("fatboy%d.png", 1, 10)
                 + _seq("fatboy%d.png", 20, 24) + _seq("cn_girl%d.png", 1, 4)
                 + _seq("us_girl%d.png", 1, 3) + _seq("cn_boy%d.png", 1, 4)
                 + _seq("us_boy%d.png", 1, 3),
}

# The faces the app draws its text with (in resources/fonts/, which the app
# names as its font set), each with its licence beside it.
FONT_LICENCES = {
    "fonts/DejaVuSans.ttf": "fonts/LICENSE-DejaVu.txt",
    "fonts/DejaVuSans-Bold.ttf": "fonts/LICENSE-DejaVu.txt",
    "fonts/wqy-microhei.ttc": "fonts/LICENSE-WenQuanYi.txt",
}
FONTS = sorted(FONT_LICENCES)

SOUNDS = ["tap_1.mp3", "point.mp3", "die1.mp3", "die2.mp3", "NewHigh.mp3", "crash.mp3",
          "flapSFX.mp3", "fallSFX.mp3", "start.mp3"]


def required_files():
    names = list(DATA) + list(LAUNCH) + list(SHARED) + list(SOUNDS) + list(FONTS)
    for key in sorted(GAMES):
        names.extend(GAMES[key])
    # some files serve two games (IMG_5.PNG, IMG_6.PNG): list each once
    seen = set()
    return [n for n in names if not (n in seen or seen.add(n))]


# Sprite-sheet plists and the frames the app asks each of them for.
SHEETS = {"rolePlist.plist": ("role_1.png", ["role1_%02d.png" % i for i in range(6)])}
for _n in range(2, 7):
    SHEETS["rolePlist_%d.plist" % _n] = ("role_%d.png" % _n, ["role%d_%02d.png" % (_n, i) for i in range(6)])
SHEETS["nhanzo-ipadhd.plist"] = ("nhanzo-ipadhd.pvr.ccz",
                                 ["hanzoidle01.png"] + ["hanzoattack%02d.png" % i for i in (1, 3, 5, 7)])

RUNNER_FRAME = (42, 98)

# Named rectangles of atlas.png that the swing-copter game and the launch look up.
ATLAS_NAMES = (["bg_%d" % i for i in range(3)] + ["tree", "land", "crane", "hammer"]
               + ["number_score_%02d" % i for i in range(10)] + ["wheels_%d" % i for i in range(4)])
ATLAS_SIZE = 2048

# Localised string keys and, for texts used as formats, the exact conversions
# the app fills in (in order). Keys not listed in FORMATS must hold no '%'.
STRING_KEYS = [
    "appname", "onecarmode", "twocarmode", "threecarmode", "mygamehome",
    "unlocktitle2", "rateok", "shareok", "ratecancel", "ratedesc", "ratedesc_howold",
    "rateit", "hintshare", "hintshare_howold", "jinebuzu", "nowayavailable", "fail",
    "totalcards", "backhome", "duihuan", "aanext", "aaretry", "restart",
    "unlockchild", "unlockchild2", "unlockchildgo", "noface", "sharetext", "sharetexthowold",
    "carshint1", "carshint2", "carshint3", "timedesc", "mode5hint", "mode6hint",
    "onepixelhinta", "onepixelhintb", "onepixelhintc", "onepixelhint1", "dialhint",
    "circleponghint1", "circleponghint2", "duethint1", "duethint2",
    "analyze", "shareage", "waitingtext", "myphoto", "youchildhint", "pickphoto",
    "takephoto", "rateus", "analyzegirl", "analyzeboy", "NoGirlfriendResult",
    "matchcolorhint", "hexhint1", "timbermanhint1", "aahint1", "shenjingmao_desc",
    "shenjingmao_stepsyoumade", "swingcoptershint1", "inchyhint", "crazybouncehint",
    "alertok", "alertno", "alertgo", "storeunavailable", "storeunavailabledesc", "shared", "savedin",
    "sharenotsaved", "failcamera", "failcameradesc", "failalbum", "failalbumdesc", "photounusable", "photobusy",
    "photobusyanalyse", "photobusydesc", "failanalysis", "phototoolarge", "atmost",
    "photonotpicture", "photonomemory", "phototoobig", "photonotexture",
    "reasonmissing", "reasonnotfile", "reasonunreadable", "reasonnotwritable", "reasonnoservice",
    "reasonnonetwork", "reasonbadreply", "reasonnotsent", "readingphoto",
    "needchild", "needdad", "needmom", "needphoto", "needphotopick", "photoneeded", "phototiffjpeg",
    "phototoomanyscans", "phototoowide", "pixelsaside", "pixelsinunit", "pixelunit", "scansatmost",
]

# key -> {table: [conversions]}; "*" applies to both tables.
FORMATS = {
    "sharetext": {"*": ["d"]},
    "jinebuzu": {"*": ["f"]},
    "pixelsaside": {"*": ["d"]},
    "scansatmost": {"*": ["d"]},
    "NoGirlfriendResult": {"localstr.plist": ["f"], "localstr_ch_s.plist": ["f", "f"]},
}

STRING_TABLES = ["localstr.plist", "localstr_ch_s.plist"]

LEVELS = "aalevels.plist"  # "levels": strings of five comma-separated numbers
LEVEL_FIELDS = 5

PARTICLES = ["particle-car-red-explode.plist", "particle-car-green-explode.plist"]

NUM_GLYPH = (58, 65)  # num-hd.png: one cell per character from '0'
NUM_CHARS = "0123456789"


# ---------------------------------------------------------------- engine list
ENGINE_LIST = os.path.join(os.path.dirname(os.path.abspath(__file__)), "required.txt")


def engine_lines():
    """The lists as lines of space-separated words, one fact a line.

    file NAME                    a file the app loads
    read NAME                    a file the launch check reads whole (a
                                 picture decoded, a property list parsed)
    sheet PLIST TEXTURE          a sprite sheet and the texture it names
    frame PLIST NAME W H         a frame the app asks the sheet for; W H its
                                 untrimmed size in pixels, 0 0 when not fixed
    atlas IMAGE TEXT SIZE        the named-rectangle atlas, SIZE x SIZE pixels
    rect NAME                    a rectangle the app looks up in the atlas
    charmap IMAGE W H COUNT      a character map of COUNT cells of W x H
    table PLIST                  a localised string table
    key NAME                     a string key the app looks up in every table
    levels PLIST FIELDS          the level list and its fields per level
    particle PLIST               a particle system definition
    sound NAME                   a sound effect
    """
    lines = ["file %s" % n for n in required_files()]
    lines.extend("read %s" % n for n in LAUNCH_READ)
    for plist, (texture, frames) in sorted(SHEETS.items()):
        lines.append("sheet %s %s" % (plist, texture))
        size = RUNNER_FRAME if plist.startswith("rolePlist") else (0, 0)
        lines.extend("frame %s %s %d %d" % ((plist, f) + size) for f in frames)
    lines.append("atlas atlas.png atlas.txt %d" % ATLAS_SIZE)
    lines.extend("rect %s" % n for n in ATLAS_NAMES)
    lines.append("charmap num-hd.png %d %d %d" % (NUM_GLYPH + (len(NUM_CHARS),)))
    lines.extend("table %s" % t for t in STRING_TABLES)
    lines.extend("key %s" % k for k in STRING_KEYS)
    lines.append("levels %s %d" % (LEVELS, LEVEL_FIELDS))
    lines.extend("particle %s" % p for p in PARTICLES)
    lines.extend("sound %s" % s for s in SOUNDS)
    for line in lines:
        assert len(line.split()) == len(line.split(" ")), "no spaces in names: %r" % line
    return lines


def engine_text():
    head = ["# What tests/assets loads through the engine. Written by manifest.py",
            "# (python3 tools/assets/manifest.py --write) from its lists: edit those,",
            "# never this file."]
    return "\n".join(head + engine_lines()) + "\n"


def write_engine_list(path=ENGINE_LIST):
    text = engine_text()
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text:
                return False
    except OSError:
        pass
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write(text)
    return True


if __name__ == "__main__":
    if sys.argv[1:] == ["--write"]:
        changed = write_engine_list()
        print("%s %s" % ("wrote" if changed else "unchanged:", ENGINE_LIST))
    elif sys.argv[1:]:
        sys.exit("usage: manifest.py [--write]")
    else:
        sys.stdout.write(engine_text())
