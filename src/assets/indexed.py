#!/usr/bin/python3
"""Writes the game's small indexed-colour pictures: the 16-colour icons (ICO)
and the star (GIF89a with one transparent colour).

Each image comes from an SVG drawn in flat colours, already rendered to raw
8-bit RGBA by make-pictures.sh (an icon's small image may have an SVG of its
own, drawn for that size).  The palette is the SVG's own colours, so the
pixels keep the colours they were drawn in: every pixel takes the nearest of
them, with no dithering (dots would only blur such small pictures).  A pixel
less than half covered is transparent.

    indexed.py ico OUT.ico SIZE:SOURCE.svg:FILE.rgba [SIZE:SOURCE.svg:FILE.rgba ...]
    indexed.py gif OUT.gif SOURCE.svg WIDTHxHEIGHT:FILE.rgba

Only the Python standard library is used.
"""
import re
import struct
import sys

COLOURS = re.compile(r'(?:fill|stroke|stop-color)="#([0-9a-fA-F]{6})"')


def svg_palette(path):
    """The distinct colours of the SVG's fills and strokes, black first."""
    with open(path, encoding="utf-8") as f:
        text = f.read()
    palette = [(0, 0, 0)]
    for hexa in COLOURS.findall(text):
        rgb = tuple(int(hexa[i:i + 2], 16) for i in (0, 2, 4))
        if rgb not in palette:
            palette.append(rgb)
    return palette


def read_rgba(path, width, height):
    with open(path, "rb") as f:
        data = f.read()
    if len(data) != width * height * 4:
        sys.exit(f"{path}: expected {width}x{height} RGBA pixels")
    return data


def nearest(palette, r, g, b):
    # Weighted like the eye: green counts most, blue least.
    return min(range(len(palette)),
               key=lambda i: 2 * (palette[i][0] - r) ** 2
               + 4 * (palette[i][1] - g) ** 2
               + 3 * (palette[i][2] - b) ** 2)


def index_pixels(data, palette):
    """Rows of palette indexes, None for a transparent pixel."""
    cache = {}
    out = []
    for p in range(0, len(data), 4):
        r, g, b, a = data[p:p + 4]
        if a < 128:
            out.append(None)
            continue
        key = (r, g, b)
        if key not in cache:
            cache[key] = nearest(palette, r, g, b)
        out.append(cache[key])
    return out


def ico_image(pixels, size, palette):
    """One icon entry: a 4-bit BMP with its AND mask (1 = transparent)."""
    xor_stride = (size * 4 + 31) // 32 * 4
    and_stride = (size + 31) // 32 * 4
    xor = bytearray()
    mask = bytearray()
    for y in reversed(range(size)):  # BMP rows run bottom up
        row = pixels[y * size:(y + 1) * size]
        nibbles = [0 if i is None else i for i in row]
        line = bytearray((nibbles[x] << 4) | nibbles[x + 1] for x in range(0, size, 2))
        xor += line + bytes(xor_stride - len(line))
        bits = bytearray(and_stride)
        for x, i in enumerate(row):
            if i is None:
                bits[x // 8] |= 0x80 >> (x % 8)
        mask += bits
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for r, g, b in palette)
    colours += bytes(4 * (16 - len(palette)))
    header = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 4, 0,
                         len(xor) + len(mask), 0, 0, 0, 0)
    return header + colours + bytes(xor) + bytes(mask)


def write_ico(out, entries):
    images = []
    for entry in entries:
        size_text, svg, path = entry.split(":", 2)
        size = int(size_text)
        palette = svg_palette(svg)
        if len(palette) > 16:
            sys.exit(f"{svg}: {len(palette)} colours, a 16-colour icon holds 16")
        pixels = index_pixels(read_rgba(path, size, size), palette)
        images.append((size, ico_image(pixels, size, palette)))
    data = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, image in images:
        data += struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(image), offset)
        offset += len(image)
    data += b"".join(image for _, image in images)
    with open(out, "wb") as f:
        f.write(data)


def lzw(indexes, min_code_size):
    """GIF's variable-length LZW, packed least significant bit first."""
    clear = 1 << min_code_size
    end = clear + 1
    out = bytearray()
    acc = 0
    nbits = 0

    def emit(code, width):
        nonlocal acc, nbits
        acc |= code << nbits
        nbits += width
        while nbits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            nbits -= 8

    table = {(i,): i for i in range(clear)}
    next_code = end + 1
    width = min_code_size + 1
    emit(clear, width)
    run = ()
    for i in indexes:
        longer = run + (i,)
        if longer in table:
            run = longer
            continue
        emit(table[run], width)
        if next_code < 4096:
            table[longer] = next_code
            if next_code == 1 << width and width < 12:
                width += 1
            next_code += 1
        else:  # table full: start afresh
            emit(clear, width)
            table = {(k,): k for k in range(clear)}
            next_code = end + 1
            width = min_code_size + 1
        run = (i,)
    if run:
        emit(table[run], width)
    emit(end, width)
    if nbits:
        out.append(acc & 0xFF)
    return bytes(out)


def write_gif(out, svg, entry):
    size_text, path = entry.split(":", 1)
    width, height = (int(v) for v in size_text.split("x"))
    palette = svg_palette(svg)
    # The transparent colour is an entry of its own after the drawing's.
    transparent = len(palette)
    if transparent + 1 > 16:
        sys.exit(f"{svg}: too many colours for the star's 16-colour table")
    pixels = [transparent if i is None else i
              for i in index_pixels(read_rgba(path, width, height), palette)]
    table = palette + [(255, 255, 255)] * (16 - len(palette))
    data = b"GIF89a" + struct.pack("<HHBBB", width, height, 0xF3, transparent, 0)
    data += b"".join(bytes(c) for c in table)
    data += struct.pack("<BBBBHBB", 0x21, 0xF9, 4, 0x01, 0, transparent, 0)
    data += b"\x2c" + struct.pack("<HHHHB", 0, 0, width, height, 0)
    code = lzw(pixels, 4)
    data += b"\x04"
    for p in range(0, len(code), 255):
        block = code[p:p + 255]
        data += bytes([len(block)]) + block
    data += b"\x00\x3b"
    with open(out, "wb") as f:
        f.write(data)


def main(argv):
    if len(argv) >= 4 and argv[1] == "ico":
        write_ico(argv[2], argv[3:])
    elif len(argv) == 5 and argv[1] == "gif":
        write_gif(argv[2], argv[3], argv[4])
    else:
        sys.exit(__doc__)


if __name__ == "__main__":
    main(sys.argv)
