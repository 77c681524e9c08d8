#!/usr/bin/env python3
"""Draws the pictures of the main window and writes them beside this script.

Run it again only to change a picture; the files it writes are committed and
the build never runs it. Standard library only, except that the JPEG is
encoded by ImageMagick's `convert` from an intermediate PPM.

  camera1.bmp .. camera4.bmp  320 x 240, 16 bits per pixel (RGB 5-5-5)
  moisture.bmp                575 x 419, 24 bits per pixel
  snapshot.jpg                73 x 100 JPEG
  sentova.ico                 32 x 32, 16 colours
  sentova.png                 the same icon as PNG, installed for desktops

The window shows these pictures in their baked form (<name>.pixels, see
ui/StoredPicture.h); run scripts/bake-pictures after this script.
"""
import os
import random
import struct
import subprocess
import tempfile
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))

# 5 x 7 glyphs for the camera overlays, one string of five bits per row.
FONT = {
    '0': ["01110", "10001", "10011", "10101", "11001", "10001", "01110"],
    '1': ["00100", "01100", "00100", "00100", "00100", "00100", "01110"],
    '2': ["01110", "10001", "00001", "00010", "00100", "01000", "11111"],
    '3': ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    '4': ["00010", "00110", "01010", "10010", "11111", "00010", "00010"],
    '5': ["11111", "10000", "11110", "00001", "00001", "10001", "01110"],
    '6': ["00110", "01000", "10000", "11110", "10001", "10001", "01110"],
    '7': ["11111", "00001", "00010", "00100", "01000", "01000", "01000"],
    '8': ["01110", "10001", "10001", "01110", "10001", "10001", "01110"],
    '9': ["01110", "10001", "10001", "01111", "00001", "00010", "01100"],
    'A': ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    'C': ["01110", "10001", "10000", "10000", "10000", "10001", "01110"],
    'E': ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    'M': ["10001", "11011", "10101", "10101", "10001", "10001", "10001"],
    'R': ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    'H': ["10001", "10001", "10001", "11111", "10001", "10001", "10001"],
    '%': ["11001", "11010", "00010", "00100", "01000", "01011", "10011"],
    '.': ["00000", "00000", "00000", "00000", "00000", "01100", "01100"],
    ':': ["00000", "01100", "01100", "00000", "01100", "01100", "00000"],
    ' ': ["00000"] * 7,
}


class Canvas:
    def __init__(self, w, h, colour=(0, 0, 0)):
        self.w, self.h = w, h
        self.px = [[colour] * w for _ in range(h)]

    def put(self, x, y, c):
        if 0 <= x < self.w and 0 <= y < self.h:
            self.px[y][x] = c

    def rect(self, x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(self.h, y1)):
            row = self.px[y]
            for x in range(max(0, x0), min(self.w, x1)):
                row[x] = c

    def polygon(self, pts, c):
        """Fills a convex or simple polygon by scanlines (even-odd rule)."""
        ys = [p[1] for p in pts]
        for y in range(max(0, int(min(ys))), min(self.h, int(max(ys)) + 1)):
            yc = y + 0.5
            xs = []
            for i in range(len(pts)):
                (xa, ya), (xb, yb) = pts[i], pts[(i + 1) % len(pts)]
                if (ya <= yc < yb) or (yb <= yc < ya):
                    xs.append(xa + (yc - ya) * (xb - xa) / (yb - ya))
            xs.sort()
            for a, b in zip(xs[::2], xs[1::2]):
                for x in range(max(0, int(round(a))), min(self.w, int(round(b)))):
                    self.px[y][x] = c

    def line(self, x0, y0, x1, y1, c):
        n = int(max(abs(x1 - x0), abs(y1 - y0))) + 1
        for i in range(n + 1):
            t = i / n
            self.put(int(round(x0 + (x1 - x0) * t)), int(round(y0 + (y1 - y0) * t)), c)

    def disc(self, cx, cy, r, c):
        for y in range(int(cy - r), int(cy + r) + 1):
            for x in range(int(cx - r), int(cx + r) + 1):
                if (x - cx) ** 2 + (y - cy) ** 2 <= r * r:
                    self.put(x, y, c)

    def text(self, x, y, s, c, scale=1):
        for ch in s:
            glyph = FONT[ch]
            for gy, bits in enumerate(glyph):
                for gx, bit in enumerate(bits):
                    if bit == '1':
                        self.rect(x + gx * scale, y + gy * scale,
                                  x + (gx + 1) * scale, y + (gy + 1) * scale, c)
            x += 6 * scale

    def shade(self, f):
        """Applies f(x, y, colour) -> colour to every pixel."""
        for y in range(self.h):
            row = self.px[y]
            for x in range(self.w):
                row[x] = f(x, y, row[x])


