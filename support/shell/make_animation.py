#!/usr/bin/env python3
"""Writes the progress animation: a sheet of paper travelling from one folder to another.

The file is a GIF animation kept under the name the program looks for ("QLM filecopy.AVI").
Run once when the picture changes; the result is kept beside this script.
"""
import struct
import sys

W, H, FRAMES = 96, 40, 12
PALETTE = [(255, 255, 255), (200, 160, 60), (40, 40, 40), (250, 250, 250), (90, 120, 200)]


def frame_pixels(step):
    px = [[0] * W for _ in range(H)]

    def rect(x0, y0, x1, y1, c):
        for y in range(max(0, y0), min(H, y1)):
            for x in range(max(0, x0), min(W, x1)):
                px[y][x] = c

    for fx in (4, 68):  # the two folders
        rect(fx, 14, fx + 24, 36, 1)
        rect(fx, 11, fx + 10, 14, 1)
    x = 10 + step * (56 // (FRAMES - 1))
    y = 16 - (6 if 2 <= step <= FRAMES - 3 else 0)
    rect(x, y - 4, x + 12, y + 12, 2)  # the sheet's outline
    rect(x + 1, y - 3, x + 11, y + 11, 3)
    for line in range(3):
        rect(x + 3, y + line * 4, x + 9, y + line * 4 + 1, 4)
    return px


def lzw_uncompressed(indices, min_code=3):
    # Literal codes only, with a clear code often enough that the code width stays fixed.
    clear, end = 1 << min_code, (1 << min_code) + 1
    width = min_code + 1
    codes, run = [clear], 0
    for i in indices:
        codes.append(i)
        run += 1
        if run == (1 << width) - end - 2:
            codes.append(clear)
            run = 0
    codes.append(end)
    out, acc, bits = bytearray(), 0, 0
    for c in codes:
        acc |= c << bits
        bits += width
        while bits >= 8:
            out.append(acc & 0xFF)
            acc >>= 8
            bits -= 8
    if bits:
        out.append(acc & 0xFF)
    return bytes(out)


def main(path):
    pal = PALETTE + [(0, 0, 0)] * (8 - len(PALETTE))
    data = bytearray(b"GIF89a" + struct.pack("<HHBBB", W, H, 0xF2, 0, 0))
    for r, g, b in pal:
        data += bytes((r, g, b))
    data += b"\x21\xFF\x0BNETSCAPE2.0\x03\x01\x00\x00\x00"  # loop for ever
    for step in range(FRAMES):
        data += b"\x21\xF9\x04\x00" + struct.pack("<H", 10) + b"\x00\x00"
        data += b"\x2C" + struct.pack("<HHHHB", 0, 0, W, H, 0)
        pixels = [c for row in frame_pixels(step) for c in row]
        data += bytes([3])
        stream = lzw_uncompressed(pixels)
        for i in range(0, len(stream), 255):
            chunk = stream[i:i + 255]
            data += bytes([len(chunk)]) + chunk
        data += b"\x00"
    data += b"\x3B"
    with open(path, "wb") as f:
        f.write(data)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "QLM filecopy.AVI")
