"""Draws a terminal screen as a PNG: one 8x16 glyph of Debian's Unifont console
font (psf-unifont) for each cell, in the Linux console's colours, and the cursor
as the console shows it, an underline.

The screen is a tests/e2e/terminal.py Screen: cells with a character and the SGR
text and background colours they were written in (None for the terminal's own).
"""

import gzip
import struct
import zlib

FONT = "/usr/share/consolefonts/Unifont-APL8x16.psf.gz"
# The Linux console's colours, in ANSI order: 0-7 normal, 8-15 bright.
BASIC = [(0, 0, 0), (170, 0, 0), (0, 170, 0), (170, 85, 0), (0, 0, 170), (170, 0, 170), (0, 170, 170),
         (170, 170, 170), (85, 85, 85), (255, 85, 85), (85, 255, 85), (255, 255, 85), (85, 85, 255),
         (255, 85, 255), (85, 255, 255), (255, 255, 255)]
DEFAULT_FG, DEFAULT_BG = BASIC[7], BASIC[0]


class Font:
    """A PSF1 or PSF2 font: glyph bitmaps (rows of bit masks) and the map from code
    point to glyph."""

    def __init__(self, path=FONT):
        data = gzip.open(path).read()
        if data[:2] == b"\x36\x04":  # PSF1
            mode = data[2]
            count, width, header, size, height = (512 if mode & 1 else 256), 8, 4, data[3], data[3]
            has_table = bool(mode & 6)
        elif data[:4] == b"\x72\xb5\x4a\x86":  # PSF2
            _, _, header, flags, count, size, height, width = struct.unpack("<8I", data[:32])
            has_table = bool(flags & 1)
        else:
            raise ValueError("%s is no PSF font" % path)
        row_bytes = (width + 7) // 8
        self.width, self.height, self.mask_bits = width, height, row_bytes * 8
        self.glyphs = []
        for g in range(count):
            bitmap = data[header + g * size:header + (g + 1) * size]
            self.glyphs.append([int.from_bytes(bitmap[r * row_bytes:(r + 1) * row_bytes], "big")
                                for r in range(height)])
        self.table = {}
        at = header + count * size
        if has_table and data[:2] == b"\x36\x04":
            for g in range(count):
                in_sequence = False
                while at + 1 < len(data):
                    value = data[at] | data[at + 1] << 8
                    at += 2
                    if value == 0xFFFF:
                        break
                    if value == 0xFFFE:
                        in_sequence = True
                    elif not in_sequence:
                        self.table.setdefault(value, g)
        elif has_table:
            for g in range(count):
                end = data.index(b"\xff", at)
                single = data[at:end].split(b"\xfe")[0].decode("utf-8", "replace")
                for character in single:
                    self.table.setdefault(ord(character), g)
                at = end + 1
        if not self.table:
            self.table = {c: c for c in range(min(count, 256))}
        self.fallback = self.table.get(ord("?"), 0)

    def glyph(self, character):
        """The glyph of a cell's text: its first character (a combining mark after it
        is not drawn), a blank for the right half of a wide character."""
        code = ord(character[0]) if character else ord(" ")
        return self.glyphs[self.table.get(code, self.fallback)]


def colour_256(n):
    if n < 16:
        return BASIC[n]
    if n < 232:
        n -= 16
        steps = [0, 95, 135, 175, 215, 255]
        return steps[n // 36], steps[n // 6 % 6], steps[n % 6]
    grey = 8 + 10 * (n - 232)
    return grey, grey, grey


def rgb(sgr, default):
    """The colour of an SGR text (30-37, 90-97) or background (40-47, 100-107) code;
    "xN" is colour N of the 256."""
    if sgr is None:
        return default
    if isinstance(sgr, str):
        return colour_256(int(sgr[1:])) if sgr[1:].isdigit() else default
    for first, offset in ((30, 0), (40, 0), (90, 8), (100, 8)):
        if first <= sgr < first + 8:
            return BASIC[sgr - first + offset]
    return default


def png(width, height, palette, pixels):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    raw = b"".join(b"\x00" + bytes(pixels[y * width:(y + 1) * width]) for y in range(height))
    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", b"".join(bytes(c) for c in palette))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def draw(screen, font=None):
    """The PNG file's bytes of a Screen, with an indexed palette."""
    font = font or Font()
    palette, index_of = [], {}

    def index(colour):
        if colour not in index_of:
            index_of[colour] = len(palette)
            palette.append(colour)
        return index_of[colour]

    cw, ch = font.width, font.height
    width, height = screen.width * cw, screen.height * ch
    pixels = bytearray(width * height)
    for row in range(1, screen.height + 1):
        for column in range(1, screen.width + 1):
            cell = screen.cell(column, row)
            glyph = font.glyph(cell.char)
            on, off = index(rgb(cell.fg, DEFAULT_FG)), index(rgb(cell.bg, DEFAULT_BG))
            left, top = (column - 1) * cw, (row - 1) * ch
            for y in range(ch):
                bits = glyph[y]
                base = (top + y) * width + left
                for x in range(cw):
                    pixels[base + x] = on if bits >> (font.mask_bits - 1 - x) & 1 else off
            if (column, row) == screen.cursor:
                for y in range(ch - 2, ch):
                    base = (top + y) * width + left
                    for x in range(cw):
                        pixels[base + x] = on
    if len(palette) > 256:
        raise ValueError("more than 256 colours on one screen")
    return png(width, height, palette, pixels)