def clamp(v):
    return max(0, min(255, int(v)))


def camera_finish(cv, camera, seed):
    """Grain, scanlines, vignette and the overlay a surveillance camera burns in."""
    rnd = random.Random(seed)
    cx, cy = cv.w / 2, cv.h / 2

    def f(x, y, c):
        d = ((x - cx) ** 2 / cx ** 2 + (y - cy) ** 2 / cy ** 2) * 0.35
        k = (1.0 - d) * (0.9 if y % 2 else 1.0)
        n = rnd.randint(-10, 10)
        return tuple(clamp(v * k + n) for v in c)

    cv.shade(f)
    white = (235, 235, 235)
    cv.text(8 if cv.w >= 200 else 3, 8 if cv.w >= 200 else 3, "CAM %d" % camera, white, 2 if cv.w >= 200 else 1)
    cv.text(cv.w - 6 * 8 - 4, cv.h - 18, "19.11.01", white)
    cv.text(cv.w - 6 * 8 - 4, cv.h - 9, "10:43:27", white)
    cv.disc(cv.w - 14, 14, 4 if cv.w >= 200 else 2, (220, 30, 30))  # recording lamp


def corridor(cv):
    w, h = cv.w, cv.h
    vx, vy = w * 0.55, h * 0.45
    bx0, by0, bx1, by1 = vx - 40, vy - 30, vx + 40, vy + 34  # far end of the corridor
    cv.polygon([(0, 0), (w, 0), (bx1, by0), (bx0, by0)], (200, 200, 190))        # ceiling
    cv.polygon([(0, h), (w, h), (bx1, by1), (bx0, by1)], (120, 105, 90))         # floor
    cv.polygon([(0, 0), (bx0, by0), (bx0, by1), (0, h)], (170, 165, 150))        # left wall
    cv.polygon([(w, 0), (bx1, by0), (bx1, by1), (w, h)], (160, 155, 140))        # right wall
    cv.rect(int(bx0), int(by0), int(bx1), int(by1), (90, 95, 100))               # end door
    cv.rect(int(vx - 12), int(by0 + 8), int(vx + 12), int(by1), (60, 70, 80))
    for t in (0.25, 0.55, 0.8):  # ceiling lights and doors along the walls
        lx0 = vx + (0 - vx) * t
        ly = vy + (0 - vy) * t
        cv.rect(int(vx - 30 * (1 + 3 * t)), int(ly + 4), int(vx + 30 * (1 + 3 * t)), int(ly + 4 + 5 * t + 1), (250, 250, 235))
        dx = lx0 * 0.85 + bx0 * 0.15
        top = vy + (0 - vy) * t * 0.6
        bot = vy + (h - vy) * t
        cv.polygon([(dx, top), (dx + 25 * t, top + 6 * t), (dx + 25 * t, bot - 8 * t), (dx, bot)], (110, 80, 55))
        rx = w - dx
        cv.polygon([(rx, top), (rx - 25 * t, top + 6 * t), (rx - 25 * t, bot - 8 * t), (rx, bot)], (105, 75, 50))
    for i in range(1, 8):  # floor tile joints
        t = i / 8
        cv.line(bx0 + (0 - bx0) * t * 0 + (vx - bx0) * 0, by1 + (h - by1) * t * t, bx1 + (w - bx1) * t * t, by1 + (h - by1) * t * t, (100, 88, 75))


