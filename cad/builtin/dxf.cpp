#include "cad/builtin/dxf.h"

#include <dxflib/dl_dxf.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

#include "cad/builtin/dxf_internal.h"
#include "cad/builtin/dxf_text.h"
#include "cad/drawing.h"
#include "files/file_save.h"
#include "geometry/number_text.h"

namespace cad::builtin {

namespace {


#ifdef _WIN32
constexpr char kNullDevice[] = "NUL";
#else
constexpr char kNullDevice[] = "/dev/null";
#endif

// dxflib's ASCII writer, kept in memory: dxflib flushes its file after every
// group, a system call each, which made a large drawing take seconds. Reals
// are written locale-free in their shortest form that reads back to the same
// value, with a decimal point when they are whole.
class BufferedWriter : public DL_WriterA {
public:
    explicit BufferedWriter(DL_Codes::version version) : DL_WriterA(kNullDevice, version) {}

    void dxfReal(int gc, double value) const override {
        char digits[64];
        const auto result = std::to_chars(digits, digits + sizeof digits, value);
        std::string text(digits, static_cast<size_t>(result.ptr - digits));
        if (text.find_first_of(".en") == std::string::npos) text += ".0";  // a real, not an integer
        Group(gc, text);
    }
    void dxfInt(int gc, int value) const override { Group(gc, std::to_string(value)); }
    void dxfHex(int gc, int value) const override {
        std::string hex;
        auto v = static_cast<unsigned>(value);
        do {
            hex.insert(hex.begin(), "0123456789ABCDEF"[v & 0xF]);
            v >>= 4;
        } while (v != 0);
        Group(gc, hex);
    }
    void dxfString(int gc, const char* value) const override { Group(gc, value); }
    void dxfString(int gc, const std::string& value) const override { Group(gc, value); }

    const std::string& Text() const { return text_; }

private:
    void Group(int gc, std::string_view value) const {
        if (gc < 10) {
            text_ += "  ";
        } else if (gc < 100) {
            text_ += ' ';
        }
        text_ += std::to_string(gc);
        text_ += '\n';
        text_ += value;
        text_ += '\n';
    }

