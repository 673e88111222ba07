"""An independent DXF implementation (ezdxf) on the other side of our files.

    ezdxf_peer.py read FILE   prints what ezdxf finds in FILE, one fact a line
    ezdxf_peer.py write DIR   writes the sample drawings the tests open
    ezdxf_peer.py corpus FILE prints FILE's model-space points and polylines
                              in world coordinates, one entity a line
    ezdxf_peer.py corpus-all DIR OUTDIR
                              the same for every *.dxf under DIR, written to
                              OUTDIR/<relative path with / as _>.txt
"""
import os
import sys

import ezdxf
from ezdxf.math import Vec3


def read(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    print("audit_errors=%d" % len(auditor.errors))
    print("dxfversion=%s" % doc.dxfversion)
    for name in ("$USERR1", "$PDMODE", "$PDSIZE", "$CECOLOR", "$DWGCODEPAGE", "$EXTMIN", "$EXTMAX"):
        print("header %s=%s" % (name, doc.header.get(name)))
    for vport in doc.viewports.get_config("*Active"):
        print("vport center=%r,%r height=%r" % (vport.dxf.center[0], vport.dxf.center[1], vport.dxf.height))
    for layer in doc.layers:
        print("layer %s=%d" % (layer.dxf.name, layer.dxf.color))
    for appid in doc.appids:
        print("appid %s" % appid.dxf.name)
    msp = doc.modelspace()
    for point in msp.query("POINT"):
        loc = point.dxf.location
        xdata = []
        if point.xdata is not None:
            for appid in point.xdata.data:
                xdata.append(appid)
                xdata.extend(str(value) for _, value in point.get_xdata(appid))
        print("point %s %r %r %d %s" % (point.dxf.layer, loc.x, loc.y, point.dxf.color, "|".join(xdata)))
    for polyline in msp.query("LWPOLYLINE"):
        points = ",".join("%r %r" % (x, y) for x, y in polyline.get_points("xy"))
        print("lwpolyline %s %s" % (polyline.dxf.layer, points))
    for text in msp.query("TEXT"):
        at = text.dxf.insert
        print("text %s %r %r %r %s" % (text.dxf.layer, at.x, at.y, text.dxf.height, text.dxf.text))
    for entity in msp:
        if entity.xdata is not None:
            for appid in entity.xdata.data:
                for code, value in entity.get_xdata(appid):
                    if isinstance(value, str) and len(value.encode("cp1252", "replace")) > 255:
                        print("xdata string over 255 bytes")


def sample(version, path):
    doc = ezdxf.new(version)
    doc.header["$USERR1"] = 250.0
    doc.layers.add("Área", color=3)
    msp = doc.modelspace()
    vertices = [(100, 200), (130, 240), (130, 300)]
    if version == "R12":
        msp.add_polyline2d(vertices, dxfattribs={"layer": "Área"})
    else:
        msp.add_lwpolyline(vertices, close=True, dxfattribs={"layer": "Área"})
        msp.add_lwpolyline([(0, 0), (5, 5)], close=False)
    doc.appids.new("P1")
    point = msp.add_point((100, 200), dxfattribs={"layer": "Área"})
    point.set_xdata("P1", [(1000, "0.000"), (1000, "Rua São João ★")])
    msp.add_line((0, 0), (1, 1))
    msp.add_circle((0, 0), 1)
    doc.saveas(path)


def write(directory):
    for version in ("R12", "R2000", "R2013"):
        sample(version, "%s/ezdxf_%s.dxf" % (directory, version))


def load(path):
    """Returns (mode, doc): ezdxf.readfile, else ezdxf.recover.readfile, else
    ("unreadable <exception class>", None)."""
    try:
        return "readfile", ezdxf.readfile(path)
    except Exception:
        pass
    try:
        from ezdxf import recover

        doc, _ = recover.readfile(path)
        return "recover", doc
    except Exception as error:
        return "unreadable %s" % type(error).__name__, None


def vertices_line(closed, vertices):
    text = ";".join("%r %r %r" % (v.x, v.y, v.z) for v in vertices)
    head = "polyline %d %d" % (1 if closed else 0, len(vertices))
    return head + " " + text if vertices else head


def corpus_lines(path):
    """Yields the lines of `corpus` for one file."""
    mode, doc = load(path)
    yield "mode " + mode if doc is not None else mode
    if doc is None:
        return
    for entity in doc.modelspace():
        kind = entity.dxftype()
        if kind == "POINT":
            loc = entity.dxf.location
            yield "point %r %r %r" % (loc.x, loc.y, loc.z)
        elif kind == "LWPOLYLINE":
            # Vertices are OCS x, y at the entity's elevation.
            z = entity.dxf.elevation
            ocs_points = [Vec3(x, y, z) for x, y in entity.get_points("xy")]
            yield vertices_line(entity.closed, list(entity.ocs().points_to_wcs(ocs_points)))
        elif kind == "POLYLINE":
            polyline_type = entity.get_mode()
            if polyline_type == "AcDb2dPolyline":
                # Vertex z is ignored: the elevation is the z of group 10.
                z = entity.dxf.elevation.z
                ocs_points = [Vec3(p.x, p.y, z) for p in entity.points()]
                yield vertices_line(entity.is_closed, list(entity.ocs().points_to_wcs(ocs_points)))
            elif polyline_type == "AcDb3dPolyline":
                yield vertices_line(entity.is_closed, list(entity.points()))


def corpus(path):
    for line in corpus_lines(path):
        print(line)


def corpus_all(directory, outdir):
    os.makedirs(outdir, exist_ok=True)
    for root, dirs, files in os.walk(directory):
        dirs.sort()
        for name in sorted(files):
            if not name.lower().endswith(".dxf"):
                continue
            path = os.path.join(root, name)
            relative = os.path.relpath(path, directory).replace(os.sep, "_")
            try:
                text = "".join(line + "\n" for line in corpus_lines(path))
            except Exception as error:
                # A failure after loading is a fault of this script, kept visible.
                text = "error %s\n" % type(error).__name__
            with open(os.path.join(outdir, relative + ".txt"), "w", encoding="utf-8") as out:
                out.write(text)


if __name__ == "__main__":
    if sys.argv[1] == "corpus-all":
        corpus_all(sys.argv[2], sys.argv[3])
    else:
        {"read": read, "write": write, "corpus": corpus}[sys.argv[1]](sys.argv[2])
