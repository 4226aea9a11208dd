#!/usr/bin/env python3
"""Draws the program's pictures into resources/. Run once after changing a picture; the
resulting PNG files are kept in the repository so the build needs no Python."""
import os
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "resources")


def write_png(path, pixels):
    """pixels: list of rows of (r, g, b, a)."""
    height, width = len(pixels), len(pixels[0])
    raw = b"".join(b"\0" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def write_ico(path, png_path, size):
    """A Windows icon file whose one image is the PNG at png_path (size x size pixels)."""
    with open(png_path, "rb") as f:
        png = f.read()
    header = struct.pack("<HHH", 0, 1, 1)
    entry = struct.pack("<BBBBHHII", size % 256, size % 256, 0, 0, 1, 32, len(png), 6 + 16)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(header + entry + png)


def canvas(w, h, colour):
    return [[colour for _ in range(w)] for _ in range(h)]


def line(img, x0, y0, x1, y1, colour, width=1):
    steps = max(abs(x1 - x0), abs(y1 - y0), 1)
    for i in range(steps + 1):
        x = round(x0 + (x1 - x0) * i / steps)
        y = round(y0 + (y1 - y0) * i / steps)
        for dx in range(width):
            for dy in range(width):
                if 0 <= y + dy < len(img) and 0 <= x + dx < len(img[0]):
                    img[y + dy][x + dx] = colour


CLEAR = (255, 255, 255, 0)
BLACK = (0, 0, 0, 255)


def write_indexed_png(path, rows, palette, transparent, depth):
    """rows: list of rows of palette indices; `transparent` is the index drawn as nothing."""
    height, width = len(rows), len(rows[0])
    per_byte = 8 // depth
    raw = b""
    for row in rows:
        packed = bytearray()
        for start in range(0, width, per_byte):
            byte = 0
            for i, index in enumerate(row[start:start + per_byte]):
                byte |= index << (8 - depth * (i + 1))
            packed.append(byte)
        raw += b"\0" + bytes(packed)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body))

    alpha = bytes(0 if i == transparent else 255 for i in range(len(palette)))
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth, 3, 0, 0, 0))
    png += chunk(b"PLTE", b"".join(bytes(c) for c in palette))
    png += chunk(b"tRNS", alpha)
    png += chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b"")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(png)


def arrow(down_left):
    """A black outline arrow on white (the transparent colour), 32 x 32 in two colours.
    It sits in the middle, the part a 23 x 22 button shows."""
    white, black = 0, 1
    img = canvas(32, 32, white)
    # Pointing up and to the right: tip, head's upper barb, shaft, head's lower barb.
    pts = [(23, 8), (14, 8), (17, 11), (9, 19), (12, 22), (20, 14), (23, 17)]
    for (a, b), (c, d) in zip(pts, pts[1:] + pts[:1]):
        line(img, a, b, c, d, black)
    if down_left:
        img = [list(reversed(row)) for row in reversed(img)]
    return img


def browse():
    """A red stroke from lower left to upper right on a purple ground, 15 x 15 with a
    256-colour palette; the ground (the bottom-left pixel's colour) is transparent."""
    purple, red = 0, 1
    img = canvas(15, 15, purple)
    line(img, 2, 11, 11, 2, red, 2)
    return img


def icon(size=32):
    """The program's icon, drawn for each size rather than scaled: a white T on a blue
    square with a black edge. At 32 pixels it is the picture the program carries."""
    img = canvas(size, size, CLEAR)

    def at(v):
        return round(v * size / 32)

    edge = max(1, at(1))
    for y in range(at(4), at(28)):
        for x in range(at(4), at(28)):
            border = min(x - at(4), y - at(4), at(28) - 1 - x, at(28) - 1 - y) < edge
            img[y][x] = BLACK if border else (40, 110, 200, 255)
    for y in range(at(9), at(24)):
        for x in range(at(9), at(23)):
            if y < at(11) or at(15) <= x < at(17):
                img[y][x] = (255, 255, 255, 255)
    return img


# A 5 x 7 bitmap font with just the letters the badge needs.
FONT = {
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "u": [".....", ".....", "#...#", "#...#", "#...#", "#..##", ".##.#"],
    "a": [".....", ".....", ".###.", "....#", ".####", "#...#", ".####"],
    "s": [".....", ".....", ".####", "#....", ".###.", "....#", "####."],
    "t": [".#...", ".#...", "####.", ".#...", ".#...", ".#..#", "..##."],
}


def text_mask(text, scale):
    """The set of (x, y) pixels covered by `text` in the bitmap font, scaled up."""
    cells = set()
    for i, letter in enumerate(text):
        for row, bits in enumerate(FONT[letter]):
            for col, bit in enumerate(bits):
                if bit == "#":
                    cells.add((i * 6 + col, row))
    pixels = set()
    for cx, cy in cells:
        for dx in range(scale):
            for dy in range(scale):
                pixels.add((cx * scale + dx, cy * scale + dy))
    return pixels, (len(text) * 6 - 1) * scale, 7 * scale


