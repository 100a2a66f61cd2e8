#!/usr/bin/env python3
"""Whether a recorded AVI file was finished (test only).

  avi.py FILE    the RIFF header's size is the file's, the frames' chunks in 'movi' and the
                 entries of the index 'idx1' name the same chunks, one for one

Prints what it counted and exits 0 when the file is whole, 1 when not. A file whose writer never
finished it has no index and the sizes it was opened with.
"""
import struct
import sys


def chunks(data, start, end):
    """(id, offset of the data, size) of each chunk between start and end."""
    pos = start
    while pos + 8 <= end:
        cid, size = data[pos:pos + 4], struct.unpack_from('<I', data, pos + 4)[0]
        yield cid, pos + 8, size
        pos += 8 + size + (size & 1)


def check(path):
    with open(path, 'rb') as f:
        data = f.read()
    if data[:4] != b'RIFF' or data[8:12] != b'AVI ':
        return 'not an AVI file'
    riff = struct.unpack_from('<I', data, 4)[0]
    if riff + 8 != len(data):
        return f'the RIFF header says {riff + 8} bytes, the file has {len(data)}'
    movi = idx1 = None
    for cid, offset, size in chunks(data, 12, len(data)):
        if cid == b'LIST' and data[offset:offset + 4] == b'movi':
            movi = (offset, size)
        elif cid == b'idx1':
            idx1 = (offset, size)
    if movi is None:
        return "no 'movi' list"
    if idx1 is None:
        return "no index ('idx1')"
    # Chunk offsets in the index count from the 'movi' fourcc.
    frames = [(offset - 8 - movi[0], size) for cid, offset, size in chunks(data, movi[0] + 4, movi[0] + movi[1])
              if cid[2:] in (b'dc', b'db') and size > 0]
    indexed = []
    for pos in range(idx1[0], idx1[0] + idx1[1] - 15, 16):
        cid, _flags, offset, size = struct.unpack_from('<4sIII', data, pos)
        if cid[2:] in (b'dc', b'db') and size > 0:
            indexed.append((offset, size))
    print(f'frames={len(frames)} indexed={len(indexed)} bytes={len(data)}')
    if frames != indexed:
        return f"the index names {len(indexed)} frames, 'movi' holds {len(frames)}"
    return None


def main(argv):
    if len(argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    problem = check(argv[1])
    if problem:
        print(problem)
        return 1
    return 0


if __name__ == '__main__':
    sys.exit(main(sys.argv))
