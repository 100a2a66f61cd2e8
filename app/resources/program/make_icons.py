#!/usr/bin/env python3
"""Draws the program's three icons (our own simple pictures) as 32-bit .ico files, 16 and 32 pixels:
  veldra.ico  the program: a camera body with its lens
  logo.ico    the maker's logo: a ring around a bold Z
  notice.ico  the notice sign: an exclamation mark in a triangle
"""
import math
import struct
import sys


def mix(a, b, t):
    return tuple(round(a[i] + (b[i] - a[i]) * t) for i in range(4))


def veldra(x, y):
    # Unit square coordinates, origin top-left.
    body = 0.08 <= x <= 0.92 and 0.30 <= y <= 0.85
    hump = 0.30 <= x <= 0.62 and 0.18 <= y <= 0.32
    lens = math.hypot(x - 0.5, y - 0.57)
    if lens < 0.12:
        return (40, 170, 230, 255)
    if lens < 0.22:
        return (20, 20, 20, 255)
    if 0.74 <= x <= 0.86 and 0.36 <= y <= 0.44:
        return (250, 200, 40, 255)
    if body or hump:
        return (70, 80, 95, 255)
    return (0, 0, 0, 0)


def logo(x, y):
    r = math.hypot(x - 0.5, y - 0.5)
    if 0.40 <= r <= 0.48:
        return (30, 110, 200, 255)
    if r < 0.40:
        # Z: top bar, bottom bar, diagonal from top right to bottom left.
        top = 0.26 <= y <= 0.36 and 0.28 <= x <= 0.72
        bottom = 0.64 <= y <= 0.74 and 0.28 <= x <= 0.72
        diag = abs((x - 0.28) - (0.72 - 0.28) * (0.74 - y) / (0.74 - 0.26)) < 0.07 and 0.26 <= y <= 0.74
        if top or bottom or diag:
            return (30, 110, 200, 255)
        return (255, 255, 255, 255)
    return (0, 0, 0, 0)


def notice(x, y):
    # Triangle with its apex at the top centre.
    inside = y >= 0.10 and y <= 0.90 and abs(x - 0.5) <= (y - 0.10) * 0.55
    if not inside:
        return (0, 0, 0, 0)
    edge = y >= 0.82 or abs(x - 0.5) >= (y - 0.10) * 0.55 - 0.07
    if edge:
        return (200, 60, 20, 255)
    mark = abs(x - 0.5) <= 0.05 and (0.32 <= y <= 0.64 or 0.70 <= y <= 0.77)
    if mark:
        return (20, 20, 20, 255)
    return (255, 210, 50, 255)


def render(draw, size, samples=4):
    rows = []
    for py in range(size):
        row = []
        for px in range(size):
            acc = [0, 0, 0, 0]
            for sy in range(samples):
                for sx in range(samples):
                    c = draw((px + (sx + 0.5) / samples) / size, (py + (sy + 0.5) / samples) / size)
                    a = c[3]
                    acc[0] += c[0] * a
                    acc[1] += c[1] * a
                    acc[2] += c[2] * a
                    acc[3] += a
            n = samples * samples
            alpha = acc[3] / n
            if acc[3]:
                row.append((round(acc[0] / acc[3]), round(acc[1] / acc[3]), round(acc[2] / acc[3]), round(alpha)))
            else:
                row.append((0, 0, 0, 0))
        rows.append(row)
    return rows


def dib(rows):
    size = len(rows)
    header = struct.pack('<IiiHHIIiiII', 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b''.join(bytes((b, g, r, a)) for row in reversed(rows) for (r, g, b, a) in row)
    mask_row = ((size + 31) // 32) * 4
    mask = bytes(mask_row * size)  # the alpha channel decides; the AND mask keeps every pixel
    return header + pixels + mask


def write_ico(path, draw, sizes=(16, 32)):
    images = [dib(render(draw, s)) for s in sizes]
    out = struct.pack('<HHH', 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for s, img in zip(sizes, images):
        out += struct.pack('<BBBBHHII', s, s, 0, 0, 1, 32, len(img), offset)
        offset += len(img)
    out += b''.join(images)
    with open(path, 'wb') as f:
        f.write(out)


def main():
    out = sys.argv[1]
    write_ico(out + '/veldra.ico', veldra)
    write_ico(out + '/logo.ico', logo)
    write_ico(out + '/notice.ico', notice)


if __name__ == '__main__':
    main()
