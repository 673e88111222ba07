"""Writes the fuzz targets' seed inputs into fuzz/seeds/<target>/.

    /usr/bin/python3 fuzz/make_seeds.py

Every seed folder named here is emptied and written again, so the committed
seeds are exactly what this script makes. The DXF seeds are drawn by ezdxf
(Debian's python3-ezdxf) with its fixed dates and GUIDs, so that running the
script again changes no byte. fuzz/run.sh copies the seeds into the working
corpus; the history RTF is not duplicated here, run.sh copies it from
app/resources/.
"""
import os
import io
import shutil
import sys
import zipfile

import ezdxf

SEEDS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "seeds")

# Number texts: the accepted forms, the range edges and a few refusals.
PARSE_NUMBER = {
    "integer": b"42",
    "negative_fraction": b"-123.456",
    "padded_plus": b"  +0.5  ",
    "leading_point": b".25",
    "trailing_point": b"7.",
    "exponent": b"1.5E-3",
    "exponent_signed": b"-2e+10",
    "largest": b"1.18973149535723176502e4932",
    "overflow": b"1e4933",
    "below_range": b"1e-4960",
    "smallest_denormal": b"3.6e-4951",
    "twenty_nines": b"99999999999999999999",
    "long_fraction": b"0." + b"3" * 60,
    "fifteen_digit_edge": b"0.999999999999999949",
    "huge_exponent": b"1e99999999999",
    "decimal_comma": b"2,5",
    "lone_point": b".",
    "exponent_without_digits": b"1e",
    "hex": b"0x1A",
    "tab_and_crlf": b"\t12\r\n",
}

# DMS angle texts ddd.MMSS.
DMS_TO_DEGREES = {
    "bearing_angle": b"45.3015",
    "negative": b"-12.0530",
    "last_second": b"359.5959",
    "minutes_over_sixty": b"45.7000",
    "seconds_sixty": b"45.3060",
    "second_fraction": b"12.301555",
    "zero": b"0",
    "one_second": b"0.0001",
    "padded": b"  90.0000  ",
    "eighteen_digits": b"123456789012345678.1234",
    "beyond_decimals": b"1e20",
    "tiny": b"-0.00000001",
    "trailing_point": b"180.",
    "exponent": b"1.5e2",
    "no_number": b"abc",
    "many_nines": b"1." + b"9" * 40,
}

# Bearing texts: angle and quadrant letters.
BEARING_TO_AZIMUTH = {
    "ne": b"45.3015NE",
    "se": b"30.0000SE",
    "so": b"12.1234SO",
    "sw": b"10.0000SW",
    "no": b"89.5959NO",
    "nw": b"20.0000NW",
    "lower_case": b"45.0000nw",
    "negative_no": b"-10.0000NO",
    "zero": b"0.0000NE",
    "due_south": b"90.0000SE",
    "no_letters": b"45.3015",
    "letters_only": b"NE",
    "one_letter": b"N",
    "deflection": b"12.3000D",
    "overflow": b"1e4000SE",
    "spaced": b"  45.3015 SE",
    "extra_letter": b"45.3015NEX",
    "over_a_turn": b"370.0000SO",
    "huge": b"9999999999999999999.9999NW",
}


def field(width, alignment, decimals, text):
    """fuzz_format_field's input: one byte each for width, alignment and
    decimals (taken modulo 41, 4 and 19), then the cell text."""
    return bytes([width, alignment, decimals]) + text.encode("utf-8", "surrogateescape")


FORMAT_FIELD = {
    "number_right": field(10, 3, 3, "123.4567"),
    "empty_number_align2": field(8, 2, 4, ""),
    "text_left_utf8": field(12, 1, 0, "Rua São João"),
    "text_cut": field(5, 0, 0, "Confrontante longo"),
    "lone_minus": field(10, 3, 5, "-"),
    "number_too_wide": field(6, 3, 2, "99999999.99"),
    "overflow_max_args": field(40, 3, 18, "1e4000"),
    "width_zero": field(0, 1, 0, "x"),
    "exponent_form": field(20, 1, 3, "1.5E20"),
    "text_as_number": field(10, 3, 4, "abc"),
    "multibyte_cut": field(7, 0, 0, "ção★✓ação"),
    "round_negative": field(15, 3, 1, "-0.05"),
    "padded_number": field(10, 2, 3, "  12.5  "),
    "invalid_utf8": field(4, 1, 0, "\udcff\udcfe ok"),
    "many_decimals": field(40, 3, 18, "0.123456789012345678901"),
}

HEADER = "Ponto\tDistancia\tAzimute\tRumo\tCoord. Este\tCoord. Norte\tConfrontante\t\r\n"

