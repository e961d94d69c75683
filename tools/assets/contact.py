"""A contact sheet of all art in resources/, for a quick look by eye."""
import os

from PIL import Image, ImageDraw, ImageFont

from common import FONT_SANS

CELL, LABEL, COLS = 128, 14, 16


def _checker(size):
    img = Image.new("RGBA", size, (205, 205, 205, 255))
    d = ImageDraw.Draw(img)
    for y in range(0, size[1], 8):
        for x in range(0, size[0], 8):
            if (x // 8 + y // 8) % 2:
                d.rectangle([x, y, x + 7, y + 7], fill=(235, 235, 235, 255))
    return img


def write(res_dir, sheet_path, previews):
    names = sorted(n for n in os.listdir(res_dir)
                   if n.lower().endswith((".png", ".jpg")) and n != "atlas.png")
    items = []
    for n in names:
        with Image.open(os.path.join(res_dir, n)) as im:
            items.append((n, im.convert("RGBA")))
    atlas = os.path.join(res_dir, "atlas.png")
    if os.path.exists(atlas):
        with Image.open(atlas) as im:
            box = im.getbbox() or (0, 0, 1, 1)
            items.append(("atlas.png (used part)", im.convert("RGBA").crop(box)))
    for n in sorted(previews):
        items.append((n, previews[n]))
    if not items:
        # Nothing drawn (a data-only run into an empty folder): no sheet.
        return False
    rows = (len(items) + COLS - 1) // COLS
    sheet = Image.new("RGBA", (COLS * CELL, rows * (CELL + LABEL)), (255, 255, 255, 255))
    font = ImageFont.truetype(FONT_SANS, 10)
    d = ImageDraw.Draw(sheet)
    bg = _checker((CELL - 4, CELL - 4))
    for i, (n, im) in enumerate(items):
        x, y = (i % COLS) * CELL, (i // COLS) * (CELL + LABEL)
        sheet.paste(bg, (x + 2, y + 2))
        th = im.copy()
        th.thumbnail((CELL - 8, CELL - 8), Image.LANCZOS)
        sheet.alpha_composite(th, (x + (CELL - th.width) // 2, y + (CELL - th.height) // 2))
        d.text((x + 3, y + CELL), n[:22], font=font, fill=(0, 0, 0, 255))
    os.makedirs(os.path.dirname(sheet_path), exist_ok=True)
    sheet.convert("RGB").save(sheet_path, "PNG", optimize=True)
    return True
