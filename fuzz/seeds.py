#!/usr/bin/env python3
"""Writes the seed corpora in fuzz/corpus/<target>/ from resources/ and from
small files made here. Run from anywhere; the image seeds other than PNG are
passed as files on the command line (see README.md)."""

import gzip
import io
import os
import plistlib
import re
import struct
import sys
import zipfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
RES = os.path.join(HERE, "..", "resources")
CORPUS = os.path.join(HERE, "corpus")


def put(target, name, data):
    folder = os.path.join(CORPUS, target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def resource(name):
    with open(os.path.join(RES, name), "rb") as f:
        return f.read()


# A small dictionary holding every kind of value.
SAMPLE = {
    "name": "Caf\u00e9 & co",
    "count": 5,
    "negative": -7,
    "yes": True,
    "half": 0.5,
    "blob": b"\x00\x01\x02",
    "frames": [{"x": 1, "tags": ["a"]}, "third", [["deep"]]],
    "nested": {"inner": "value"},
}
SHEETS = {
    "sheet-format0.plist": {"frames": {"f0": {"x": 1.0, "y": 2.0, "width": 3.0, "height": 2.0,
                                              "offsetX": 0.5, "offsetY": -1.0,
                                              "originalWidth": -40, "originalHeight": 30}}},
    "sheet-format2.plist": {"frames": {"f2": {"frame": "{{2,0},{4,2}}", "offset": "{0,0}",
                                              "sourceSize": "{4,2}", "rotated": True}},
                            "metadata": {"format": 2, "textureFileName": "sheet.png"}},
    "sheet-format3.plist": {"frames": {"f3": {"spriteSize": "{2,3}", "spriteOffset": "{-1,1}",
                                              "spriteSourceSize": "{8,8}", "textureRect": "{{1,1},{9,9}}",
                                              "textureRotated": False, "aliases": ["alias3"]}},
                            "metadata": {"format": 3}},
}
PLISTS = ["aalevels.plist", "nhanzo-ipadhd.plist", "rolePlist.plist", "particle-car-red-explode.plist"]


def plists():
    xml = {"sample.plist": plistlib.dumps(SAMPLE, fmt=plistlib.FMT_XML)}
    for name in PLISTS:
        xml[name] = resource(name)
    for name, data in xml.items():
        put("fuzz_plist_xml", name, data)
        put("fuzz_plist_binary", name.replace(".plist", ".bplist"),
            plistlib.dumps(plistlib.loads(data), fmt=plistlib.FMT_BINARY))
    # Markup the parser skips or reads specially: instructions, the document
    # type with an internal subset, comments, CDATA, quoted attributes.
    put("fuzz_plist_xml", "markup.plist",
        b'<?xml version="1.0" note="?>"?>\n<!DOCTYPE plist [ <!ENTITY x "]>"> ]>\n'
        b'<plist version="1.0"><!-- <array> --><dict a=">">'
        b'<key>k<!--c--></key><string>a<![CDATA[<b>]]>&amp;&#65;</string>'
        b'<key>e</key><array/><key>d</key><dict></dict x=">"></dict></plist>\n')
    put("fuzz_plist_xml", "root-keys-cut.plist", root_keys_cut(False))
    put("fuzz_plist_xml", "root-keys-cut-damaged.plist", root_keys_cut(True))
    # Values of entries the read for some keys cuts, nearly every place
    # between tags inside them: the place the damage check splices into.
    put("fuzz_plist_xml", "cut-values.plist",
        b'<plist><dict><key>alpha</key><true/><key>zulu</key><array><string>x</string><array><dict>'
        b'<key>k</key><integer>1</integer><!-- c --></dict><array/></array></array>'
        b'<key>mike</key><dict><key>a</key><array><data>AAEC</data><real>1.5</real></array></dict>'
        b'<key>beta</key><string>kept</string></dict></plist>\n')
    for name, sheet in SHEETS.items():
        put("fuzz_sprite_sheet", name, plistlib.dumps(sheet, fmt=plistlib.FMT_XML))
    put("fuzz_sprite_sheet", "nhanzo-ipadhd.plist", resource("nhanzo-ipadhd.plist"))
    put("fuzz_plist_binary", "shared-strings.bplist", shared_strings())


def root_keys_cut(damaged):
    """A dictionary whose keys a read for some of them cuts (those from 'm'
    on) or keeps, spelled in the ways the parser reads keys (comments, CDATA,
    references, line ends, attributes, whitespace alone; text on both sides
    of a comment, kept where the text after it alone would be cut), the cut
    ones over values nested deep, holding inner keys and markup; when
    damaged, one of them not well-formed."""
    deep = b"<array>" * 90 + b"<true/>" + b"</array>" * 90
    return (b'<?xml version="1.0" encoding="UTF-8"?>\n<!DOCTYPE plist>\n<plist version="1.0">\n<dict>\n'
            b"\t<key>alpha</key>\n\t<integer>1</integer>\n"
            b"\t<key>zulu</key>\n\t" + deep + b"\n"
            b"\t<key>b<!-- </key> -->eta</key><string>kept</string>\n"
            b"\t<key>a<!--x-->zz</key><integer>2</integer>\n"
            b"\t<key><![CDATA[x]]>ray</key><dict><key>alpha</key><array><string>a</string></array></dict>\n"
            b"\t<key>&#109;ike</key>\r\n<string>a &amp; b<![CDATA[</dict>]]></string>\n"
            b"\t<key id=\"a>b\">c\r\nd</key><!-- between --><false/>\n"
            b"\t<key> </key><dict/>\n"
            b"\t<key/><data>AAEC</data>\n"
            b"\t<key>yankee</key></true/>\n"
            + (b"\t<key>oscar</key><array><string>a</strin></array>\n" if damaged else b"")
            + b"</dict>\n</plist>\n")


def binary_plist(objects, offset_format, ref_size):
    """The encoded objects in order, the first one the top, then their
    offset table (each offset packed as offset_format) and the trailer."""
    data, offsets = b"bplist00", []
    for body in objects:
        offsets.append(len(data))
        data += body
    table = len(data)
    data += b"".join(struct.pack(offset_format, offset) for offset in offsets)
    trailer_sizes = bytes([struct.calcsize(offset_format), ref_size])
    return data + bytes(6) + trailer_sizes + struct.pack(">QQQ", len(objects), 0, table)


def shared_strings(levels=3, refs=150, length=1000):
    """A binary property list of `levels` arrays, each holding `refs`
    references to the next one, the last ones to one string of `length`
    bytes: a few kilobytes whose tree, copied out, would hold gigabytes."""
    objects = []
    for level in range(levels):
        objects.append(b"\xaf\x12" + struct.pack(">I", refs) + struct.pack(">I", level + 1) * refs)
    objects.append(b"\x5f\x12" + struct.pack(">I", length) + b"x" * length)
    return binary_plist(objects, ">I", 4)


def store_with_shared_string(levels=3, refs=38, length=1000, score=4242):
    """A preferences store in binary form holding "score" and "big", a
    chain of `levels` arrays of `refs` references ending at one string of
    `length` bytes: 1.3 KB read within the parser's bound, but 56 MB
    written out, past what any preferences file may take."""
    objects = [b"\xd2\x01\x02\x03\x04", b"\x55score", b"\x53big", b"\x11" + struct.pack(">H", score)]
    for level in range(levels):
        objects.append(b"\xaf\x10" + bytes([refs]) + bytes([5 + level]) * refs)
    objects.append(b"\x5f\x11" + struct.pack(">H", length) + b"x" * length)
    return binary_plist(objects, ">H", 1)


def preferences():
    store = {"level": 3, "sound": True, "score": "12", "name": "kelmor"}
    put("fuzz_preferences", "store.plist", b"\x00" + plistlib.dumps(store, fmt=plistlib.FMT_XML))
    put("fuzz_preferences", "store.bplist", b"\x00" + plistlib.dumps(store, fmt=plistlib.FMT_BINARY))
    put("fuzz_preferences", "legacy.xml",
        b"\x01<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<userDefaultRoot><level>3</level>"
        b"<sound>true</sound><score>12</score><score>4</score></userDefaultRoot>\n")
    put("fuzz_preferences", "store-shared-strings.bplist", b"\x00" + shared_strings())
    put("fuzz_preferences", "store-written-past-the-bound.bplist", b"\x00" + store_with_shared_string())
    # Past the small bound the third choice reads with (4 KiB): scanned for
    # the app's keys ("score", "level"), the last one named kept.
    past = {"k%04d" % n: n for n in range(300)}
    past.update({"score": 12, "level": 3})
    put("fuzz_preferences", "store-past-the-small-bound.plist", b"\x02" + plistlib.dumps(past, fmt=plistlib.FMT_XML))
    put("fuzz_preferences", "store-past-the-small-bound.bplist",
        b"\x02" + plistlib.dumps(past, fmt=plistlib.FMT_BINARY))
    # Refused whole within the small bound (another value nested past the
    # parser's depth, another one not well-formed): read again for the app's
    # keys, the others cut.
    deep = b"<array>" * 150 + b"<true/>" + b"</array>" * 150
    put("fuzz_preferences", "store-other-value-nested-deep.plist",
        b'\x02<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n\t<key>other</key>' + deep +
        b"\n\t<key>score</key><integer>12</integer>\n\t<key>name</key><string>a</strin>\n"
        b"\t<key>lev<!-- c -->el</key><integer>3</integer>\n</dict>\n</plist>\n")


def store_with(value_object, key=b"deep", extra=()):
    """A binary store of the score (1235) and one value beside it: its
    object given whole, the objects it refers to (from index 5) after it."""
    objects = [b"\xd2\x01\x02\x03\x04", b"\x5a" + b"vorkeshkey", bytes([0x50 | len(key)]) + key,
               b"\x11" + struct.pack(">H", 1235), value_object] + list(extra)
    return binary_plist(objects, ">H", 1)


def nested_arrays(levels):
    """`levels` arrays under a store's root, each holding the next."""
    chain = [bytes([0xA1, 5 + n]) for n in range(levels - 1)] + [b"\xa0"]
    return store_with(chain[0], extra=chain[1:])


def date_store(seconds):
    return store_with(b"\x33" + struct.pack(">d", seconds), b"when")


def store_round_trip():
    # What libplist's binary reader reads and the XML form carries only in
    # part: nesting past tinyxml2's depth, dates outside years 0 to 9999,
    # NaN or with a fraction, texts tinyxml2 reads otherwise (line ends,
    # whitespace alone) as values and keys.
    put("fuzz_store_round_trip", "deep-arrays.bplist", b"\x00" + nested_arrays(98))
    put("fuzz_store_round_trip", "deep-arrays-within.bplist", b"\x00" + nested_arrays(97))
    for name, seconds in (("far", 1e12), ("negative-year", -1e12), ("nan", float("nan")), ("fraction", 10.5),
                          ("year-zero", -63113904000.0 - 366 * 86400)):
        put("fuzz_store_round_trip", "date-%s.bplist" % name, b"\x00" + date_store(seconds))
    texts = {"\r": "a\r\nb", "  ": " ", "\n": "\t\n", "x": "  x  ", "vorkeshkey": 1235, "blob": b"\x00\x01",
             "list": [1.5, -7, True, "\v\f"]}
    put("fuzz_store_round_trip", "texts.bplist", b"\x00" + plistlib.dumps(texts, fmt=plistlib.FMT_BINARY))
    put("fuzz_store_round_trip", "texts.plist",
        b"\x00<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
        b"<key>&#13;</key><string>a&#13;&#10;b</string><key>&#32;&#32;</key><string>&#32;</string>"
        b"<key>&#10;</key><string>&#9;&#10;</string><key>vorkeshkey</key><integer>1235</integer>"
        b"<key>when</key><date>0001-01-01T00:00:00Z</date></dict></plist>\n")
    put("fuzz_store_round_trip", "sample.bplist", b"\x01" + plistlib.dumps(SAMPLE, fmt=plistlib.FMT_BINARY))
    past = {"k%04d" % n: n for n in range(300)}
    past.update({"score": 12, "level": 3})
    put("fuzz_store_round_trip", "past-the-small-bound.bplist",
        b"\x02" + plistlib.dumps(past, fmt=plistlib.FMT_BINARY))


def compression():
    text = resource("atlas.txt")[:600]
    put("fuzz_compression", "zlib", b"\x00" + zlib.compress(text))
    put("fuzz_compression", "gzip-memory", b"\x00" + gzip.compress(text, mtime=0))
    put("fuzz_compression", "zlib-hint", b"\x01" + zlib.compress(text))
    put("fuzz_compression", "gzip-file", b"\x02" + gzip.compress(text, mtime=0))
    body = zlib.compress(text)
    put("fuzz_compression", "ccz-file",
        b"\x03CCZ!" + struct.pack(">HHII", 0, 2, 0, len(text)) + body)
    # The same readers under a bound of 16 x 20 = 320 bytes, which the
    # 600-byte text passes.
    put("fuzz_compression", "zlib-bounded", b"\x04\x14" + zlib.compress(text))
    put("fuzz_compression", "zlib-hint-bounded", b"\x05\x14" + gzip.compress(text, mtime=0))
    put("fuzz_compression", "gzip-file-bounded", b"\x06\x14" + gzip.compress(text, mtime=0))
    put("fuzz_compression", "ccz-file-bounded",
        b"\x07\x14CCZ!" + struct.pack(">HHII", 0, 2, 0, len(text)) + body)


def zips():
    for method, name in ((zipfile.ZIP_STORED, "stored.zip"), (zipfile.ZIP_DEFLATED, "deflated.zip")):
        out = io.BytesIO()
        with zipfile.ZipFile(out, "w", method) as z:
            # A fixed date keeps the seeds the same from run to run.
            z.writestr(zipfile.ZipInfo("a.txt", (2020, 1, 1, 0, 0, 0)), "hello from a zip member\n", method)
            z.writestr(zipfile.ZipInfo("dir/b.bin", (2020, 1, 1, 0, 0, 0)), bytes(range(64)), method)
        put("fuzz_zip_member", name, out.getvalue())


def pvr():
    pixels = bytes((i * 7 + 1) & 0xFF for i in range(4 * 4 * 4))
    # Version 2: header length, height, width, mipmaps, flags (format), data
    # length, bpp, masks, tag "PVR!", surfaces.
    v2 = struct.pack("<IIIIIIIIIII4sI", 52, 4, 4, 0, 0x12, len(pixels), 32,
                     0xFF, 0xFF00, 0xFF0000, 0xFF000000, b"PVR!", 1) + pixels
    put("fuzz_pvr", "v2-rgba8888.pvr", b"\x07" + v2)
    # Version 3: RGBA 8888, one level, no metadata; and with two levels.
    def v3(mipmaps, payload, fmt=0x0808080861626772, meta=b""):
        return struct.pack("<IIQIIIIIIII", 0x03525650, 0, fmt, 0, 0, 4, 4, 1, 1, 1, mipmaps) + \
            struct.pack("<I", len(meta)) + meta + payload
    put("fuzz_pvr", "v3-rgba8888.pvr", b"\x07" + v3(1, pixels))
    put("fuzz_pvr", "v3-mipmaps.pvr", b"\x07" + v3(3, pixels + pixels[:16] + pixels[:4]))
    # PVRTC 4 bpp RGBA (format 3), 8x8: 32 bytes.
    put("fuzz_pvr", "v3-pvrtc.pvr", b"\x07" + struct.pack("<IIQIIIIIIIII", 0x03525650, 0, 3, 0, 0, 8, 8,
                                                          1, 1, 1, 1, 0) + bytes(32))


def progressive_grey_jpeg(side, scans, refinements_only):
    """A grey progressive JPEG of side x side pixels, all coefficients zero:
    the DC scan and one scan per AC coefficient (refined at the end as far
    as `scans` asks), or refinement scans only (damaged: nothing came before
    them)."""
    def segment(marker, body):
        return bytes([0xFF, marker]) + struct.pack(">H", len(body) + 2) + body

    out = b"\xff\xd8" + segment(0xDB, bytes(1) + bytes([1] * 64))
    out += segment(0xC2, struct.pack(">BHHB", 8, side, side, 1) + bytes([1, 0x11, 0]))
    one_code = bytes([1] + [0] * 15)
    out += segment(0xC4, b"\x00" + one_code + b"\x00")  # DC: difference 0
    out += segment(0xC4, b"\x10" + one_code + b"\xe0")  # AC: end-of-band run of 2^14 and more
    if refinements_only:
        script = [(1, 63, 1, 0)] * scans
    else:
        script = [(0, 0, 0, 0)] + [(k, k, 0, 1) for k in range(1, 64)]
        script += [(k, k, 1, 0) for k in range(1, 64)]
        script = script[:scans]
    blocks = ((side + 7) // 8) ** 2
    for ss, se, ah, al in script:
        out += segment(0xDA, bytes([1, 1, 0, ss, se, (ah << 4) | al]))
        # DC: one 0 bit per block, padded with ones; AC: the run code "0"
        # and 14 one bits (0xFF stuffed).
        out += bytes([0x0F]) * ((blocks + 7) // 8) if ss == 0 else b"\x7f\xff\x00"
    return out + b"\xff\xd9"


def images(extra):
    # Past the scan limit: a valid script of 65 scans, and a damaged one.
    put("fuzz_image", "progressive-65-scans.jpg", b"\x00" + progressive_grey_jpeg(16, 65, False))
    put("fuzz_image", "refinements-only.jpg", b"\x00" + progressive_grey_jpeg(16, 40, True))
    for name in ("white.png", "blackpoint.png", "xian.png"):
        put("fuzz_image", name, b"\x00" + resource(name))
    for path in extra:
        name = os.path.basename(path)
        with open(path, "rb") as f:
            data = f.read()
        put("fuzz_image", name, b"\x00" + data)
    put("fuzz_image", "raw-2x2", b"\x01\x02\x02" + bytes(range(16)))


def nested_armatures():
    # Armatures that show armatures past the nesting bounds: a chain two
    # levels deeper than the depth bound (16) and a fan of four displays a
    # level that passes the bound on armatures made (256) at its fifth
    # level. XML for the XML armature target, JSON (choice byte 1) for the
    # render component, which makes the file's first armature.
    def armatures(prefix, count, fan_out):
        for i in range(count):
            shows = [prefix + str(i + 1)] * fan_out if i + 1 < count else []
            yield prefix + str(i), shows

    def xml(prefix, count, fan_out):
        arms = "".join('<armature name="%s"><b name="b">%s</b></armature>' %
                       (name, "".join('<d name="%s" isArmature="1"/>' % s for s in shows))
                       for name, shows in armatures(prefix, count, fan_out))
        anims = "".join('<animation name="%s"/>' % name for name, _ in armatures(prefix, count, fan_out))
        return ('<skeleton version="2.0"><armatures>%s</armatures><animations>%s</animations></skeleton>' %
                (arms, anims)).encode()

    def json_text(prefix, count, fan_out):
        arms = ",".join('{"name":"%s","bone_data":[{"name":"b","display_data":[%s]}]}' %
                        (name, ",".join('{"name":"%s","displayType":1}' % s for s in shows))
                        for name, shows in armatures(prefix, count, fan_out))
        anims = ",".join('{"name":"%s","mov_data":[]}' % name for name, _ in armatures(prefix, count, fan_out))
        return ('{"armature_data":[%s],"animation_data":[%s]}' % (arms, anims)).encode()

    for name, count, fan_out in (("nest-chain", 18, 1), ("nest-fan", 6, 4)):
        put("fuzz_armature_xml", name + ".xml", xml("c", count, fan_out))
        put("fuzz_com_render", name + ".json", b"\x01" + json_text("c", count, fan_out))

    # One bone listing more particle displays than one armature may make
    # (the file they name is not there: each is tried, up to the bound).
    particles = ",".join('{"displayType":2,"plist":"fx%d.plist"}' % (i % 3) for i in range(80))
    put("fuzz_com_render", "particle-displays.json",
        b"\x01" + ('{"armature_data":[{"name":"p","bone_data":[{"name":"b","display_data":[%s]}]}],'
                    '"animation_data":[{"name":"p","mov_data":[]}]}' % particles).encode())


def small_readers():
    # Accelerometer datagrams: a sample, extra fields, an infinite value, a
    # NUL byte inside.
    put("fuzz_accel_datagram", "sample", b"accel,12.5,0.1,-0.2,0.98")
    put("fuzz_accel_datagram", "extra-fields", b"a,1,2,3,4,5,6")
    put("fuzz_accel_datagram", "infinite", b"a,1,1e400,0,0")
    put("fuzz_accel_datagram", "nul", b"a,1,2\x00,3,4")
    # ETC1 files: 8x4 blocks for a 6x3 picture, whole and cut short.
    header = b"PKM 10" + struct.pack(">HHHHH", 0, 8, 4, 6, 3)
    put("fuzz_pkm", "small.pkm", header + bytes(range(16)))
    put("fuzz_pkm", "short.pkm", header + bytes(8))
    # The app's atlas list and level list.
    put("fuzz_game_data", "atlas", b"\x00" + resource("atlas.txt"))
    put("fuzz_game_data", "levels", b"\x01" + resource("aalevels.plist"))
    # Bitmap fonts: the bundle's and a small one whose page is the
    # label target's "page.png".
    small_font = (
        b'info face="Fuzz" size=8 bold=0 italic=0 charset="" unicode=1 stretchH=100 smooth=1 aa=1 '
        b'padding=0,0,0,0 spacing=1,1\n'
        b"common lineHeight=8 base=6 scaleW=16 scaleH=16 pages=1 packed=0\n"
        b'page id=0 file="page.png"\n'
        b"chars count=5\n"
        b"char id=65 x=0 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=0\n"
        b"char id=86 x=4 y=0 width=4 height=8 xoffset=-1 yoffset=0 xadvance=4 page=0 chnl=0\n"
        b"char id=98 x=8 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=5 page=0 chnl=0\n"
        b"char id=32 x=0 y=8 width=0 height=0 xoffset=0 yoffset=0 xadvance=3 page=0 chnl=0\n"
        b"char id=19990 x=12 y=0 width=4 height=8 xoffset=0 yoffset=0 xadvance=8 page=0 chnl=0\n"
        b"kernings count=1\n"
        b"kerning first=65 second=86 amount=-2\n")
    put("fuzz_bmfont_label", "small.fnt", small_font)
    put("fuzz_fnt", "small.fnt", small_font)
    put("fuzz_fnt", "stagelabel.fnt", resource("stagelabel.fnt"))
    # Armature XML: the armature target's XML seeds.
    for name in ("hero.xml", "parent.xml"):
        with open(os.path.join(CORPUS, "fuzz_armature", name), "rb") as f:
            put("fuzz_armature_xml", name, f.read())
    nested_armatures()
    # Sound files: a short WAV made here and a short MP3 of the bundle.
    pcm = bytes(64)
    wav = b"RIFF" + struct.pack("<I", 36 + len(pcm)) + b"WAVEfmt " + \
        struct.pack("<IHHIIHH", 16, 1, 1, 8000, 16000, 2, 16) + b"data" + struct.pack("<I", len(pcm)) + pcm
    put("fuzz_audio", "short.wav", wav)
    put("fuzz_audio", "tap_1.mp3", resource("tap_1.mp3"))


# The numbers an attacker tries first in any field: one off each end of
# the int range and of its unsigned twin, a float past every float, NaN and
# infinity, and a ten-digit integer. Every text seed named below gets one
# copy per number with every number it holds replaced by it, so that
# random mutation starts from a file where each field already holds one
# (a single -1 easing or an opacity of 2147483647 once hid in plain seeds
# through 75 M executions). fuzz/numbers.dict carries the same numbers, as
# text and as binary fields, for every target.
ATTACKER_NUMBERS = [("minus-one", "-1"), ("zero", "0"), ("int-max", "2147483647"),
                    ("int-min", "-2147483648"), ("two-to-the-31", "2147483648"), ("huge", "1e40"),
                    ("nan", "NaN"), ("inf", "inf"), ("ten-digits", "9876543210")]
NUMBER = rb"-?\d+(?:\.\d+)?(?:[eE][-+]?\d+)?"
# Where a number stands in each kind of text: JSON values; XML attribute
# values and element texts (after any declaration) and "{x,y}" strings;
# "key=value" fields; comma- or space-separated fields.
NUMBER_PLACES = {
    "json": [rb"(?<=[:\[,])(\s*)(" + NUMBER + rb")"],
    "xml": [rb'(=")(' + NUMBER + rb')(?=")', rb"(>\s*)(" + NUMBER + rb")(?=\s*<)",
            rb"([{,]\s*)(" + NUMBER + rb")(?=\s*[},])"],
    "fields": [rb"(=)(" + NUMBER + rb")(?=[\s,])"],
    "separated": [rb"([, ])(" + NUMBER + rb")(?=[\s,]|$)"],
}
# target, seed, kind of text (JSON has no NaN or infinity: those copies
# would only be refused whole).
NUMBER_SEEDS = [
    ("fuzz_armature", "hero.json", "json"), ("fuzz_armature", "hero.xml", "xml"),
    ("fuzz_armature_xml", "hero.xml", "xml"), ("fuzz_com_render", "hero.json", "json"),
    ("fuzz_component", "attribute.json", "json"), ("fuzz_layout", "layout.json", "json"),
    ("fuzz_face_reply", "two-faces.json", "json"), ("fuzz_remote_config", "full.json", "json"),
    ("fuzz_tmx", "ortho-base64.tmx", "xml"), ("fuzz_particles", "radius.plist", "xml"),
    ("fuzz_sprite_sheet", "sheet-format2.plist", "xml"), ("fuzz_plist_xml", "sample.plist", "xml"),
    ("fuzz_preferences", "store.plist", "xml"), ("fuzz_preferences", "legacy.xml", "xml"),
    ("fuzz_sax", "elements.xml", "xml"), ("fuzz_fnt", "small.fnt", "fields"),
    ("fuzz_bmfont_label", "small.fnt", "fields"), ("fuzz_game_data", "atlas", "separated"),
    ("fuzz_game_data", "levels", "xml"), ("fuzz_accel_datagram", "sample", "separated"),
]


def with_every_number(data, kind, number):
    """The text with every number of it replaced, and how many there were."""
    head, count = b"", 0
    if kind == "xml" and data.find(b"?>") >= 0:
        cut = data.find(b"?>") + 2
        head, data = data[:cut], data[cut:]
    for place in NUMBER_PLACES[kind]:
        data, n = re.subn(place, lambda m: m.group(1) + number.encode(), data)
        count += n
    return head + data, count


def attacker_numbers():
    for target, seed, kind in NUMBER_SEEDS:
        with open(os.path.join(CORPUS, target, seed), "rb") as f:
            data = f.read()
        stem, ext = os.path.splitext(seed)
        for tag, number in ATTACKER_NUMBERS:
            if kind == "json" and number in ("NaN", "inf"):
                continue
            changed, count = with_every_number(data, kind, number)
            if count == 0:
                sys.exit("no number in %s/%s" % (target, seed))
            put(target, "%s-%s%s" % (stem, tag, ext), changed)


def xml_tags():
    """fuzz_xml_tags reads its input as the choices of its tag generator
    (fuzz_xml_tags.cpp), not as XML: a byte below 160 puts what belongs at a
    place, and an input that runs out leaves every later place so."""
    regular = 0

    def spaces(n):
        return bytes([n]) + bytes(n)

    def value(places):
        return bytes([len(places)]) + b"".join(places)

    def attribute(quote=0, places=(b"\x00",)):
        return (bytes([regular]) + spaces(0) + bytes([0, regular]) + spaces(0) + bytes([regular]) + spaces(0) +
                bytes([quote, regular]) + value(places) + bytes([regular]))

    # flags: 1 end tag, 2 spaces after '<', 4 after '/', 8 the end tag names
    # the element open, 16 fifteen attributes become forty, 32 "/>".
    def tag(flags, name=0, attributes=()):
        out = bytes([0, flags])
        if flags & 2:
            out += spaces(1)
        out += bytes([name])
        if flags & 1:
            out += bytes([regular]) + (spaces(1) if flags & 4 else b"")
        out += bytes([regular, len(attributes)]) + b"".join(attributes) + spaces(0)
        if flags & 32:
            out += bytes([regular])
        return out + bytes([regular])

    def other(kind):
        return bytes([5, kind, regular, 2, regular, regular, regular])

    close = b"\x01"
    two = (attribute(), attribute(1))
    greater = b"\xc0\x00"  # a '>' in a value
    put("fuzz_xml_tags", "end-tag-attributes", close + tag(0, 0, two) + tag(1 | 8, 0, two + (attribute(),)))
    put("fuzz_xml_tags", "end-tag-kept-empty", close + tag(0) + tag(1 | 32, 1, two) + tag(1 | 32, 2))
    put("fuzz_xml_tags", "quoted-greater-than",
        close + tag(0) + tag(1 | 8, 0, (attribute(0, (greater,)), attribute(1, (greater, greater)))))
    put("fuzz_xml_tags", "spaces", close + tag(2) + tag(1 | 2 | 4 | 8, 0, two) + tag(2 | 32, 3))
    put("fuzz_xml_tags", "forty-attributes", close + tag(0) + tag(1 | 8 | 16, 0, (attribute(),) * 15))
    put("fuzz_xml_tags", "nested", close + tag(0, 2) + tag(0, 3, two) + tag(32, 4) + tag(1 | 8) + other(0) +
        other(1) + other(2) + other(3) + tag(1 | 8, 0, two))
    put("fuzz_xml_tags", "left-open", b"\x00" + tag(0) + tag(0, 1, two))


# The oracle target's seeds: the XML target's lists, and lists holding each
# shape of value the library's XML reader reads and the engine drops alone,
# beside values both read.
ODD_VALUES = [b"<integer>1.5</integer>", b"<integer>1e3</integer>", b"<integer>12abc</integer>",
              b"<integer>-</integer>", b"<integer>99999999999999999999</integer>", b"<real>1,5</real>",
              b"<real>1.5f</real>", b"<date>2014-05-01T10:00:00+02:00</date>", b"<date>2014-05-01</date>",
              b"<date>2014-05-01 10:00:00Z</date>", b"<date>2014-05-01t10:00:00z</date>", b"<date></date>",
              b"<data>AAE</data>", b"<true>x</true>", b"<key>k</key>", b"<string>a&#0;b</string>"]


def oracle_plists():
    folder = os.path.join(CORPUS, "fuzz_plist_xml")
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            put("fuzz_plist_xml_oracle", name, f.read())
    body = b"".join(b"<key>k%d</key>%s" % (n, odd) for n, odd in enumerate(ODD_VALUES[:-2]))
    put("fuzz_plist_xml_oracle", "odd-values.plist",
        b'<?xml version="1.0" encoding="UTF-8"?>\n<plist version="1.0">\n<dict>\n<key>score</key>'
        b"<integer>1235</integer>\n" + body + b"<key>list</key><array><string>kept</string>" +
        b"".join(ODD_VALUES[:-1]) + b"<real> 0.5 </real><integer> 0x1f </integer></array>\n<key>last</key>"
        b"</dict>\n</plist>\n")
    put("fuzz_plist_xml_oracle", "trailing-zeros.plist",
        b"<plist><dict><key>score</key><integer>1235</integer></dict></plist>\n" + b"\0" * 64)
    # Text the two read alike once tinyxml2's rules for raw text are kept to
    # raw text: runs split by comments and CDATA (a key beginning with one),
    # whitespace and carriage returns written as references (as the
    # engine's writer writes them), line ends in runs and in CDATA; and
    # scalars holding references or markup, which the library reads raw.
    # Each list holds CDATA with a reference in it, which the engine reads
    # as written.
    head = b'<?xml version="1.0" encoding="UTF-8"?>\n'
    put("fuzz_plist_xml_oracle", "text-split-by-markup.plist",
        head + b"<plist version=\"1.0\">\n<dict>\n"
        b"<key><![CDATA[a&amp;b]]></key><string><!-- c --> <![CDATA[&#65;]]> x <!-- d -->&#32;</string>\n"
        b"<key>c<!---->r</key><string>&#13;</string>\n<key>tab and space</key><string>&#x9;&#x20;</string>\n"
        b"<key>line ends</key><string>a\r\nb\n\rc\rd<![CDATA[e\r\nf]]>&#13;&#10;</string>\n"
        b"<key>blank</key><string> \t\r\n\f </string><key>\r\n</key><string><!----> <!---->\t</string>\n"
        b"<key>data</key><data>&#81;UJD</data><key>data split</key><data>QU<!---->JD</data>\n"
        b"<key>data in CDATA</key><data><![CDATA[QU]]>JD</data>\n"
        b"<key>integer</key><integer>&#53;</integer><key>real</key><real>&#49;.5</real>\n"
        b"<key>date</key><date>&#50;014-05-01T10:00:00Z</date>\n"
        b"<key>long date</key><date>2014-05-01T10:00:00.123456789012345678901234567890Z</date>\n"
        b"<key>true</key><true><!-- t -->&#32;</true><key>kept</key><integer>7</integer>\n"
        b"</dict>\n</plist>\n")
    put("fuzz_plist_xml_oracle", "stray-ampersands.plist",
        head + b"<plist version=\"1.0\">\n<dict>\n<key>a&amp6#&;5;</key><string>v</string>\n"
        b"<key>b</key><string>a\r\nb&zz</string><key>c</key><array><string>&#X41;</string><integer>2</integer>"
        b"</array>\n<key>d</key><string><![CDATA[&lt;&#65;]]></string>\n</dict>\n</plist>\n")
    put("fuzz_plist_xml_oracle", "document-type-with-a-subset.plist",
        head + b'<!DOCTYPE plist [ <!ENTITY x "]>"> <!-- ]> --> ]>\n<plist version="1.0">\n<dict>\n'
        b"<key>k</key><string><![CDATA[&amp;]]></string>\n<key>n</key><integer>3</integer>\n"
        b"</dict>\n</plist>\n")


plists()
oracle_plists()
preferences()
store_round_trip()
compression()
zips()
pvr()
images(sys.argv[1:])
small_readers()
xml_tags()
attacker_numbers()