# Tables as the copy button writes them and as typed by hand: TAB between
# fields, CR LF after each line.
PASTE_TABLE = {
    "copied_table": (HEADER
                     + "1\t100.000\t45.0000\t45.0000NE\t70.71068\t70.71068\tRua A\t\r\n"
                     + "2\t50.000\t135.0000\t45.0000SE\t106.06602\t35.35534\tRua São João\t\r\n"
                     + "\t\t\t\t\t\t\t\r\n").encode(),
    "closed_square": (HEADER
                      + "1\t100\t0.0000\t\t\t\t\t\r\n2\t100\t90.0000\t\t\t\t\t\r\n"
                      + "3\t100\t180.0000\t\t\t\t\t\r\n4\t100\t270.0000\t\t\t\t\t\r\n").encode(),
    "bearings_only": (HEADER + "1\t35.5\t\t12.3000SE\r\n2\t10\t\t0.0000NE\r\n"
                      + "3\t20\t\t45.0000nw\r\n4\t7.25\t\t89.5959SO\r\n").encode(),
    "not_a_number": b"1\tdez\t90.0000\r\n2\t10\t180.0000\r\n3\t2,5\t\t10.0000NE\r\n",
    "skipped_rows": (HEADER + "1\t\t90.0000\r\n2\t10\t\r\n3\t\t\t45.0000SE\r\n4\t1e4000\t1.0000\r\n").encode(),
    "wide_with_deflection": (b"a\tb\tc\td\te\tf\tg\th\t\r\n"
                             b"1\t12.5\t10.3000\t10.3000NE\t0\t0\tx\t12.3000D\textra\t\r\n"
                             b"2\t8\t350.0000\t10.0000NO\t\t\t\t20.0000E\r\n"),
    "mixed_line_ends_and_nul": b"Ponto\tDistancia\r\n1\t5\t90\n2\t5\t180\r3\t5\x00\t270\r\n",
}

# Small RTF beside the history document: what the history does not use.
RTF_READER = {
    "unicode.rtf": rb"{\rtf1\ansi\ansicpg1252\uc1 S\u227?o Jo\u227?o \u9733?\uc0\u8364 \'e7\'c3 \u-10179?\u-8704?\par}",
    "destinations.rtf": (rb"{\rtf1\ansi{\*\generator gen;}{\info{\title t}}{\stylesheet{\s0 Normal;}}"
                         rb"{\header h}{\footer f}{\pict\pngblip 89504e470d0a}{\*\themedata 00}"
                         rb"{\fonttbl{\f0 Arial;}{\f1\fnil\fcharset2 Symbol;}}Texto\tab coluna\par}"),
    "table.rtf": (rb"{\rtf1{\fonttbl{\f0 Arial;}}\trowd\clvertalc\cellx2000\cellx6000"
                  rb"\pard\intbl\b\f0\fs20 A\b0\cell\pard\intbl B\par C\cell\row\pard\par}"),
    "unbalanced.rtf": rb"{\rtf1{\b aberto\par{\f9999999999 x}\fs-4 \'zz\u99999999999?\cellx-1",
}

