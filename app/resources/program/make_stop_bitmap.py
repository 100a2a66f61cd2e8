#!/usr/bin/env python3
"""Draws the recording's stop button (our own simple picture): a 62 x 62, 32-bit bitmap, a white
rounded square on a red disc, the corners in the overlay's colour key (50, 50, 50)."""
import math
import struct
import sys

SIZE = 62


def pixel(x, y):
    c = (SIZE - 1) / 2
    r = math.hypot(x - c, y - c)
    if r > c:
        return (50, 50, 50)
    if abs(x - c) < 11 and abs(y - c) < 11:
        return (255, 255, 255)
    return (200, 30, 30)


def main(path):
    rows = []
    for y in range(SIZE - 1, -1, -1):  # bottom-up
        rows.append(b''.join(struct.pack('<BBBB', b, g, r, 0) for r, g, b in (pixel(x, y) for x in range(SIZE))))
    pixels = b''.join(rows)
    info = struct.pack('<IiiHHIIiiII', 40, SIZE, SIZE, 1, 32, 0, len(pixels), 2835, 2835, 0, 0)
    head = struct.pack('<2sIHHI', b'BM', 14 + len(info) + len(pixels), 0, 0, 14 + len(info))
    with open(path, 'wb') as f:
        f.write(head + info + pixels)


if __name__ == '__main__':
    main(sys.argv[1])
