#!/usr/bin/env python3
"""region_stats.py IMAGE [COLUMN WIDTH]: statistics of a screenshot (PNG
from x11probe, binary PPM from grim), printed as "max distinct mode": the
brightest channel value, the number of distinct colours and the most common
colour (RRGGBB); with COLUMN and WIDTH (COLUMN >= 0) also the most common
colour of the rest and the share (percent) of those columns' pixels that
differ clearly from it.

region_stats.py --still IMAGE IMAGE COLUMN WIDTH: of two screenshots of
one region taken while the animation moved, the share (percent) of those
columns' pixels that stand out from the rest's most common colour (the
background) in both and kept their difference from it: an overlay that
stays put, such as a legend blended over the gliding background, while
particles crossing the columns move on.

region_stats.py --crop IMAGE X Y W H OUT: the region of IMAGE as binary
PPM in OUT (for screenshots that come whole).

region_stats.py --seam IMAGE COLUMN: how sharply the picture changes
between columns COLUMN - 1 and COLUMN (the summed colour difference of
their pixels), then the sharpest such change between any other two
neighbouring columns of the 16 on either side: where two outputs show
neighbouring parts of one picture, their seam is no sharper than the rest.

region_stats.py --halves IMAGE: the number of rows whose left half differs
from their right half (binary PPM, read as bytes: quick at full size).

region_stats.py --in-block IMAGE: the share (percent) of the horizontal
colour changes that fall inside 2 x 2 blocks (between columns 2k and 2k+1).
A frame drawn at half the size and doubled by the compositor has none; one
drawn at the full size about half.

The image is decoded into rows of (r, g, b) tuples, then judged.
"""
import struct
import sys
import zlib
from collections import Counter


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    return a if pa <= pb and pa <= pc else b if pb <= pc else c


def png_rows(data):
    pos, idat = 8, b''
    while pos < len(data):
        n, kind = struct.unpack('>I4s', data[pos:pos + 8])
        chunk = data[pos + 8:pos + 8 + n]
        pos += 12 + n
        if kind == b'IHDR':
            w, h, depth, ctype = struct.unpack('>IIBB', chunk[:10])
        elif kind == b'IDAT':
            idat += chunk
    bpp = {2: 3, 6: 4}[ctype]
    raw, stride, prev, rows, i = zlib.decompress(idat), w * bpp, bytearray(w * bpp), [], 0
    for _ in range(h):
        f, line = raw[i], bytearray(raw[i + 1:i + 1 + stride])
        i += 1 + stride
        for x in range(stride):
            a = line[x - bpp] if x >= bpp else 0
            b, c = prev[x], (prev[x - bpp] if x >= bpp else 0)
            if f == 1: line[x] = (line[x] + a) & 255
            elif f == 2: line[x] = (line[x] + b) & 255
            elif f == 3: line[x] = (line[x] + (a + b) // 2) & 255
            elif f == 4: line[x] = (line[x] + paeth(a, b, c)) & 255
        rows.append([tuple(line[x:x + 3]) for x in range(0, stride, bpp)])
        prev = line
    return rows


def ppm_pixels(data):
    fields, pos = [], 2  # "P6", width, height, maximum, one white space, pixels
    while len(fields) < 3:
        while data[pos:pos + 1].isspace():
            pos += 1
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(int(data[pos:end]))
        pos = end
    w, h, _ = fields
    return w, h, data[pos + 1:pos + 1 + w * h * 3]


def ppm_rows(data):
    w, h, pixels = ppm_pixels(data)
    return [[tuple(pixels[k:k + 3]) for k in range(y * w * 3, (y + 1) * w * 3, 3)] for y in range(h)]


def read_rows(path):
    data = open(path, 'rb').read()
    return ppm_rows(data) if data.startswith(b'P6') else png_rows(data)


def hexcolour(colour):
    return '%02x%02x%02x' % colour


def region_line(rows, first, width):
    pixels = [p for row in rows for p in row]
    counts = Counter(pixels)
    line = [max(max(p) for p in pixels), len(counts), hexcolour(counts.most_common(1)[0][0])]
    if first >= 0:
        inside = lambda x: first <= x < first + width
        outside = background_colour(rows, inside)
        area = [p for row in rows for x, p in enumerate(row) if inside(x)]
        line += [hexcolour(outside), 100 * sum(differs_clearly(p, outside) for p in area) // len(area)]
    return line


def differs_clearly(p, background):
    return max(abs(a - b) for a, b in zip(p, background)) >= 0x3E


def background_colour(rows, inside):
    return Counter(p for row in rows for x, p in enumerate(row) if not inside(x)).most_common(1)[0][0]


def still_share(first_rows, second_rows, first, width):
    inside = lambda x: first <= x < first + width
    backgrounds = background_colour(first_rows, inside), background_colour(second_rows, inside)
    area = [(a, b) for row_a, row_b in zip(first_rows, second_rows)
            for x, (a, b) in enumerate(zip(row_a, row_b)) if inside(x)]
    offset = lambda p, background: [u - v for u, v in zip(p, background)]
    kept = lambda a, b: max(abs(u - v) for u, v in zip(offset(a, backgrounds[0]), offset(b, backgrounds[1]))) <= 8
    still = sum(differs_clearly(a, backgrounds[0]) and differs_clearly(b, backgrounds[1]) and kept(a, b)
                for a, b in area)
    return 100 * still // len(area)


def in_block_share(rows):
    changes = Counter(x % 2 for row in rows for x in range(len(row) - 1) if row[x] != row[x + 1])
    total = changes[0] + changes[1]
    return 100 * changes[0] // total if total else 0


def column_change(rows, column):
    return sum(abs(u - v) for row in rows for u, v in zip(row[column - 1], row[column]))


def seam_line(rows, column):
    others = [column_change(rows, x) for x in range(column - 16, column + 17) if x != column]
    return column_change(rows, column), max(others)


def differing_halves(path):
    width, height, pixels = ppm_pixels(open(path, 'rb').read())
    row, half = width * 3, width // 2 * 3
    return sum(pixels[y * row:y * row + half] != pixels[y * row + half:y * row + 2 * half] for y in range(height))


def write_crop(rows, x, y, width, height, path):
    pixels = bytes(v for row in rows[y:y + height] for p in row[x:x + width] for v in p)
    with open(path, 'wb') as out:
        out.write(b'P6\n%d %d\n255\n' % (width, height) + pixels)


def main():
    if sys.argv[1] == '--in-block':
        print(in_block_share(read_rows(sys.argv[2])))
    elif sys.argv[1] == '--still':
        print(still_share(read_rows(sys.argv[2]), read_rows(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5])))
    elif sys.argv[1] == '--halves':
        print(differing_halves(sys.argv[2]))
    elif sys.argv[1] == '--seam':
        print(*seam_line(read_rows(sys.argv[2]), int(sys.argv[3])))
    elif sys.argv[1] == '--crop':
        write_crop(read_rows(sys.argv[2]), *map(int, sys.argv[3:7]), sys.argv[7])
    else:
        args = sys.argv[1:] + ['-1', '0']
        print(*region_line(read_rows(args[0]), int(args[1]), int(args[2])))


if __name__ == '__main__':
    main()
