#!/usr/bin/env python3
"""Writes report/font_widths.cpp: the advance widths of Liberation Sans
Regular and Bold (the metrics of Helvetica and Arial, which the PDF names and
viewers substitute) for every character of the fonts' character maps, and
their vertical metrics, read from the TrueType files.

    scripts/font_widths.py [FONT_FOLDER] > report/font_widths.cpp
"""
import struct
import sys

FOLDER = sys.argv[1] if len(sys.argv) > 1 else "/usr/share/fonts/truetype/liberation2"


def tables(data):
    count = struct.unpack(">H", data[4:6])[0]
    found = {}
    for i in range(count):
        tag, _, offset, length = struct.unpack(">4sIII", data[12 + 16 * i:28 + 16 * i])
        found[tag.decode("ascii")] = data[offset:offset + length]
    return found


def character_map(cmap):
    """Code point -> glyph, from the Unicode subtables (format 4, and 12 when there)."""
    count = struct.unpack(">H", cmap[2:4])[0]
    glyphs = {}
    for i in range(count):
        platform, encoding, offset = struct.unpack(">HHI", cmap[4 + 8 * i:12 + 8 * i])
        if (platform, encoding) not in ((3, 1), (3, 10), (0, 3), (0, 4)):
            continue
        table = cmap[offset:]
        kind = struct.unpack(">H", table[0:2])[0]
        if kind == 4:
            segments = struct.unpack(">H", table[6:8])[0] // 2
            ends = struct.unpack(">%dH" % segments, table[14:14 + 2 * segments])
            base = 16 + 2 * segments
            starts = struct.unpack(">%dH" % segments, table[base:base + 2 * segments])
            deltas = struct.unpack(">%dh" % segments, table[base + 2 * segments:base + 4 * segments])
            ranges_at = base + 4 * segments
            ranges = struct.unpack(">%dH" % segments, table[ranges_at:ranges_at + 2 * segments])
            for s in range(segments):
                for c in range(starts[s], ends[s] + 1):
                    if c == 0xFFFF:
                        continue
                    if ranges[s] == 0:
                        glyph = (c + deltas[s]) & 0xFFFF
                    else:
                        at = ranges_at + 2 * s + ranges[s] + 2 * (c - starts[s])
                        glyph = struct.unpack(">H", table[at:at + 2])[0]
                        if glyph:
                            glyph = (glyph + deltas[s]) & 0xFFFF
                    if glyph:
                        glyphs.setdefault(c, glyph)
        elif kind == 12:
            groups = struct.unpack(">I", table[12:16])[0]
            for g in range(groups):
                first, last, glyph = struct.unpack(">III", table[16 + 12 * g:28 + 12 * g])
                for c in range(first, last + 1):
                    glyphs.setdefault(c, glyph + c - first)
    return glyphs


def metrics(path):
    with open(path, "rb") as f:
        data = f.read()
    t = tables(data)
    units = struct.unpack(">H", t["head"][18:20])[0]
    ascender, descender, gap = struct.unpack(">hhh", t["hhea"][4:10])
    long_metrics = struct.unpack(">H", t["hhea"][34:36])[0]
    advances = [struct.unpack(">H", t["hmtx"][4 * i:4 * i + 2])[0] for i in range(long_metrics)]
    widths = {}
    for c, glyph in character_map(t["cmap"]).items():
        if c < 0x20 or 0x7F <= c < 0xA0:
            continue  # controls have no glyph to draw
        widths[c] = advances[min(glyph, long_metrics - 1)]
    return units, ascender, descender, gap, widths


def main():
    faces = [("Regular", metrics(FOLDER + "/LiberationSans-Regular.ttf")),
             ("Bold", metrics(FOLDER + "/LiberationSans-Bold.ttf"))]
    units = faces[0][1][0]
    assert all(face[1][0] == units for face in faces)
    out = [
        "// Written by scripts/font_widths.py from Liberation Sans 2 (SIL Open Font",
        "// License 1.1): advance widths in font units, by code point, of every",
        "// character the fonts map. Do not edit; run the script again.",
        '#include "report/font_widths.h"',
        "",
        "namespace report::font_data {",
        "",
        "const int kUnitsPerEm = %d;" % units,
    ]
    for name, (_, ascender, descender, gap, widths) in faces:
        out.append("const FaceMetrics k%s = {%d, %d, %d};" % (name, ascender, -descender, gap))
    for name, (_, _, _, _, widths) in faces:
        entries = sorted(widths.items())
        out.append("const Width k%sWidths[] = {" % name)
        line = "   "
        for c, w in entries:
            item = " {0x%X, %d}," % (c, w)
            if len(line) + len(item) > 110:
                out.append(line)
                line = "   "
            line += item
        out.append(line)
        out.append("};")
        out.append("const std::size_t k%sWidthCount = sizeof k%sWidths / sizeof k%sWidths[0];" % (name, name, name))
    out += ["", "}  // namespace report::font_data", ""]
    sys.stdout.write("\n".join(out))


main()
