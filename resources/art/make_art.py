#!/usr/bin/env python3
"""Draws the program's phone icons and ring-animation bitmaps (16 colours).

Writes phone1..4.ico (the four ringing states, 32x32 and 16x16), phone-idle.ico (a grey
phone: the interface is not ready) and ring1..4.bmp (24x24 animation frames on the light
grey of the caller-list pane). The files are committed; run this only to change them.
"""
import os
import struct

# The standard 16-colour palette.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128),
    (0, 128, 128), (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0),
    (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255), (255, 255, 255)]
BLACK, DARKRED, GREY, DARKGREY, RED, YELLOW, WHITE = 0, 1, 7, 8, 9, 11, 15
CLEAR = -1


def phone(size, state, body=RED, shade=DARKRED):
    """A phone in one of four states: 0 at rest, 1 and 2 the handset shaking left and right
    with sound waves on that side, 3 lifted with waves on both sides."""
    s = size / 32.0
    img = [[CLEAR] * size for _ in range(size)]

    def put(x, y, c):
        if 0 <= x < size and 0 <= y < size:
            img[y][x] = c

    def rect(x0, y0, x1, y1, c):
        for y in range(int(y0 * s), int(y1 * s)):
            for x in range(int(x0 * s), int(x1 * s)):
                put(x, y, c)

    # body: a trapezoid with an outline
    for y in range(int(17 * s), int(29 * s)):
        t = (y - 17 * s) / (12 * s)
        x0 = int((9 - 4 * t) * s)
        x1 = int((23 + 4 * t) * s)
        for x in range(x0, x1 + 1):
            edge = x in (x0, x1) or y in (int(17 * s), int(29 * s) - 1)
            put(x, y, BLACK if edge else body)
    # dial: a white disc with a dark centre
    cx, cy, r = 16 * s, 23 * s, 4 * s
    for y in range(size):
        for x in range(size):
            d = ((x + 0.5 - cx) ** 2 + (y + 0.5 - cy) ** 2) ** 0.5
            if d <= r:
                put(x, y, WHITE if d > r * 0.4 else DARKGREY)
    # handset: a bar with ear and mouth pieces; it shakes when the phone rings
    dx = {0: 0, 1: -2, 2: 2, 3: 0}[state]
    dy = {0: 0, 1: -2, 2: -2, 3: -4}[state]
    rect(6 + dx, 9 + dy, 26 + dx, 13 + dy, shade)
    rect(5 + dx, 12 + dy, 11 + dx, 16 + dy, shade)
    rect(21 + dx, 12 + dy, 27 + dx, 16 + dy, shade)
    rect(7 + dx, 10 + dy, 25 + dx, 11 + dy, body)
    # sound: short rays above the ends of the handset
    def line(x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0)) * 2 + 1
        for i in range(n + 1):
            t = i / n
            put(int((x0 + (x1 - x0) * t) * s), int((y0 + (y1 - y0) * t) * s), c)

    def rays(side):
        for (x0, y0, x1, y1) in ((4, 9, 1, 6), (7, 5, 5, 1), (10, 4, 10, 0)):
            if side > 0:
                x0, x1 = 31 - x0, 31 - x1
            line(x0, y0 + min(dy, 0) // 2, x1, y1 + min(dy, 0) // 2, BLACK)

    if state in (1, 3):
        rays(-1)
    if state in (2, 3):
        rays(1)
    return img


def pack4(row, width):
    out = bytearray()
    for x in range(0, width, 2):
        a = row[x]
        b = row[x + 1] if x + 1 < width else 0
        out.append(((a & 15) << 4) | (b & 15))
    while len(out) % 4:
        out.append(0)
    return bytes(out)


def dib(img, background, with_mask):
    h = len(img)
    w = len(img[0])
    colours = [[background if c == CLEAR else c for c in row] for row in img]
    xor = b"".join(pack4(row, w) for row in reversed(colours))
    pal = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    data = pal + xor
    if with_mask:
        mask = bytearray()
        for row in reversed(img):
            bits = 0
            line = bytearray()
            for x, c in enumerate(row):
                bits = (bits << 1) | (1 if c == CLEAR else 0)
                if x % 8 == 7:
                    line.append(bits)
                    bits = 0
            if w % 8:
                line.append(bits << (8 - w % 8))
            while len(line) % 4:
                line.append(0)
            mask += line
        data += bytes(mask)
    header = struct.pack("<IiiHHIIiiII", 40, w, h * 2 if with_mask else h, 1, 4, 0,
                         len(xor) + (len(data) - len(pal) - len(xor)), 0, 0, 16, 0)
    return header + data


def write_ico(path, images):
    entries = b""
    blobs = b""
    offset = 6 + 16 * len(images)
    for img in images:
        blob = dib(img, BLACK, True)
        n = len(img)
        entries += struct.pack("<BBBBHHII", n, n, 16, 0, 1, 4, len(blob), offset)
        offset += len(blob)
        blobs += blob
    with open(path, "wb") as f:
        f.write(struct.pack("<HHH", 0, 1, len(images)) + entries + blobs)


def write_bmp(path, img):
    blob = dib(img, GREY, False)
    with open(path, "wb") as f:
        f.write(struct.pack("<2sIHHI", b"BM", 14 + len(blob), 0, 0, 14 + 40 + 64) + blob)


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    for state in range(4):
        write_ico(os.path.join(here, "phone%d.ico" % (state + 1)),
                  [phone(32, state), phone(16, state)])
        write_bmp(os.path.join(here, "ring%d.bmp" % (state + 1)), phone(24, state))
    write_ico(os.path.join(here, "phone-idle.ico"),
              [phone(32, 0, DARKGREY, BLACK), phone(16, 0, DARKGREY, BLACK)])


if __name__ == "__main__":
    main()
