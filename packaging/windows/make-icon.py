#!/usr/bin/env python3
"""Draws the Windows program icon and writes it beside this script.

  sentova.ico  16, 24, 32, 48 and 256 px, 32 bits per pixel (alpha); the
               256 px image PNG-compressed, the others as bitmaps

The picture is the program's own, drawn by ui/pictures/generate.py as a
32 x 32, 16-colour icon (icon_pixels): a shield, dark on the left and light
on the right, with a bell on it. Here the same shapes, in the same 32-unit
coordinates and colours, are drawn as outlines and sampled at every size,
so that each image is sharp and smoothly edged instead of a scaled copy of
the small one.

Run it again only to change the icon; the file it writes is committed and
the build never runs it. Standard library only.
"""
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(os.path.dirname(HERE))
sys.path.insert(0, os.path.join(ROOT, 'ui', 'pictures'))
from generate import VGA  # noqa: E402  the program picture's palette

SIZES = (16, 24, 32, 48, 256)
OUTLINE, SHIELD_LEFT, SHIELD_RIGHT, BELL, BELL_LIP = (VGA[i] for i in (0, 4, 12, 11, 3))


def shield_distance(u, v):
    """Signed distance (in units) from the shield's edge; negative inside.

    The shield spans v = 2 .. 31: straight sides 13 units from the middle
    down to v = 18, then narrowing to a point as 1 - t^1.6."""
    d = abs(u - 16.0)
    if v < 18.0:
        side = d - 13.0
    else:
        t = min((v - 18.0) / 13.0, 1.0)
        slope = 1.6 * t ** 0.6  # the half width's derivative, 13 units per 13
        side = (d - 13.0 * (1.0 - t ** 1.6)) / (1.0 + slope * slope) ** 0.5
    return max(side, 2.0 - v)


def colour_at(u, v, outline):
    """The colour at (u, v), or None outside the picture."""
    d = shield_distance(u, v)
    if d >= 0.0:
        return None
    if d > -outline:
        return OUTLINE
    half = abs(u - 16.0)
    if 21.0 <= v < 22.0 and half < 7.5:
        return BELL_LIP
    if 8.0 <= v < 21.0 and half < 3.0 + (v - 8.0) * 4.5 / 13.0:
        return BELL
    if 22.0 <= v < 24.0 and half < 1.0:          # the clapper
        return BELL
    if (u - 16.0) ** 2 + (v - 7.6) ** 2 < 1.1:   # the ring on top
        return BELL
    return SHIELD_LEFT if u < 16.0 else SHIELD_RIGHT


def render(size):
    """Rows of (r, g, b, a), each pixel the average of its samples."""
    samples = 4 if size > 64 else 8
    unit = size / 32.0
    outline = max(1.0, 1.0 / unit)  # at least one pixel wide
    rows = []
    for y in range(size):
        row = []
        for x in range(size):
            r = g = b = n = 0
            for sy in range(samples):
                v = (y + (sy + 0.5) / samples) / unit
                for sx in range(samples):
                    c = colour_at((x + (sx + 0.5) / samples) / unit, v, outline)
                    if c is not None:
                        r += c[0]
                        g += c[1]
                        b += c[2]
                        n += 1
            if n:
                row.append((round(r / n), round(g / n), round(b / n),
                            round(255 * n / samples ** 2)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def png(rows):
    raw = b''.join(b'\0' + b''.join(bytes(p) for p in row) for row in rows)

    def chunk(kind, data):
        return (struct.pack('>I', len(data)) + kind + data +
                struct.pack('>I', zlib.crc32(kind + data) & 0xffffffff))

    header = struct.pack('>IIBBBBB', len(rows[0]), len(rows), 8, 6, 0, 0, 0)
    return (b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', header) +
            chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b''))


def bitmap(rows):
    """An icon image: BGRA rows bottom-up, then the 1-bit transparency mask."""
    size = len(rows)
    colour = b''.join(bytes((b, g, r, a)) for row in reversed(rows) for r, g, b, a in row)
    mask = bytearray()
    stride = (size + 31) // 32 * 4
    for row in reversed(rows):
        bits = bytearray(stride)
        for x, p in enumerate(row):
            if p[3] == 0:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    header = struct.pack('<IiiHHIIiiII', 40, size, 2 * size, 1, 32, 0,
                         len(colour) + len(mask), 0, 0, 0, 0)
    return header + colour + bytes(mask)


def main():
    images = [(size, png(render(size)) if size >= 256 else bitmap(render(size)))
              for size in SIZES]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, data in images:
        out += struct.pack('<BBBBHHII', size % 256, size % 256, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b''.join(data for _, data in images)
    with open(os.path.join(HERE, 'sentova.ico'), 'wb') as f:
        f.write(out)


if __name__ == '__main__':
    main()