# Memorials in the styles of deeds, registry entries and decrees: UTF-8, one
# in code page 1252, one broken across lines as a PDF copy gives it.
DEED_READER = {
    "estacas": ("Partindo-se da estaca 0=PP em um azimute verdadeiro de 87º 41'06\" a 110,54 m chega-se na "
                "estaca 1, limitando-se com a propriedade de Fulano. Da estaca 1, a 114,40 m, em um azimute de "
                "165º 38' 54'', chega-se na estaca 2. Da estaca 2, em um azimute de 267o41'06\" a 110.54 metros, "
                "retorna-se à estaca 0=PP, totalizando 13.994,40 m2.").encode(),
    "vertices": ("MEMORIAL DESCRITIVO\nÁrea: 7.994,79 m²\nPerímetro: 360,00 m\n\nInicia-se a descrição deste "
                 "perímetro no vértice M-104, de coordenadas N 7.749.936,42 m e E 591.205,46 m; deste, segue "
                 "confrontando com Rua das Palmeiras, com azimute de 45°31'07\" e distância de 99,99 m, até o "
                 "vértice M-105, de coordenadas N 7.750.006,47 m e E 591.276,82 m; deste, segue com azimute de "
                 "135°20'40\" e distância de 80,00 m, até o vértice M-104, ponto inicial da descrição deste "
                 "perímetro.").encode(),
    "lista": ("Começa no vértice P001 (N=8.436.800,00; E=340.250,00), segue com azimutes e distâncias de "
              "149º 38'16\" - 187,25m, até o vértice P002 (N=8.436.936,10; E=340.339,67), 158º 56'24\" - "
              "137,15m, até o vértice P001.").encode(),
    "rumos_deflexoes": ("Do vértice 1 ao vértice 2: rumo N 30°00'00\" E, distância 50,00 m, confrontante: José; "
                        "deste, com rumo 60°00'00\" SW e distância de 40 m até o vértice 3; deste, com deflexão à "
                        "direita de 12°30'00\" e distância de 1.517,75 m até o vértice 4, com o mesmo; daí, "
                        "deflexão de 90° à esquerda, 10,00 m, até o vértice 1. Área de 2 ha 35 a 12 ca.").encode(),
    "amarracao_curva": ("O ponto de partida é o marco M-00, de coordenadas E=512.541,226 e N=7.928.943,952; daí "
                        "segue com azimute de 120°15'30\" e distância de 45,30 m até atingir o V-01, início desta "
                        "descrição; deste, segue pela margem do córrego, percorrendo cerca de 3.000,000 m até o "
                        "vértice V-02; deste, segue em curva de raio 50,00 m até o vértice V-01; perímetro de "
                        "3.100,00 m; área de duas hectares, trinta e cinco ares e doze centiares.").encode(),
    "quebras_pdf": ("Inicia-se no vértice M-\n104, de coorde-\nnadas N 7.749.93\n6,42 m e E 591.205,\n46 m; deste, "
                    "segue confron-\ntando com Rua das Pal-\nmeiras, com azimute de 45 deg. 31’ 07’’ e dis-\r\n"
                    "tância de 1.517,\n75 m, até o vértice M-105.").encode(),
    "cp1252": "Da estaca 1, com azimute de 90º00´00” e distância de 10,00 m, confrontando com João Açude, "
              "até a estaca 2.".encode("cp1252"),
}

# Memorial files: ODT archives as office suites zip them (stored and
# deflated, and one cut short), a content.xml alone, and text in the
# encodings a memorial file comes in.
MEMORIAL_CONTENT = (
    '<?xml version="1.0" encoding="UTF-8"?>'
    '<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" '
    'xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0"><office:body><office:text>'
    '<text:h text:outline-level="1">MEMORIAL</text:h>'
    '<text:p>Do v&#233;rtice M-1,<text:s text:c="2"/>com azimute de 45&#xB0;30\'00&quot;'
    '<text:tab/>e dist\u00e2ncia de 10,00 m<text:line-break/>at\u00e9 o <text:span>M-2</text:span>.</text:p>'
    '<text:p>Lote<office:annotation><text:p>nota</text:p></office:annotation> 12 <![CDATA[& <x>]]></text:p>'
    '<!-- fim --></office:text></office:body></office:document-content>').encode()


def odt(compression):
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w") as archive:
        for name, data, method in (("mimetype", b"application/vnd.oasis.opendocument.text", zipfile.ZIP_STORED),
                                   ("META-INF/manifest.xml", b"<manifest/>", compression),
                                   ("content.xml", MEMORIAL_CONTENT, compression)):
            info = zipfile.ZipInfo(name, date_time=(2024, 1, 2, 3, 4, 6))  # fixed, so every run writes the same bytes
            info.compress_type = method
            archive.writestr(info, data)
    return out.getvalue()


MEMORIAL_TEXT = "Área: 7.994,79 m²\r\nDeste, com azimute de 45°30'00\" e distância de 10,00 m até o vértice M-2.\r\n"
MEMORIAL_FILE = {
    "stored.odt": odt(zipfile.ZIP_STORED),
    "deflated.odt": odt(zipfile.ZIP_DEFLATED),
    "cut.odt": odt(zipfile.ZIP_DEFLATED)[:300],
    "content.xml": MEMORIAL_CONTENT,
    "utf16le.txt": b"\xff\xfe" + MEMORIAL_TEXT.encode("utf-16-le"),
    "utf16be_without_mark.txt": MEMORIAL_TEXT.encode("utf-16-be"),
    "utf8_with_mark.txt": b"\xef\xbb\xbf" + MEMORIAL_TEXT.encode(),
    "cp1252.txt": MEMORIAL_TEXT.encode("cp1252"),
    "after_mark.rtf": b"\xef\xbb\xbf\r\n{\\rtf1\\ansi Lote \\'c1rea\\par}",
}


def write_text_seeds(folder, seeds):
    for name, data in seeds.items():
        with open(os.path.join(folder, name), "wb") as out:
            out.write(data)


