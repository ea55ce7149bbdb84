#!/usr/bin/python3
"""Draws the launcher's placeholder artwork into this folder.

The real artwork has not been supplied yet, so these pictures stand in for it:
the twelve 200 x 40 button faces (four words, three states each), the 300 x 230
title picture and the 48 x 48 program icon. Each picture is drawn a second time
at twice the size for screens at 200 %, as <name>_2x.bmp, the toolkit's naming
for pictures at scale 2: the same drawing with every length doubled, not an
enlarged copy. For the Windows program each is drawn again at 125, 150 and
175 %, as <name>_<per cent>.bmp, every length rounded half up as Windows lays
out the window (230 at 125 % is 288); at 200 % it carries the _2x pictures. They follow the art brief closely
enough that the screen looks right and the brightness of every face matches the
brief's figures; tests/artwork_test.cpp holds them to it. It writes the
pictures that pictures.txt lists, the list the build takes them from, and
stops if that names one it cannot draw.

Needs Debian's python3-pil and fonts-comic-neue. The output is committed, so the
build never runs this; run it again only to change the artwork:

    /usr/bin/python3 resources/make_artwork.py
"""

import math
import os
import random
import struct

from PIL import Image, ImageChops, ImageDraw, ImageFilter, ImageFont

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf"

FACE_W, FACE_H = 200, 40
TITLE_W, TITLE_H = 300, 230
ICON_SIZE = 48

# Mean luma the brief gives for each face, states 1 to 3.
FACES = [
    ("play", "Play", (47.4, 56.4, 56.1)),
    ("manual", "User Guide", (67.9, 85.7, 85.7)),
    ("setup", "Setup", (52.5, 63.5, 63.3)),
    ("quit", "Quit", (48.1, 57.2, 57.3)),
]
TITLE_LUMA = 28.3

FRAME_GREEN = (0, 255, 0)
TITLE_FRAME = (16, 16, 16)
# Windows makes this colour transparent in bitmaps it loads from resources.
MASK_GREY = (192, 192, 192)

SS = 4  # supersampling factor for smooth letter edges

# The scales of the Windows program's pictures besides 100 %, in per cent.
WINDOWS_SCALES = (125, 150, 175, 200)


def px(length, s):
    """A length of the picture at 100 % in pixels at scale s, rounded half up
    as Windows rounds its layout (MulDiv): 230 at 125 % is 288."""
    return math.floor(length * s + 0.5)


def luma(img):
    px = img.getdata()
    return sum(0.299 * r + 0.587 * g + 0.114 * b for r, g, b in px) / len(px)


# ---------------------------------------------------------------------------
# Marbled texture shared by all twelve faces
# ---------------------------------------------------------------------------

def value_noise(w, h, cell, rng):
    gw, gh = w // cell + 2, h // cell + 2
    grid = [[rng.random() for _ in range(gw)] for _ in range(gh)]

    def smooth(t):
        return t * t * (3 - 2 * t)

    def at(x, y):
        gx, gy = x / cell, y / cell
        ix, iy = int(gx), int(gy)
        fx, fy = smooth(gx - ix), smooth(gy - iy)
        a = grid[iy][ix] + (grid[iy][ix + 1] - grid[iy][ix]) * fx
        b = grid[iy + 1][ix] + (grid[iy + 1][ix + 1] - grid[iy + 1][ix]) * fx
        return a + (b - a) * fy

    return at


def marble_texture(s):
    """The texture at scale s: the same noise, sampled s times as densely."""
    rng = random.Random(1729)
    octaves = [(value_noise(FACE_W, FACE_H, c, rng), a) for c, a in ((24, 1.0), (12, 0.5), (6, 0.25), (3, 0.125))]
    img = Image.new("RGB", (px(FACE_W, s), px(FACE_H, s)))
    pixels = img.load()
    for py in range(img.height):
        for px_ in range(img.width):
            x, y = px_ / s, py / s
            turb = sum(n(x, y) * a for n, a in octaves)
            vein = abs(math.sin(x * 0.045 + y * 0.09 + turb * 6.0))
            smoke = octaves[0][0](x * 0.7 + 40, y * 0.7)
            t = (1.0 - vein) ** 3 * 0.8 + smoke * 0.45
            pixels[px_, py] = (round(2 + 22 * t * t), round(14 + 90 * t), round(0.4 + 3 * t * t))
    return img


