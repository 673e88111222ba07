#!/usr/bin/env python3
"""Reads an ODT as an independent reader would (Python's zipfile and XML
parser) and prints what it holds, one line each:
  archive: the first entry, how it is stored, and whether every CRC holds
  title: the document's title (meta.xml)
  footer: the page footer, {n} for the page's number and {N} for the count
  p STYLE TEXT / h LEVEL TEXT: paragraphs and headings of the body
  table NAME COLUMNS, header A | B, row A | B: tables
Line breaks inside a text show as "\\n".
    odt_peer.py FILE.odt [--count]   (--count: the numbers of rows instead of the rows)
"""
import sys
import xml.etree.ElementTree as ET
import zipfile

NS = {
    "office": "urn:oasis:names:tc:opendocument:xmlns:office:1.0",
    "text": "urn:oasis:names:tc:opendocument:xmlns:text:1.0",
    "table": "urn:oasis:names:tc:opendocument:xmlns:table:1.0",
    "style": "urn:oasis:names:tc:opendocument:xmlns:style:1.0",
    "dc": "http://purl.org/dc/elements/1.1/",
}


def q(name):
    prefix, local = name.split(":")
    return "{%s}%s" % (NS[prefix], local)


def text_of(element):
    out = [element.text or ""]
    for child in element:
        if child.tag == q("text:s"):
            out.append(" " * int(child.get(q("text:c"), "1")))
        elif child.tag == q("text:line-break"):
            out.append("\\n")
        elif child.tag == q("text:tab"):
            out.append("\t")
        elif child.tag == q("text:page-number"):
            out.append("{n}")
        elif child.tag == q("text:page-count"):
            out.append("{N}")
        else:
            out.append(text_of(child))
        out.append(child.tail or "")
    return "".join(out)


def row_text(row):
    return " | ".join(text_of(cell.find(q("text:p"))) for cell in row.findall(q("table:table-cell")))


def main():
    path = sys.argv[1]
    count = "--count" in sys.argv
    with zipfile.ZipFile(path) as archive:
        first = archive.infolist()[0]
        stored = "stored" if first.compress_type == zipfile.ZIP_STORED else "deflated"
        print("archive: %s %s %s, crc %s" % (first.filename, stored, archive.read(first).decode(),
                                             "ok" if archive.testzip() is None else "broken"))
        ET.fromstring(archive.read("META-INF/manifest.xml"))
        meta = ET.fromstring(archive.read("meta.xml"))
        print("title: " + text_of(meta.find(".//" + q("dc:title"))))
        styles = ET.fromstring(archive.read("styles.xml"))
        print("footer: " + text_of(styles.find(".//" + q("style:footer") + "/" + q("text:p"))))
        body = ET.fromstring(archive.read("content.xml")).find(q("office:body") + "/" + q("office:text"))
    for element in body:
        if element.tag == q("text:p"):
            print("p %s %s" % (element.get(q("text:style-name")), text_of(element)))
        elif element.tag == q("text:h"):
            print("h %s %s" % (element.get(q("text:outline-level")), text_of(element)))
        elif element.tag == q("table:table"):
            print("table %s %d" % (element.get(q("table:name")), len(element.findall(q("table:table-column")))))
            for row in element.findall(q("table:table-header-rows") + "/" + q("table:table-row")):
                print("header " + row_text(row))
            rows = element.findall(q("table:table-row"))
            if count:
                print("rows %d, last %s" % (len(rows), row_text(rows[-1]) if rows else ""))
            else:
                for row in rows:
                    print("row " + row_text(row))


main()