def drawing(version):
    """The DXF seeds' drawing: a layer, points with extended data as the
    program writes them, polylines, and a few entities the reader skips."""
    doc = ezdxf.new(version, setup=False)
    doc.header["$USERR1"] = 250.0
    doc.header["$PDMODE"] = 35
    doc.header["$PDSIZE"] = 0.5
    doc.header["$CECOLOR"] = 256
    doc.layers.add("Área", color=3)
    msp = doc.modelspace()
    on_layer = {"layer": "Área"}
    for name, x, y, neighbour in (("1", 100.0, 200.0, "Rua São João"), ("2", 130.5, 240.25, "Lote 7"),
                                  ("P3", -12.125, 300.0, "")):
        doc.appids.new(name)
        point = msp.add_point((x, y), dxfattribs=on_layer)
        point.set_xdata(name, [(1000, "0.000"), (1000, neighbour)])
    doc.appids.new("EXTRA")
    point = msp.add_point((1, 2, 3), dxfattribs={"color": 1})
    point.set_xdata("EXTRA", [(1002, "{"), (1040, 2.5), (1070, 7), (1071, 70000), (1010, (1, 2, 3)), (1002, "}")])
    if version != "R12":  # LWPOLYLINE and MTEXT came with R13/R14
        msp.add_lwpolyline([(100, 200, 0, 0, 0.5), (130, 240, 0, 0, -1.0), (130, 300, 0, 0, 0)], format="xyseb",
                           close=True, dxfattribs=on_layer)
        msp.add_mtext("Linha 1\\PLinha 2 {\\fArial|b1;negrito}", dxfattribs={"insert": (5, 5), "char_height": 2})
    msp.add_polyline2d([(0, 0), (10, 0), (10, 10)], close=True, dxfattribs=on_layer)
    msp.add_line((0, 0), (1, 1))
    msp.add_circle((0, 0), 1)
    msp.add_text("Área 1", dxfattribs={"insert": (2, 2), "height": 1.5, "layer": "Área"})
    return doc


def write_dxf_seeds(folder):
    ezdxf.options.write_fixed_meta_data_for_testing = True
    for version in ("R12", "R2000", "R2018"):
        drawing(version).saveas(os.path.join(folder, "ezdxf_%s.dxf" % version))
    drawing("R2000").saveas(os.path.join(folder, "ezdxf_R2000_binary.dxf"), fmt="bin")

    # Lines ended by CR alone, as old Mac programs wrote them.
    with open(os.path.join(folder, "ezdxf_R12.dxf"), "rb") as source:
        text = source.read()
    with open(os.path.join(folder, "ezdxf_R12_cr.dxf"), "wb") as out:
        out.write(text.replace(b"\r\n", b"\n").replace(b"\n", b"\r"))

    doc = ezdxf.new("R2000", setup=False)
    doc.modelspace().add_text(("Confrontante " * 154)[:1997] + "fim", dxfattribs={"insert": (0, 0)})  # 2,000 characters
    doc.saveas(os.path.join(folder, "ezdxf_R2000_long_text.dxf"))


def main():
    if os.environ.get("PYTHONHASHSEED") != "0":
        # ezdxf orders some R2018 objects by set iteration: fix string hashing.
        os.execve(sys.executable, [sys.executable] + sys.argv, dict(os.environ, PYTHONHASHSEED="0"))
    writers = {
        "fuzz_parse_number": lambda folder: write_text_seeds(folder, PARSE_NUMBER),
        "fuzz_dms_to_degrees": lambda folder: write_text_seeds(folder, DMS_TO_DEGREES),
        "fuzz_bearing_to_azimuth": lambda folder: write_text_seeds(folder, BEARING_TO_AZIMUTH),
        "fuzz_format_field": lambda folder: write_text_seeds(folder, FORMAT_FIELD),
        "fuzz_paste_table": lambda folder: write_text_seeds(folder, PASTE_TABLE),
        "fuzz_rtf_reader": lambda folder: write_text_seeds(folder, RTF_READER),
        "fuzz_dxf_reader": write_dxf_seeds,
        "fuzz_memorial_reader": lambda folder: write_text_seeds(folder, DEED_READER),
        "fuzz_memorial_file": lambda folder: write_text_seeds(folder, MEMORIAL_FILE),
    }
    for target, write in writers.items():
        folder = os.path.join(SEEDS, target)
        shutil.rmtree(folder, ignore_errors=True)
        os.makedirs(folder)
        write(folder)
    for target in writers:
        folder = os.path.join(SEEDS, target)
        for name in sorted(os.listdir(folder)):
            size = os.path.getsize(os.path.join(folder, name))
            if size > 30 * 1024:
                print("warning: %s/%s is %d bytes" % (target, name, size), file=sys.stderr)


if __name__ == "__main__":
    main()