def add_frame(img, colour, s):
    """A line one pixel wide at scale 1, s pixels (rounded) at scale s."""
    d = ImageDraw.Draw(img)
    d.rectangle((0, 0, img.width - 1, img.height - 1), outline=colour, width=px(1, s))


# ---------------------------------------------------------------------------
# Words on the faces
# ---------------------------------------------------------------------------

FONT_PX = 30
WIDEST = ("User Guide", 192)  # the brief's letters are wider than the font's: this word spans 4..195


def word_masks(text, stretch, s):
    """Fill and outline coverage of a word at scale s, cropped to its ink."""
    font = ImageFont.truetype(FONT, round(FONT_PX * SS * s))
    pad = round(4 * SS * s)
    box = font.getbbox(text, stroke_width=round(2 * SS * s))
    size = (box[2] - box[0] + 2 * pad, box[3] - box[1] + 2 * pad)
    origin = (pad - box[0], pad - box[1])
    outer = Image.new("L", size)
    inner = Image.new("L", size)
    ImageDraw.Draw(outer).text(origin, text, font=font, fill=255, stroke_width=round(1.2 * SS * s), stroke_fill=255)
    ImageDraw.Draw(inner).text(origin, text, font=font, fill=255, stroke_width=round(0.4 * SS * s), stroke_fill=255)
    ink = outer.getbbox()
    if stretch is None:
        stretch = WIDEST[1] * s * SS / (ink[2] - ink[0])
    w = round((ink[2] - ink[0]) * stretch / SS)
    h = round((ink[3] - ink[1]) / SS)
    outer = outer.crop(ink).resize((w, h), Image.LANCZOS)
    inner = inner.crop(ink).resize((w, h), Image.LANCZOS)
    return inner, outer, stretch


def word_layer(text, stretch, fill_top, fill_bottom, s):
    """The word as an RGBA picture: green fill with a light top, white outline."""
    inner, outer, _ = word_masks(text, stretch, s)
    w, h = inner.size
    colour = Image.new("RGB", (w, h), (255, 255, 255))
    fill = Image.new("RGB", (w, h))
    fp = fill.load()
    for y in range(h):
        t = y / max(1, h - 1)
        hl = max(0.0, 1.0 - t * 2.2)  # highlight over the upper part of the letters
        for x in range(w):
            fp[x, y] = tuple(round(fill_bottom[i] + (fill_top[i] - fill_bottom[i]) * hl) for i in range(3))
    colour.paste(fill, (0, 0), inner)
    layer = colour.convert("RGBA")
    layer.putalpha(outer)
    return layer


def glow_of(layer, strength, canvas_size, pos, s):
    """Green added around a word: a blurred copy of its coverage."""
    cover = Image.new("L", canvas_size)
    cover.paste(layer.getchannel("A"), pos)
    cover = cover.filter(ImageFilter.MaxFilter(2 * px(2, s) + 1)).filter(ImageFilter.GaussianBlur(4 * s))
    return cover.point(lambda v: min(255, round(v * strength)))


def compose_face(texture, layer, pos, s):
    face = texture.copy()
    face.paste(layer, pos, layer)
    add_frame(face, FRAME_GREEN, s)
    return face


def tune(make, target, lo, hi):
    """Bisect one parameter so that the picture's mean luma meets the target;
    returns the parameter."""
    for _ in range(30):
        mid = (lo + hi) / 2
        lo, hi = (mid, hi) if luma(make(mid)) < target else (lo, mid)
    return (lo + hi) / 2


def add_green(face, glow):
    r, g, b = face.split()
    return Image.merge("RGB", (r, ImageChops.add(g, glow), b))