def office(cv):
    w, h = cv.w, cv.h
    cv.rect(0, 0, w, h, (190, 185, 170))
    cv.rect(0, 170, w, h, (90, 100, 120))                                 # carpet
    cv.polygon([(0, 0), (40, 20), (40, 170), (0, 200)], (165, 160, 145))  # left wall
    cv.rect(60, 30, 200, 120, (150, 190, 230))                             # window
    cv.rect(60, 30, 200, 34, (80, 80, 80))
    cv.rect(128, 30, 132, 120, (80, 80, 80))
    cv.rect(60, 74, 200, 78, (80, 80, 80))
    cv.rect(60, 116, 200, 120, (80, 80, 80))
    cv.rect(70, 60, 120, 74, (120, 160, 110))                              # trees outside
    cv.polygon([(90, 150), (250, 150), (280, 185), (60, 185)], (140, 100, 60))  # desk
    cv.rect(70, 185, 80, 225, (90, 60, 35))
    cv.rect(260, 185, 270, 225, (90, 60, 35))
    cv.rect(150, 118, 200, 150, (30, 30, 40))                              # monitor
    cv.rect(153, 121, 197, 146, (60, 110, 160))
    cv.rect(172, 150, 178, 156, (30, 30, 40))
    cv.rect(230, 60, 300, 140, (200, 200, 190))                            # whiteboard
    for y in (75, 90, 105):
        cv.line(238, y, 290, y + 3, (60, 60, 160))
    cv.rect(270, 20, 292, 42, (240, 240, 240))                             # wall clock
    cv.disc(281, 31, 9, (250, 250, 250))
    cv.line(281, 31, 281, 24, (0, 0, 0))
    cv.line(281, 31, 286, 33, (0, 0, 0))


def server_room(cv):
    w, h = cv.w, cv.h
    cv.rect(0, 0, w, h, (70, 75, 85))
    cv.polygon([(0, h), (w, h), (200, 150), (120, 150)], (150, 155, 160))  # raised floor
    cv.rect(0, 0, w, 40, (110, 115, 125))
    rnd = random.Random(7)
    for side, x0, x1 in ((0, 0, 120), (1, 200, w)):
        for i in range(4):
            t = i / 4
            if side == 0:
                ax, bx = x0 + x1 * t, x0 + x1 * (t + 0.22)
            else:
                ax, bx = x1 - (x1 - x0) * (t + 0.22), x1 - (x1 - x0) * t
            top, bot = 40 + 50 * t, h - 10 - 60 * t
            cv.rect(int(ax), int(top), int(bx), int(bot), (25, 25, 30))
            for y in range(int(top) + 4, int(bot) - 4, 6):
                cv.rect(int(ax) + 3, y, int(bx) - 3, y + 4, (45, 45, 55))
                if rnd.random() < 0.6:
                    cv.put(int(ax) + 5, y + 1, (40, 230, 60))
                if rnd.random() < 0.15:
                    cv.put(int(ax) + 8, y + 1, (250, 160, 30))
    for x in range(20, w, 60):
        cv.rect(x, 10, x + 40, 16, (240, 240, 230))


