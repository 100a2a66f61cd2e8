#!/usr/bin/env python3
"""What a person sees in a screenshot of the preview, read back as pixels (test only).

  pixels.py picture SHOT.ppm [colour]    the virtual camera's picture: bars of several levels (and,
                                         with "colour", saturated colours), not one flat colour
  pixels.py moves SHOT1.ppm SHOT2.ppm    the two pictures differ (the moving block)
  pixels.py swapped SHOT1.ppm SHOT2.ppm  red and blue changed places: of the pixels strongly red or
                                         blue in both (a window over part of the second aside),
                                         nearly all are the other way round in the second

Prints what it measured and exits 0 when the check holds, 1 when not (moves: 3 when the two shots
are of different sizes).
"""
import sys


def read_ppm(path):
    with open(path, 'rb') as f:
        data = f.read()
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b'#':
            pos = data.index(b'\n', pos)
            continue
        start = pos
        while not data[pos:pos + 1].isspace():
            pos += 1
        fields.append(data[start:pos])
    pos += 1
    if fields[0] != b'P6' or int(fields[3]) != 255:
        raise SystemExit(f'{path}: not an 8-bit PPM')
    width, height = int(fields[1]), int(fields[2])
    return width, height, data[pos:pos + width * height * 3]


def picture(path, colour):
    width, height, pixels = read_ppm(path)
    total = width * height
    bins = {}
    saturated = 0
    for i in range(0, len(pixels), 3):
        r, g, b = pixels[i], pixels[i + 1], pixels[i + 2]
        key = (r >> 5, g >> 5, b >> 5)
        bins[key] = bins.get(key, 0) + 1
        if max(r, g, b) - min(r, g, b) > 96:
            saturated += 1
    # A bar of the eight covers an eighth of three quarters of the picture; a level counts when it
    # covers a fair part of one.
    levels = sorted((n for n in bins.values() if n * 50 >= total), reverse=True)
    largest = levels[0] / total if levels else 1.0
    print(f'size={width}x{height} levels={len(levels)} largest={largest:.2f} saturated={saturated / total:.2f}')
    ok = len(levels) >= 4 and largest < 0.8
    if colour:
        ok = ok and saturated * 10 >= total
    return ok


def moves(path1, path2):
    w1, h1, p1 = read_ppm(path1)
    w2, h2, p2 = read_ppm(path2)
    if (w1, h1) != (w2, h2):
        print(f'sizes differ: {w1}x{h1} {w2}x{h2}')
        return None
    changed = sum(1 for i in range(0, len(p1), 3)
                  if abs(p1[i] - p2[i]) + abs(p1[i + 1] - p2[i + 1]) + abs(p1[i + 2] - p2[i + 2]) > 48)
    print(f'changed={changed} of {w1 * h1}')
    return changed * 1000 >= w1 * h1


def swapped(path1, path2):
    w1, h1, p1 = read_ppm(path1)
    w2, h2, p2 = read_ppm(path2)
    if (w1, h1) != (w2, h2):
        print(f'sizes differ: {w1}x{h1} {w2}x{h2}')
        return False
    coloured = turned = 0
    for i in range(0, len(p1), 3):
        before, after = p1[i] - p1[i + 2], p2[i] - p2[i + 2]
        if abs(before) <= 96 or abs(after) <= 48:
            continue
        coloured += 1
        if after * before < 0:
            turned += 1
    print(f'red or blue in both={coloured} of {w1 * h1}, turned={turned}')
    return coloured * 20 >= w1 * h1 and turned * 10 >= coloured * 9


def main(argv):
    if len(argv) >= 3 and argv[1] == 'picture':
        return 0 if picture(argv[2], len(argv) > 3 and argv[3] == 'colour') else 1
    if len(argv) == 4 and argv[1] == 'moves':
        moved = moves(argv[2], argv[3])
        return 3 if moved is None else 0 if moved else 1
    if len(argv) == 4 and argv[1] == 'swapped':
        return 0 if swapped(argv[2], argv[3]) else 1
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == '__main__':
    sys.exit(main(sys.argv))