def make_faces(texture, s):
    _, _, stretch = word_masks(WIDEST[0], None, s)
    faces = {}
    for stem, text, (l1, l2, _) in FACES:
        def layer_at(k):
            top = (round(50 * k), min(255, round(150 + 60 * k)), round(50 * k))
            return word_layer(text, stretch, top, (0, round(90 + 60 * k), 0), s)

        def place(layer):
            return ((px(FACE_W, s) - layer.width) // 2, px(5, s))

        def normal(k):
            layer = layer_at(k)
            return compose_face(texture, layer, place(layer), s)

        layer = layer_at(tune(normal, l1, 0.0, 2.5))
        pos = place(layer)
        base = compose_face(texture, layer, pos, s)

        def hover(strength):
            return add_green(base, glow_of(layer, strength, base.size, pos, s))

        strength = tune(hover, l2, 0.0, 8.0)
        shifted = (pos[0] + px(2, s), pos[1] + px(2, s))
        faces[stem + "1"] = base
        faces[stem + "2"] = hover(strength)
        # The frame is pure green already, so the added glow leaves it as it is.
        faces[stem + "3"] = add_green(compose_face(texture, layer, shifted, s),
                                      glow_of(layer, strength, base.size, shifted, s))
    return faces


# ---------------------------------------------------------------------------
# Title picture
# ---------------------------------------------------------------------------

def title_picture(light, s):
    """The title picture at scale s, its colours lit by `light`."""
    u = round(SS * s)  # drawing units per pixel of the 1x picture
    img = Image.new("RGB", (TITLE_W * u, TITLE_H * u))
    d = ImageDraw.Draw(img)

    def lit(c):
        return tuple(min(255, round(v * light)) for v in c)

    big = ImageFont.truetype(FONT, 46 * u)
    for i, (line, colour) in enumerate((("QUILL", (255, 196, 40)), ("BRAE", (255, 120, 30)))):
        w = d.textlength(line, font=big)
        d.text(((TITLE_W * u - w) / 2, (6 + i * 44) * u), line, font=big, fill=lit(colour),
               stroke_width=2 * u, stroke_fill=lit((120, 40, 10)))

    # The illustration: a rainbow over green hills, a sun, and a quill.
    cx, cy = 150 * u, 178 * u
    for i, c in enumerate(((230, 40, 40), (240, 150, 30), (240, 230, 50), (60, 200, 70), (50, 120, 230), (140, 70, 200))):
        r = (62 - i * 5) * u
        d.arc((cx - r, cy - r, cx + r, cy + r), 180, 360, fill=lit(c), width=5 * u)
    d.ellipse((222 * u, 110 * u, 246 * u, 134 * u), fill=lit((255, 220, 60)))
    d.ellipse((60 * u, 160 * u, 180 * u, 215 * u), fill=lit((40, 150, 50)))
    d.ellipse((130 * u, 165 * u, 250 * u, 220 * u), fill=lit((30, 120, 40)))
    d.polygon([(96 * u, 176 * u), (150 * u, 112 * u), (112 * u, 168 * u)], fill=lit((70, 170, 230)))
    d.line([(96 * u, 176 * u), (140 * u, 122 * u)], fill=lit((230, 240, 255)), width=u)
    img = img.resize((px(TITLE_W, s), px(TITLE_H, s)), Image.LANCZOS)

    d = ImageDraw.Draw(img)
    d.rectangle((px(1, s), px(188, s), px(TITLE_W - 1, s) - 1, px(TITLE_H - 1, s) - 1), fill=(0, 0, 0))
    small = ImageFont.truetype(FONT, px(15, s))
    for i, line in enumerate(("Click here to visit", "the Quillbrae web site")):
        w = d.textlength(line, font=small)
        d.text(((img.width - w) / 2, (190 + i * 17) * s), line, font=small, fill=(220, 30, 30))
    add_frame(img, TITLE_FRAME, s)
    return img


# ---------------------------------------------------------------------------
# Program icon
# ---------------------------------------------------------------------------

def icon_picture():
    n = ICON_SIZE * 8
    img = Image.new("RGBA", (n, n), (0, 0, 0, 0))
    d = ImageDraw.Draw(img)
    u = n / 48
    d.ellipse((2 * u, 1 * u, 46 * u, 47 * u), fill=(0, 0, 0, 255))                 # thick black oval
    d.ellipse((6 * u, 5 * u, 42 * u, 43 * u), fill=(255, 200, 120, 255))          # face
    d.pieslice((6 * u, 3 * u, 42 * u, 30 * u), 180, 360, fill=(150, 60, 220, 255))  # hair
    for ex in (16, 28):
        d.ellipse((ex * u, 17 * u, (ex + 7) * u, 25 * u), fill=(255, 255, 255, 255))
        d.ellipse(((ex + 2) * u, 19 * u, (ex + 6) * u, 24 * u), fill=(20, 60, 200, 255))
    d.ellipse((21 * u, 24 * u, 27 * u, 30 * u), fill=(255, 110, 60, 255))          # nose
    d.chord((14 * u, 26 * u, 34 * u, 39 * u), 0, 180, fill=(220, 20, 40, 255))     # grin
    d.ellipse((9 * u, 27 * u, 14 * u, 32 * u), fill=(255, 140, 140, 255))
    d.ellipse((34 * u, 27 * u, 39 * u, 32 * u), fill=(255, 140, 140, 255))
    return img.resize((ICON_SIZE, ICON_SIZE), Image.BOX)


# ---------------------------------------------------------------------------
# Writers: the exact layouts the resource table asks for
# ---------------------------------------------------------------------------

def write_bmp(path, img):
    """24-bit bottom-up BMP, 2834 px/m, with the two trailing zero bytes the
    resource layout carries (counted in biSizeImage)."""
    w, h = img.size
    row = (w * 3 + 3) & ~3
    pixels = bytearray()
    px = img.load()
    for y in range(h - 1, -1, -1):
        line = bytearray()
        for x in range(w):
            r, g, b = px[x, y]
            line += bytes((b, g, r))
        pixels += line + bytes(row - len(line))
    pixels += b"\0\0"
    info = struct.pack("<IiiHHIIiiII", 40, w, h, 1, 24, 0, len(pixels), 2834, 2834, 0, 0)
    header = struct.pack("<2sIHHI", b"BM", 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    with open(path, "wb") as f:
        f.write(header + info + pixels)


def write_ico(path, img):
    """One 48 x 48 32-bit image with its AND mask, as the icon resource keeps it."""
    n = ICON_SIZE
    px = img.load()
    colour = bytearray()
    mask = bytearray()
    for y in range(n - 1, -1, -1):
        bits = 0
        line = bytearray()
        for x in range(n):
            r, g, b, a = px[x, y]
            colour += bytes((b, g, r, a))
            bits = (bits << 1) | (1 if a < 128 else 0)
            if x % 8 == 7:
                line.append(bits)
                bits = 0
        mask += line + bytes(8 - len(line))
    info = struct.pack("<IiiHHIIiiII", 40, n, 2 * n, 1, 32, 0, 0, 2835, 2835, 0, 0)
    image = info + colour + mask
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", n, n, 0, 0, 1, 32, len(image), 6 + 16)
    with open(path, "wb") as f:
        f.write(header + entry + image)


def listed_pictures():
    """The stems in pictures.txt, in its order, and stops unless each is one
    of the faces or the title picture drawn here."""
    with open(os.path.join(HERE, "pictures.txt"), encoding="ascii") as f:
        listed = [line.strip() for line in f if line.strip() and not line.strip().startswith("#")]
    drawable = {stem + str(state) for stem, _, _ in FACES for state in (1, 2, 3)} | {"website1"}
    unknown = [name for name in listed if name not in drawable]
    if unknown:
        raise SystemExit(f"pictures.txt lists {', '.join(unknown)}, which this script does not draw: "
                         "add the button's word and brightness to FACES")
    return listed


def pictures_at(s):
    texture = marble_texture(s)
    add_frame(texture, FRAME_GREEN, s)
    pictures = make_faces(texture, s)
    pictures["website1"] = title_picture(tune(lambda light: title_picture(light, s), TITLE_LUMA, 0.2, 3.0), s)
    return pictures


def main():
    listed = listed_pictures()
    drawn = {}
    for s, suffix in ((1, ""), (2, "_2x")):
        drawn[s] = pictures_at(s)
        for name in listed:
            img = drawn[s][name]
            if MASK_GREY in set(img.getdata()):
                raise SystemExit(f"{name}{suffix} has pixels of the mask grey")
            write_bmp(os.path.join(HERE, name + suffix + ".bmp"), img)
            print(f"{name}{suffix}.bmp  luma {luma(img):.2f}")
    # The Windows program: the other scales that Windows offers below 200 %,
    # as BMP files too, which the program carries as they are, so that the
    # pictures for the screen's scale need no decoding at start-up.
    for percent in WINDOWS_SCALES:
        s = percent // 100 if percent % 100 == 0 else percent / 100
        if s in drawn:
            continue
        pictures = pictures_at(s)
        for name in listed:
            img = pictures[name]
            write_bmp(os.path.join(HERE, f"{name}_{percent}.bmp"), img)
            print(f"{name}_{percent}.bmp  {img.width} x {img.height}  luma {luma(img):.2f}")
    write_ico(os.path.join(HERE, "quillbrae.ico"), icon_picture())
    print("quillbrae.ico")


if __name__ == "__main__":
    main()