def entrance(cv):
    w, h = cv.w, cv.h
    cv.rect(0, 0, w, h, (215, 210, 200))
    for y in range(150, h, 18):                                  # tiled floor
        for x in range(0, w, 36):
            shade = 180 if ((x // 36) + (y // 18)) % 2 else 160
            cv.rect(x, y, x + 36, y + 18, (shade, shade - 8, shade - 20))
    cv.rect(90, 40, 230, 150, (60, 70, 75))                       # glass door frame
    cv.rect(96, 46, 158, 150, (150, 195, 210))
    cv.rect(162, 46, 224, 150, (150, 195, 210))
    cv.line(110, 60, 140, 100, (230, 245, 250))
    cv.line(175, 60, 205, 100, (230, 245, 250))
    cv.rect(150, 95, 156, 110, (200, 200, 200))
    cv.rect(164, 95, 170, 110, (200, 200, 200))
    cv.rect(20, 110, 80, 160, (120, 40, 40))                      # reception desk
    cv.rect(20, 104, 84, 112, (90, 30, 30))
    cv.rect(250, 80, 300, 100, (30, 120, 50))                     # exit sign
    cv.rect(253, 83, 297, 97, (60, 180, 90))
    cv.disc(270, 150, 10, (50, 110, 50))                          # plant
    cv.rect(264, 158, 276, 175, (120, 80, 40))


def moisture_map(cv):
    """A floor plan shaded by measured relative humidity."""
    w, h = cv.w, cv.h
    probes = [(60, 80, 70), (240, 120, 45), (430, 90, 55), (140, 300, 80), (360, 320, 50), (520, 280, 62)]

    def f(x, y, c):
        num = den = 0.0
        for px, py, v in probes:
            d = (x - px) ** 2 + (y - py) ** 2 + 1.0
            num += v / d
            den += 1.0 / d
        v = num / den
        t = (v - 40) / 45
        return (clamp(240 - 200 * t), clamp(245 - 120 * t), clamp(250 - 30 * t))

    cv.shade(f)
    wall = (40, 40, 50)
    for x0, y0, x1, y1 in ((0, 0, w, 4), (0, h - 4, w, h), (0, 0, 4, h), (w - 4, 0, w, h),
                           (190, 0, 194, 180), (380, 0, 384, 200), (0, 200, 260, 204),
                           (300, 200, w, 204), (260, 204, 264, h)):
        cv.rect(x0, y0, x1, y1, wall)
    for px, py, v in probes:
        cv.disc(px, py, 5, (200, 30, 30))
        cv.text(px + 9, py - 3, "%d%%" % v, (20, 20, 20))
    cv.rect(w - 130, h - 30, w - 10, h - 18, (0, 0, 0))            # legend
    for i in range(118):
        t = i / 117
        cv.rect(w - 129 + i, h - 29, w - 128 + i, h - 19, (clamp(240 - 200 * t), clamp(245 - 120 * t), clamp(250 - 30 * t)))
    # The corner that the window shows: a water drop on the wall-coloured frame.
    cv.rect(0, 0, 17, 17, (235, 240, 245))
    cv.polygon([(8.5, 1), (13.5, 9), (3.5, 9)], (30, 100, 200))
    cv.disc(8.5, 10, 5, (30, 100, 200))
    cv.disc(7, 11, 1.5, (170, 210, 250))


def snapshot(cv):
    """A person in a doorway, as a still taken from a camera."""
    w, h = cv.w, cv.h
    cv.rect(0, 0, w, h, (120, 120, 115))
    cv.rect(12, 10, 62, 100, (60, 55, 50))           # doorway
    cv.rect(16, 14, 58, 100, (185, 180, 160))        # lit room behind
    cv.disc(37, 36, 8, (50, 45, 45))                 # head
    cv.polygon([(24, 48), (50, 48), (56, 80), (18, 80)], (45, 50, 70))   # body
    cv.rect(24, 80, 34, 100, (35, 35, 45))
    cv.rect(40, 80, 50, 100, (35, 35, 45))
    cv.rect(0, 92, w, h, (90, 85, 80))
    camera_finish(cv, 2, 99)


def write_bmp16(path, cv):
    row = cv.w * 2
    pad = (-row) % 4
    data = bytearray()
    for y in range(cv.h - 1, -1, -1):
        for r, g, b in cv.px[y]:
            data += struct.pack('<H', ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3))
        data += b'\0' * pad
    header = struct.pack('<IiiHHIIiiII', 40, cv.w, cv.h, 1, 16, 0, len(data), 3780, 3780, 0, 0)
    with open(path, 'wb') as f:
        f.write(b'BM' + struct.pack('<IHHI', 14 + 40 + len(data), 0, 0, 54) + header + data)


def write_bmp24(path, cv):
    pad = (-(cv.w * 3)) % 4
    data = bytearray()
    for y in range(cv.h - 1, -1, -1):
        for r, g, b in cv.px[y]:
            data += bytes((b, g, r))
        data += b'\0' * pad
    header = struct.pack('<IiiHHIIiiII', 40, cv.w, cv.h, 1, 24, 0, len(data), 3780, 3780, 0, 0)
    with open(path, 'wb') as f:
        f.write(b'BM' + struct.pack('<IHHI', 14 + 40 + len(data), 0, 0, 54) + header + data)


def write_jpeg(path, cv):
    ppm = b'P6\n%d %d\n255\n' % (cv.w, cv.h) + b''.join(bytes(c) for row in cv.px for c in row)
    with tempfile.TemporaryDirectory() as tmp:
        src = os.path.join(tmp, 'snapshot.ppm')
        with open(src, 'wb') as f:
            f.write(ppm)
        subprocess.run(['convert', src, '-strip', '-quality', '85', path], check=True)


# The sixteen colours of the classic 4-bit palette.
VGA = [(0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
       (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
       (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]


def write_ico16(path, pixels):
    """pixels: 32 rows of 32 palette indices, or None for transparent."""
    xor = bytearray()
    mask = bytearray()
    for y in range(31, -1, -1):
        row = pixels[y]
        for x in range(0, 32, 2):
            a, b = row[x] or 0, row[x + 1] or 0
            xor.append((a << 4) | b)
        bits = 0
        for x in range(32):
            bits = (bits << 1) | (1 if row[x] is None else 0)
        mask += struct.pack('>I', bits)
    palette = b''.join(bytes((b, g, r, 0)) for r, g, b in VGA)
    header = struct.pack('<IiiHHIIiiII', 40, 32, 64, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    image = header + palette + xor + mask
    with open(path, 'wb') as f:
        f.write(struct.pack('<HHH', 0, 1, 1))
        f.write(struct.pack('<BBBBHHII', 32, 32, 16, 0, 1, 4, len(image), 6 + 16))
        f.write(image)


def write_png(path, pixels):
    """pixels: rows of palette indices, or None for transparent; RGBA PNG."""
    raw = bytearray()
    for row in pixels:
        raw.append(0)  # no filter
        for i in row:
            raw += bytes(VGA[i]) + b'\xff' if i is not None else b'\0\0\0\0'

    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))

    header = struct.pack('>IIBBBBB', len(pixels[0]), len(pixels), 8, 6, 0, 0, 0)
    with open(path, 'wb') as f:
        f.write(b'\x89PNG\r\n\x1a\n')
        f.write(chunk(b'IHDR', header) + chunk(b'IDAT', zlib.compress(bytes(raw), 9)) +
                chunk(b'IEND', b''))


def icon_pixels():
    """A shield with a bell on it."""
    px = [[None] * 32 for _ in range(32)]
    for y in range(2, 31):
        half = 13 if y < 18 else int(13 * (1 - ((y - 18) / 13.0) ** 1.6))
        for x in range(16 - half, 16 + half):
            edge = x in (16 - half, 16 + half - 1) or y == 2
            px[y][x] = 0 if edge else (4 if x < 16 else 12)
    for y in range(8, 22):   # bell
        r = 3 + (y - 8) * 5 // 13
        for x in range(16 - r, 16 + r):
            px[y][x] = 11
    for x in range(9, 23):
        px[21][x] = 3
    for y in (22, 23):
        for x in (15, 16):
            px[y][x] = 11
    px[7][15] = px[7][16] = 11
    return px


def main():
    scenes = [corridor, office, server_room, entrance]
    for i, draw in enumerate(scenes, 1):
        cv = Canvas(320, 240)
        draw(cv)
        camera_finish(cv, i, i)
        write_bmp16(os.path.join(HERE, 'camera%d.bmp' % i), cv)
    cv = Canvas(575, 419)
    moisture_map(cv)
    write_bmp24(os.path.join(HERE, 'moisture.bmp'), cv)
    cv = Canvas(73, 100)
    snapshot(cv)
    write_jpeg(os.path.join(HERE, 'snapshot.jpg'), cv)
    write_ico16(os.path.join(HERE, 'sentova.ico'), icon_pixels())
    write_png(os.path.join(HERE, 'sentova.png'), icon_pixels())


if __name__ == '__main__':
    main()
