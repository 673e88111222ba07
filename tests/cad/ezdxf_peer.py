"""An independent DXF implementation (ezdxf) on the other side of our files.

    ezdxf_peer.py read FILE   prints what ezdxf finds in FILE, one fact a line
    ezdxf_peer.py write DIR   writes the sample drawings the tests open
"""
import sys

import ezdxf


def read(path):
    doc = ezdxf.readfile(path)
    auditor = doc.audit()
    print("audit_errors=%d" % len(auditor.errors))
    print("dxfversion=%s" % doc.dxfversion)
    for name in ("$USERR1", "$PDMODE", "$PDSIZE", "$CECOLOR", "$DWGCODEPAGE"):
        print("header %s=%s" % (name, doc.header.get(name)))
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


if __name__ == "__main__":
    {"read": read, "write": write}[sys.argv[1]](sys.argv[2])
