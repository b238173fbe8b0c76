#!/usr/bin/python3
"""Small colours and a night sky in the palette looks, from a looks sheet's renders.

    /usr/bin/python3 bench/tools/look_hues.py OUT.png

OUT.png is the sheet that build/bench/looks_sheet wrote for skimage's chelsea.png, astronaut.png and
rocket.jpg (with --sizes 300,1500 for the size columns); the photographs are read from
python3-skimage's data folder. Prints, look by look, the median hue in degrees of the cat's eyes, of
the astronaut's hair and of the night sky, at the photograph's size and at each size of the size
row; for the sky also the number of distinct colours and the largest step in luminance along a
column of it (x = 260 of 640, the top 300 rows), which shows the bands a palette breaks it into.
The regions are pixels of the photograph (bright and saturated enough to have a hue); a look is
scaled to the photograph's size to be read there.
"""
import os
import sys

import numpy as np
from PIL import Image

PHOTOS = "/usr/lib/python3/dist-packages/skimage/data"
LOOKS = ["Watercolour", "Crisp Watercolour", "Cutout", "Smooth Cutout", "Dabbed",
         "Cartoon", "Bold Cartoon", "Comic Print"]


def hsv(a):
    a = a.astype(np.float64) / 255.0
    r, g, b = a[..., 0], a[..., 1], a[..., 2]
    mx, mn = a[..., :3].max(-1), a[..., :3].min(-1)
    c = mx - mn
    h = np.zeros_like(mx)
    m = c > 1e-9
    rr = m & (mx == r)
    gg = m & (mx == g) & ~rr
    bb = m & ~rr & ~gg
    h[rr] = ((g - b)[rr] / c[rr]) % 6
    h[gg] = (b - r)[gg] / c[gg] + 2
    h[bb] = (r - g)[bb] / c[bb] + 4
    s = np.where(mx > 0, c / np.maximum(mx, 1e-9), 0)
    return h * 60, s, mx


def median_hue(h):
    # Unwrapped about the circular mean, so that reds either side of 0 count as one.
    a = np.deg2rad(h)
    mean = np.rad2deg(np.arctan2(np.sin(a).mean(), np.cos(a).mean()))
    return float((np.median((h - mean + 180) % 360) + mean - 180) % 360)


def over_white(path):
    im = Image.open(path).convert("RGBA")
    return Image.alpha_composite(Image.new("RGBA", im.size, (255, 255, 255, 255)), im).convert("RGB")


def region(name, photo):
    H, W = photo.shape[:2]
    _, s, v = hsv(photo)
    yy, xx = np.mgrid[0:H, 0:W]
    if name == "chelsea":
        eyes = (((xx - 172) ** 2 + (yy - 115) ** 2) < 30 ** 2) | (((xx - 318) ** 2 + (yy - 137) ** 2) < 22 ** 2)
        return "eyes", eyes & (v > 0.35) & (s > 0.25)
    if name == "astronaut":
        return "hair", (xx >= 160) & (xx <= 295) & (yy >= 20) & (yy <= 72) & (s > 0.2) & (v > 0.3)
    sky = (((xx >= 95) & (xx <= 170)) | ((xx >= 350) & (xx <= 425))) & (yy <= 250)
    return "sky", sky


def banding(img):
    x, rows = 260 * img.shape[1] // 640, 300 * img.shape[0] // 427
    column = img[:rows, x, :3].astype(np.float64)
    steps = np.abs(np.diff(column @ np.array([0.299, 0.587, 0.114])))
    return len(np.unique(column.astype(int), axis=0)), float(steps.max())


def main():
    if len(sys.argv) != 2:
        sys.exit(__doc__)
    stem = os.path.splitext(sys.argv[1])[0]
    for name, file in (("chelsea", "chelsea.png"), ("astronaut", "astronaut.png"), ("rocket", "rocket.jpg")):
        photo = np.asarray(Image.open(os.path.join(PHOTOS, file)).convert("RGB"))
        size = (photo.shape[1], photo.shape[0])
        what, mask = region(name, photo)
        line = f"{name} {what}: photograph {median_hue(hsv(photo)[0][mask]):.1f}"
        if name == "rocket":
            line += " (%d colours, step %.1f)" % banding(photo)
        print(line)
        for look in LOOKS:
            renders = [("full", f"{stem}-full/{name} {look}.png")]
            sizes = f"{stem}-sizes"
            if os.path.isdir(sizes):
                widths = sorted(int(f[len(f"{name} {look} "):-4]) for f in os.listdir(sizes)
                                if f.startswith(f"{name} {look} ") and f[len(f"{name} {look} "):-4].isdigit())
                renders += [(str(w), f"{sizes}/{name} {look} {w}.png") for w in widths]
            cells = []
            for tag, path in renders:
                if not os.path.exists(path):
                    continue
                img = over_white(path)
                cell = f"{tag} {median_hue(hsv(np.asarray(img.resize(size, Image.BILINEAR)))[0][mask]):6.1f}"
                if name == "rocket":
                    cell += " (%d colours, step %.1f)" % banding(np.asarray(img))
                cells.append(cell)
            if cells:
                print(f"  {look:18s} " + " | ".join(cells))


if __name__ == "__main__":
    main()
