#!/usr/bin/env python3
"""Writes the picture target's seeds into corpus/: a tiny PNG of every colour type and bit
depth, with and without tRNS (16-bit truecolour with tRNS among them), interlaced and not;
JPEGs (grey, colour, CMYK, progressive), and a GIF and a BMP (formats the decoder refuses),
through ImageMagick when it is there."""
import pathlib
import shutil
import struct
import subprocess
import zlib

OUT = pathlib.Path(__file__).resolve().parent / "corpus"


def chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


# Adam7: each pass's first column and row, and its steps.
PASSES = ((0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2),
          (0, 1, 1, 2))


def png(width, height, depth, colour, channels, trns=None, plte=None, interlace=0, levels=None):
    """A PNG of a gradient of levels values (all that depth holds by default)."""
    out = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, depth,
                                                             colour, 0, 0, interlace))
    if plte:
        out += chunk(b"PLTE", plte)
    if trns is not None:
        out += chunk(b"tRNS", trns)
    passes = PASSES if interlace else ((0, 0, 1, 1),)
    data = b""
    for x0, y0, dx, dy in passes:
        xs, ys = range(x0, width, dx), range(y0, height, dy)
        if xs and ys:
            data += b"".join(b"\x00" + r for r in samples(xs, ys, depth, channels, levels))
    out += chunk(b"IDAT", zlib.compress(data))
    return out + chunk(b"IEND", b"")


def samples(xs, ys, depth, channels, levels=None):
    """The rows ys of columns xs, packed at depth bits per sample."""
    levels = levels or 1 << depth
    rows = []
    for y in ys:
        values = [((x + y) * 37 + c * 91) % levels for x in xs for c in range(channels)]
        if depth == 16:
            rows.append(b"".join(struct.pack(">H", v) for v in values))
        elif depth == 8:
            rows.append(bytes(values))
        else:
            bits = "".join(format(v, f"0{depth}b") for v in values)
            bits += "0" * (-len(bits) % 8)
            rows.append(bytes(int(bits[i:i + 8], 2) for i in range(0, len(bits), 8)))
    return rows


def main():
    OUT.mkdir(exist_ok=True)
    w, h = 5, 3
    for depth in (1, 2, 4, 8, 16):
        OUT.joinpath(f"grey{depth}.png").write_bytes(png(w, h, depth, 0, 1))
        OUT.joinpath(f"grey{depth}_trns.png").write_bytes(
            png(w, h, depth, 0, 1, trns=struct.pack(">H", 1)))
    for depth in (8, 16):
        OUT.joinpath(f"rgb{depth}.png").write_bytes(png(w, h, depth, 2, 3))
        # The first texel's colour made transparent.
        first = struct.pack(">HHH", *[(c * 91) % (1 << depth) for c in range(3)])
        OUT.joinpath(f"rgb{depth}_trns.png").write_bytes(png(w, h, depth, 2, 3, trns=first))
        OUT.joinpath(f"rgb{depth}_trns_interlaced.png").write_bytes(
            png(w, h, depth, 2, 3, trns=first, interlace=1))
        OUT.joinpath(f"grey_alpha{depth}.png").write_bytes(png(w, h, depth, 4, 2))
        OUT.joinpath(f"rgba{depth}.png").write_bytes(png(w, h, depth, 6, 4))
    plte = bytes([0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255])
    for depth in (1, 2, 4, 8):
        levels = min(4, 1 << depth)
        OUT.joinpath(f"palette{depth}.png").write_bytes(
            png(w, h, depth, 3, 1, plte=plte, levels=levels))
        OUT.joinpath(f"palette{depth}_trns.png").write_bytes(
            png(w, h, depth, 3, 1, plte=plte, trns=bytes([0, 128]), levels=levels))
    OUT.joinpath("rgba8_interlaced.png").write_bytes(png(w, h, 8, 6, 4, interlace=1))
    if shutil.which("convert"):
        base = OUT / "rgb8.png"
        for name, options in (("colour.jpg", []), ("grey.jpg", ["-colorspace", "Gray"]),
                              ("cmyk.jpg", ["-colorspace", "CMYK"]),
                              ("progressive.jpg", ["-interlace", "Plane"]), ("picture.gif", []),
                              ("picture.bmp", [])):
            subprocess.run(["convert", str(base), *options, "-strip", str(OUT / name)], check=True)


if __name__ == "__main__":
    main()