def logo():
    """An elliptical badge with the maker's name in raised letters on white. Every white
    pixel lies outside the badge, so the whole white ground is reachable from the corners."""
    width, height = 247, 72
    white = (255, 255, 255, 255)
    img = canvas(width, height, white)
    cx, cy, rx, ry = (width - 1) / 2, (height - 1) / 2, 121.5, 34.5
    for y in range(height):
        for x in range(width):
            d = ((x - cx) / rx) ** 2 + ((y - cy) / ry) ** 2
            if d >= 1:
                continue
            if d > 0.86:
                # The rim: lit from the top left, in shadow towards the bottom right.
                light = (cx - x) / rx * 0.5 + (cy - y) / ry * 0.5
                base = 190 + int(50 * light)
                img[y][x] = (min(base, 250), min(base - 40, 230), 40, 255)
            else:
                t = y / (height - 1)
                img[y][x] = (int(20 + 25 * t), int(40 + 40 * t), int(110 + 70 * t), 255)

    letters, tw, th = text_mask("Quast", 5)
    ox, oy = (width - tw) // 2, (height - th) // 2
    inside = lambda px, py: (px - ox, py - oy) in letters
    # A drop shadow first, then the letters with lit upper-left and dark lower-right edges.
    for lx, ly in letters:
        x, y = lx + ox + 3, ly + oy + 3
        if not inside(x, y):
            img[y][x] = (8, 16, 45, 255)
    for lx, ly in letters:
        x, y = lx + ox, ly + oy
        lit = any(not inside(x - d, y) or not inside(x, y - d) for d in (1, 2))
        dark = any(not inside(x + d, y) or not inside(x, y + d) for d in (1, 2))
        if lit and not dark:
            img[y][x] = (250, 238, 160, 255)
        elif dark and not lit:
            img[y][x] = (120, 85, 15, 255)
        else:
            img[y][x] = (215, 170, 50, 255)
    return img


# The 16 colours of a 4-bit picture, in the usual order: black first.
SIXTEEN_COLOURS = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0),
    (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255),
]


def tick():
    """A green tick on a black ground in 16 colours; the ground is the colour of the
    bottom-left pixel, which the button leaves out."""
    black, green, lime = 0, 2, 10
    img = canvas(32, 32, black)
    points = [(5, 17), (12, 24), (26, 7)]

    def distance(px, py, a, b):
        (x0, y0), (x1, y1) = a, b
        vx, vy = x1 - x0, y1 - y0
        t = max(0.0, min(1.0, ((px - x0) * vx + (py - y0) * vy) / (vx * vx + vy * vy)))
        return ((px - x0 - t * vx) ** 2 + (py - y0 - t * vy) ** 2) ** 0.5

    for y in range(32):
        for x in range(32):
            d = min(distance(x, y, points[0], points[1]), distance(x, y, points[1], points[2]))
            if d <= 1.2:
                img[y][x] = lime
            elif d <= 2.6:
                img[y][x] = green
    return img


def marquee_strip():
    """The marquee's ground: a horizontal gradient through yellow, green, light blue,
    mauve, red and orange, 419 x 27."""
    width, height = 419, 27
    stops = [(255, 255, 0), (40, 200, 40), (120, 200, 255), (200, 150, 230), (230, 30, 30),
             (255, 150, 0)]
    row = []
    for x in range(width):
        t = x / (width - 1) * (len(stops) - 1)
        i = min(int(t), len(stops) - 2)
        f = t - i
        a, b = stops[i], stops[i + 1]
        row.append(tuple(round(a[c] + (b[c] - a[c]) * f) for c in range(3)) + (255,))
    return [list(row) for _ in range(height)]


TWO_COLOURS = [(255, 255, 255), (0, 0, 0)]
PALETTE_256 = [(128, 0, 128), (255, 0, 0)] + [(0, 0, 0)] * 254

write_indexed_png(os.path.join(ROOT, "glyphs", "add.png"), arrow(True), TWO_COLOURS, 0, 1)
write_indexed_png(os.path.join(ROOT, "glyphs", "delete.png"), arrow(False), TWO_COLOURS, 0, 1)
write_indexed_png(os.path.join(ROOT, "glyphs", "browse.png"), browse(), PALETTE_256, 0, 8)
write_png(os.path.join(ROOT, "icons", "tarnello.png"), icon())
# The desktop's icon theme, at the sizes menus, docks and software centres ask for.
for size in (16, 22, 24, 32, 48, 64, 128, 256):
    write_png(os.path.join(ROOT, "hicolor", f"{size}x{size}", "apps", "tarnello.png"), icon(size))
write_ico(os.path.join(ROOT, "windows", "tarnello.ico"), os.path.join(ROOT, "icons", "tarnello.png"), 32)
write_png(os.path.join(ROOT, "pictures", "logo.png"), logo())
write_indexed_png(os.path.join(ROOT, "glyphs", "ok.png"), tick(), SIXTEEN_COLOURS, -1, 4)
write_png(os.path.join(ROOT, "pictures", "marquee.png"), marquee_strip())
