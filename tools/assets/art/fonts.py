"""The faces the app draws its text with, and their licences, copied into
resources/fonts/ from the Debian packages that ship them (fonts-dejavu-core,
fonts-wqy-microhei): the app carries its fonts, so that its text looks the
same whatever fonts the machine has. The files are copied byte for byte.
"""
import os

from manifest import FONTS, FONT_LICENCES

# Where each shipped file comes from.
SOURCES = {
    "fonts/DejaVuSans.ttf": "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
    "fonts/DejaVuSans-Bold.ttf": "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
    "fonts/wqy-microhei.ttc": "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
}

# Each licence file: the package's copyright file, then the licence texts it
# refers to by name.
LICENCE_SOURCES = {
    "fonts/LICENSE-DejaVu.txt": ["/usr/share/doc/fonts-dejavu-core/copyright"],
    "fonts/LICENSE-WenQuanYi.txt": ["/usr/share/doc/fonts-wqy-microhei/copyright",
                                    "/usr/share/common-licenses/Apache-2.0"],
}


def _read(path):
    try:
        with open(path, "rb") as f:
            return f.read()
    except OSError as e:
        raise SystemExit("fonts: cannot read %s (%s): install fonts-dejavu-core and fonts-wqy-microhei"
                         % (path, e.strerror))


def generate(out):
    os.makedirs(out.path("fonts"), exist_ok=True)
    for name in FONTS:
        out.binary(name, _read(SOURCES[name]))
    for name in sorted(set(FONT_LICENCES.values())):
        parts = [_read(p) for p in LICENCE_SOURCES[name]]
        out.binary(name, b"\n\n".join(part.rstrip(b"\n") for part in parts) + b"\n")