    mutable std::string text_;
};

std::int32_t ColorNumber(const Variant& cecolor) {
    const std::string text = cecolor.AsText();
    if (SameMember(text, "BYLAYER")) return 256;
    if (SameMember(text, "BYBLOCK")) return 0;
    return geometry::ParseWholeNumber(text).value_or(256);
}

double RealVariable(const Drawing& drawing, const char* name) {
    const auto found = drawing.variables.find(name);
    return found == drawing.variables.end() ? 0.0 : found->second.AsDouble();
}

// The world rectangle the drawing covers: min x, min y, max x, max y; an
// empty drawing covers nothing (min above max, as a CAD writes it).
std::array<double, 4> Extents(const Drawing& drawing) {
    std::array<double, 4> box{1e20, 1e20, -1e20, -1e20};
    auto add = [&box](double x, double y) {
        if (!std::isfinite(x) || !std::isfinite(y)) return;
        box = {std::min(box[0], x), std::min(box[1], y), std::max(box[2], x), std::max(box[3], y)};
    };
    for (const EntityRef& entity : drawing.entities) {
        const std::vector<double>& c = entity->coordinates;
        const size_t step = entity->kind == EntityKind::Point ? 3 : 2;
        for (size_t i = 0; i + 1 < c.size(); i += step) add(c[i], c[i + 1]);
    }
    for (const ContextItem& item : drawing.context) {
        for (size_t i = 0; i + 1 < item.path.size(); i += 2) add(item.path[i], item.path[i + 1]);
        if (item.kind != ContextItem::Kind::Path) {
            add(item.x - item.radius, item.y - item.radius);
            add(item.x + item.radius, item.y + item.radius);
        }
    }
    return box;
}

bool IsEmpty(const std::array<double, 4>& box) { return box[0] > box[2]; }

void WriteHeader(DL_Dxf& dxf, DL_WriterA& out, const Drawing& drawing, const std::array<double, 4>& extents) {
    dxf.writeHeader(out);
    out.dxfString(9, "$EXTMIN");
    out.coord(10, extents[0], extents[1], 0);
    out.dxfString(9, "$EXTMAX");
    out.coord(10, extents[2], extents[3], 0);
    out.dxfString(9, "$DWGCODEPAGE");
    out.dxfString(3, "ANSI_1252");
    out.dxfString(9, "$USERR1");
    out.dxfReal(40, RealVariable(drawing, "USERR1"));
    out.dxfString(9, "$PDMODE");
    out.dxfInt(70, static_cast<int>(RealVariable(drawing, "PDMODE")));
    out.dxfString(9, "$PDSIZE");
    out.dxfReal(40, RealVariable(drawing, "PDSIZE"));
    out.dxfString(9, "$CECOLOR");
    const auto cecolor = drawing.variables.find("CECOLOR");
    out.dxfInt(62, cecolor == drawing.variables.end() ? 256 : ColorNumber(cecolor->second));
    out.sectionEnd();
}

// The active viewport, framing the drawing with a margin as a zoom to its
// extents does; the groups a CAD needs of it, as dxflib writes them.
void WriteViewport(DL_WriterA& out, const std::array<double, 4>& extents) {
    constexpr double kAspect = 1.92798353909465;  // width over height of the view
    double centreX = 286.3055555555554861, centreY = 148.5, height = 297.0;
    if (!IsEmpty(extents)) {
        centreX = (extents[0] + extents[2]) / 2;
        centreY = (extents[1] + extents[3]) / 2;
        height = 1.1 * std::max(extents[3] - extents[1], (extents[2] - extents[0]) / kAspect);
        if (!(height > 0)) height = 1.0;
    }
    out.dxfString(0, "TABLE");
    out.dxfString(2, "VPORT");
    out.dxfHex(5, 0x8);
    out.dxfString(100, "AcDbSymbolTable");
    out.dxfInt(70, 1);
    out.dxfString(0, "VPORT");
    out.handle();
    out.dxfString(100, "AcDbSymbolTableRecord");
    out.dxfString(100, "AcDbViewportTableRecord");
    out.dxfString(2, "*Active");
    out.dxfInt(70, 0);
    out.coord(10, 0.0, 0.0);
    out.coord(11, 1.0, 1.0);
    out.coord(12, centreX, centreY);
    out.coord(13, 0.0, 0.0);
    out.coord(14, 10.0, 10.0);
    out.coord(15, 10.0, 10.0);
    out.coord(16, 0.0, 0.0, 1.0);
    out.coord(17, 0.0, 0.0, 0.0);
    out.dxfReal(40, height);
    out.dxfReal(41, kAspect);
    out.dxfReal(42, 50.0);
    out.dxfReal(43, 0.0);
    out.dxfReal(44, 0.0);
    out.dxfReal(50, 0.0);
    out.dxfReal(51, 0.0);
    const std::pair<int, int> flags[] = {{71, 0}, {72, 100}, {73, 1}, {74, 3}, {75, 1}, {76, 1}, {77, 0}, {78, 0}, {281, 0}, {65, 1}};
    for (const auto& [code, value] : flags) out.dxfInt(code, value);
    out.coord(110, 0.0, 0.0, 0.0);
    out.coord(111, 1.0, 0.0, 0.0);
    out.coord(112, 0.0, 1.0, 0.0);
    out.dxfInt(79, 0);
    out.dxfReal(146, 0.0);
    out.tableEnd();
}

void WriteTables(DL_Dxf& dxf, DL_WriterA& out, const Drawing& drawing, const std::array<double, 4>& extents) {
    out.sectionTables();
    WriteViewport(out, extents);

    out.tableLinetypes(3);
    dxf.writeLinetype(out, DL_LinetypeData("BYBLOCK", "", 0, 0, 0.0));
    dxf.writeLinetype(out, DL_LinetypeData("BYLAYER", "", 0, 0, 0.0));
    dxf.writeLinetype(out, DL_LinetypeData("CONTINUOUS", "Solid line", 0, 0, 0.0));
    out.tableEnd();

    out.tableLayers(static_cast<int>(drawing.layers.size()));
    for (const LayerRef& layer : drawing.layers) {
        dxf.writeLayer(out, DL_LayerData(Utf8ToDxfText(layer->name), 0),
                       DL_Attributes("", layer->color, -1, "CONTINUOUS", 1.0));
    }
    out.tableEnd();

    out.tableStyle(1);
    DL_StyleData style("Standard", 0, 0.0, 1.0, 0.0, 0, 2.5, "txt", "");
    style.bold = false;
    style.italic = false;
    dxf.writeStyle(out, style);
    out.tableEnd();

    dxf.writeView(out);
    dxf.writeUcs(out);

    const bool labelled = drawing.labelHeight > 0;
    out.tableAppid(static_cast<int>(drawing.applications.size() + (labelled ? 1 : 0)));
    for (const std::string& application : drawing.applications) dxf.writeAppid(out, Utf8ToDxfText(application));
    if (labelled) dxf.writeAppid(out, kLabelApplication);
    out.tableEnd();

    dxf.writeDimStyle(out, 1, 1, 1, 1, 1);
    dxf.writeBlockRecord(out);
    out.tableEnd();
    out.sectionEnd();
}

void WriteBlocks(DL_Dxf& dxf, DL_WriterA& out) {
    out.sectionBlocks();
    for (const char* block : {"*Model_Space", "*Paper_Space", "*Paper_Space0"}) {
        dxf.writeBlock(out, DL_BlockData(block, 0, 0.0, 0.0, 0.0));
        dxf.writeEndBlock(out, block);
    }
    out.sectionEnd();
}

void WriteXData(DL_WriterA& out, const std::vector<XData>& xdata) {
    for (const XData& item : xdata) {
        if (item.code >= 1010 && item.code < 1060) {
            out.dxfReal(item.code, item.value.AsDouble());
        } else if (item.code >= 1060 && item.code <= 1071) {
            out.dxfInt(item.code, item.value.AsInteger());
        } else {
            const std::vector<std::string> parts = XDataTextParts(Utf8ToDxfText(item.value.AsText()));
            if (parts.size() > 1) out.dxfString(1002, "{");
            for (const std::string& part : parts) out.dxfString(item.code, part);
            if (parts.size() > 1) out.dxfString(1002, "}");
        }
    }
}

void WriteExtrusion(DL_WriterA& out, const std::array<double, 3>& extrusion) {
    if (extrusion != std::array<double, 3>{0, 0, 1}) out.coord(210, extrusion[0], extrusion[1], extrusion[2]);
}

// A polyline as it was read: a lightweight one in its plane, or a 3D one.
void WritePolyline(DL_WriterA& out, const Entity& entity, const DL_Attributes& attributes) {
    static const PolylineShape kStraight;
    const PolylineShape& shape = entity.shape ? *entity.shape : kStraight;
    const std::vector<double>& xy = shape.objectVertices.empty() ? entity.coordinates : shape.objectVertices;
    const size_t vertices = xy.size() / 2;
    if (!shape.z.empty()) {
        out.entity("POLYLINE");
        out.dxfString(100, "AcDbEntity");
        out.entityAttributes(attributes);
        out.dxfString(100, "AcDb3dPolyline");
        out.dxfInt(66, 1);
        out.coord(10, 0.0, 0.0, 0.0);
        out.dxfInt(70, 8 | (shape.closed ? 1 : 0));
        for (size_t v = 0; v < vertices; ++v) {
            out.entity("VERTEX");
            out.dxfString(100, "AcDbEntity");
            out.dxfString(8, attributes.getLayer());
            out.dxfString(100, "AcDbVertex");
            out.dxfString(100, "AcDb3dPolylineVertex");
            out.coord(10, xy[2 * v], xy[2 * v + 1], v < shape.z.size() ? shape.z[v] : 0.0);
            out.dxfInt(70, 32);
        }
        out.entity("SEQEND");
        out.dxfString(100, "AcDbEntity");
        out.dxfString(8, attributes.getLayer());
        return;
    }
    out.entity("LWPOLYLINE");
    out.dxfString(100, "AcDbEntity");
    out.entityAttributes(attributes);
    out.dxfString(100, "AcDbPolyline");
    out.dxfInt(90, static_cast<int>(vertices));
    out.dxfInt(70, shape.closed ? 1 : 0);
    if (shape.constantWidth != 0) out.dxfReal(43, shape.constantWidth);
    if (shape.elevation != 0) out.dxfReal(38, shape.elevation);
    for (size_t v = 0; v < vertices; ++v) {
        out.dxfReal(10, xy[2 * v]);
        out.dxfReal(20, xy[2 * v + 1]);
        if (2 * v + 1 < shape.widths.size() && (shape.widths[2 * v] != 0 || shape.widths[2 * v + 1] != 0)) {
            out.dxfReal(40, shape.widths[2 * v]);
            out.dxfReal(41, shape.widths[2 * v + 1]);
        }
        if (v < shape.bulges.size() && shape.bulges[v] != 0) out.dxfReal(42, shape.bulges[v]);
    }
    WriteExtrusion(out, shape.extrusion);
}

// A point's name as a text beside it, for CADs that show no extended data.
void WriteLabel(DL_Dxf& dxf, DL_WriterA& out, const Entity& point, double height) {
    if (point.xdata.empty() || point.xdata[0].code != 1001 || point.coordinates.size() < 2) return;
    const std::string name = UnescapeAppName(point.xdata[0].value.AsText());
    const double x = point.coordinates[0] + height / 2, y = point.coordinates[1] + height / 2;
    dxf.writeText(out, DL_TextData(x, y, 0, x, y, 0, height, 1.0, 0, 0, 0, Utf8ToDxfText(name), "Standard", 0.0),
                  DL_Attributes("Pontos", 256, -1, "BYLAYER", 1.0));
    out.dxfString(1001, kLabelApplication);
}

void WriteEntities(DL_Dxf& dxf, DL_WriterA& out, const Drawing& drawing) {
    out.sectionEntities();
    for (const EntityRef& entity : drawing.entities) {
        const DL_Attributes attributes(Utf8ToDxfText(entity->layer), entity->color, -1, "BYLAYER", 1.0);
        const std::vector<double>& c = entity->coordinates;
        if (entity->kind == EntityKind::Point) {
            dxf.writePoint(out, DL_PointData(c.size() > 0 ? c[0] : 0, c.size() > 1 ? c[1] : 0, c.size() > 2 ? c[2] : 0),
                           attributes);
        } else {
            WritePolyline(out, *entity, attributes);
        }
        WriteXData(out, entity->xdata);
    }
    if (drawing.labelHeight > 0) {
        for (const EntityRef& entity : drawing.entities) {
            if (entity->kind == EntityKind::Point) WriteLabel(dxf, out, *entity, drawing.labelHeight);
        }
    }
    out.sectionEnd();
}

}  // namespace

std::vector<std::string> XDataTextParts(const std::string& text) {
    std::vector<std::string> parts;
    size_t from = 0;
    do {
        size_t length = std::min(kXDataTextLimit, text.size() - from);
        if (from + length < text.size()) {  // not through an escape
            const size_t escape = text.rfind("\\U+", from + length - 1);
            if (escape != std::string::npos && escape >= from && escape + 7 > from + length) length = escape - from;
        }
        parts.push_back(text.substr(from, length));
        from += length;
    } while (from < text.size());
    return parts;
}

void SaveDxf(const Drawing& drawing, const std::string& path) {
    DL_Dxf dxf;
    delete dxf.out(kNullDevice, DL_Codes::AC1015);  // sets the version dxflib writes for
    BufferedWriter out(DL_Codes::AC1015);
    const std::array<double, 4> extents = Extents(drawing);
    WriteHeader(dxf, out, drawing, extents);
    WriteTables(dxf, out, drawing, extents);
    WriteBlocks(dxf, out);
    WriteEntities(dxf, out, drawing);
    dxf.writeObjects(out);
    dxf.writeObjectsEnd(out);
    out.dxfEOF();

    try {
        files::SaveFileContent(path, out.Text());
    } catch (const files::FileSaveError& error) {
        throw DxfError(error.what());
    }
}

}  // namespace cad::builtin
