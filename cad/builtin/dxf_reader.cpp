// Reading a DXF file into a built-in drawing: the header variables the
// drawing keeps, layers and registered applications, and of the model space
// the points and polylines it works with and the lines, arcs, circles and
// texts it shows. Everything else is skipped whole and counted by type.
#include <algorithm>
#include <climits>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <unordered_map>

#include "cad/builtin/dxf.h"
#include "cad/builtin/dxf_internal.h"
#include "cad/builtin/dxf_groups.h"
#include "cad/builtin/dxf_text.h"
#include "cad/builtin/plane.h"
#include "geometry/number_text.h"
#include "text/ascii.h"
#include "text/utf8_path.h"

namespace cad::builtin {

namespace {

using dxf::Group;
using dxf::GroupReader;
using dxf::Trimmed;
using text_encoding::Utf8Path;
using text_encoding::Utf8Text;

constexpr double kDegree = std::numbers::pi / 180;

// Structure names (SECTION, ENTITIES, LAYER...) as written, case aside.
bool Is(std::string_view text, std::string_view name) { return SameMember(Trimmed(text), name); }

std::string Upper(std::string_view text) { return ascii::Upper(Trimmed(text)); }

std::string ColorText(std::int64_t color) {
    if (color == 256) return "BYLAYER";
    if (color == 0) return "BYBLOCK";
    return std::to_string(color);
}

// Groups of an entity that belong to neither it nor its extended data: an
// application's "{NAME" ... "}" block, and an embedded object (from group
// 101 to the extended data or the entity's end; MTEXT columns have one).
class ApplicationGroups {
public:
    // True when the group is one of them (the markers too).
    bool Take(const Group& group) {
        if (group.code == 102) {
            const std::string_view text = Trimmed(group.text);
            inside_ = !text.empty() && text[0] == '{';
            return true;
        }
        if (group.code == 101) embedded_ = true;
        return inside_ || (embedded_ && group.code < 1000);
    }

private:
    bool inside_ = false;
    bool embedded_ = false;
};

// What every entity has: layer, colour, space and extended data.
struct EntityCommon {
    std::string layer = "0";
    std::int32_t color = 256;
    bool paperSpace = false;
    Vector3 extrusion{0, 0, 1};
    std::vector<XData> xdata;
    std::vector<size_t> textLengths;  // of each XDATA item as written: a text's bytes, 0 for others
};

bool IsListMark(const XData& item, const char* mark) { return item.code == 1002 && item.value.AsText() == mark; }

// The parts a long text was written in, back into one text.
std::vector<XData> JoinedLongTexts(std::vector<XData>& xdata, const std::vector<size_t>& lengths) {
    std::vector<XData> joined;
    if (std::none_of(xdata.begin(), xdata.end(), [](const XData& item) { return item.code == 1002; })) {
        joined.reserve(xdata.size());  // no more: a drawing may hold many
        std::move(xdata.begin(), xdata.end(), std::back_inserter(joined));
        return joined;
    }
    for (size_t i = 0; i < xdata.size(); ++i) {
        if (IsListMark(xdata[i], "{")) {
            size_t end = i + 1;
            while (end < xdata.size() && xdata[end].code == 1000 && (end == i + 1 || lengths[end - 1] >= kXDataPartMinimum)) ++end;
            if (end - i > 2 && end < xdata.size() && IsListMark(xdata[end], "}")) {
                std::string text;
                for (size_t k = i + 1; k < end; ++k) text += xdata[k].value.AsText();
                joined.push_back({1000, Variant(std::move(text))});
                i = end;
                continue;
            }
        }
        joined.push_back(std::move(xdata[i]));
    }
    return joined;
}

// A polyline's vertices as they are read: x and y of each, and its z
// values, bulges and widths once one of them is not zero.
class VertexList {
public:
    size_t Count() const { return xy.size() / 2; }
    void Start(double x, double startWidth = 0, double endWidth = 0) {
        xy.insert(xy.end(), {x, 0});
        if (!z.empty()) z.push_back(0);
        if (!bulges.empty()) bulges.push_back(0);
        if (!widths.empty() || startWidth != 0 || endWidth != 0) {
            widths.resize(2 * Count());
            widths[widths.size() - 2] = startWidth;
            widths.back() = endWidth;
        }
    }
    // Of the last vertex started; nothing before the first.
    void SetY(double y) { if (Count() > 0) xy.back() = y; }
    void SetZ(double value) {
        if (Count() == 0 || (value == 0 && z.empty())) return;
        z.resize(Count());
        z.back() = value;
    }
    void SetBulge(double bulge) {
        if (Count() == 0 || (bulge == 0 && bulges.empty())) return;
        bulges.resize(Count());
        bulges.back() = bulge;
    }
    void SetWidth(int which, double width) {  // 0 start, 1 end
        if (Count() == 0 || (width == 0 && widths.empty())) return;
        widths.resize(2 * Count());
        widths[2 * (Count() - 1) + static_cast<size_t>(which)] = width;
    }

    std::vector<double> xy, z, bulges, widths;
};

// A block's drawing as the view shows it, in the block's own coordinates,
// and the blocks it places in turn.
struct BlockDrawing {
    double baseX = 0, baseY = 0;
    std::vector<ContextItem> items;
    std::vector<std::pair<std::string, PlaneMap>> inserts;  // block name in capitals, where
};

// An INSERT draws a block at most this deep in blocks, and all of them
// together no more than this many items: a file cannot make the reader
// draw without end.
constexpr int kBlockDepth = 16;
constexpr size_t kInsertedItems = 2'000'000;

class Reader {
public:
    Reader(GroupReader& in, DxfContents& contents) : in_(in), contents_(contents), drawing_(*contents.drawing) {
        for (size_t i = 0; i < drawing_.layers.size(); ++i) layers_.emplace(Upper(drawing_.layers[i]->name), i);
    }

    // The sections up to EOF. Some writers leave EOF out: a file that ends
    // right after a section's end is whole; one that ends inside a section
    // was cut short.
    void Read() {
        Next();
        bool sectionEnded = false;
        while (have_) {
            if (group_.code == 0 && Is(group_.text, "EOF")) return;
            sectionEnded = false;
            if (group_.code == 0 && Is(group_.text, "SECTION")) {
                Next();
                const std::string name = have_ && group_.code == 2 ? Upper(group_.text) : std::string();
                if (have_ && group_.code == 2) Next();
                sectionEnded = ReadSection(name);
                continue;
            }
            Next();  // groups outside a section mean nothing
        }
        if (!sectionEnded) throw DxfError("Arquivo DXF inválido: o arquivo termina antes do fim (EOF)");
    }

private:
    void Next() { have_ = in_.Next(group_); }
    bool AtEntityStart() const { return !have_ || group_.code == 0; }
    bool AtSectionEnd() const {
        return !have_ || (group_.code == 0 && (Is(group_.text, "ENDSEC") || Is(group_.text, "EOF") || Is(group_.text, "SECTION")));
    }
    // Past the groups up to the next 0 group.
    void SkipToEntity() {
        do Next();
        while (!AtEntityStart());
    }
    std::string Text() const { return encoding_.ToUtf8(group_.text); }
    double Real() const { return in_.Real(group_); }
    std::int32_t Int() const {
        const std::int64_t value = in_.Integer(group_);
        constexpr std::int64_t kLimit = INT32_MAX;  // both ways, so that its negation is one too
        return static_cast<std::int32_t>(std::clamp(value, -kLimit, kLimit));
    }

    // True when the section ends with its ENDSEC.
    bool ReadSection(const std::string& name) {
        if (name == "HEADER") {
            ReadHeader();
        } else if (name == "TABLES") {
            ReadTables();
        } else if (name == "BLOCKS") {
            ReadBlocks();
        } else if (name == "ENTITIES") {
            ReadEntities();
        } else {
            while (!AtSectionEnd()) Next();
        }
        if (!have_ || group_.code != 0 || !Is(group_.text, "ENDSEC")) return false;
        Next();
        return true;
    }

    void ReadHeader() {
        std::string variable;
        std::string version, codePage;
        while (!AtSectionEnd()) {
            if (group_.code == 9) {
                variable = Upper(group_.text);
            } else if (variable == "$ACADVER" && group_.code == 1) {
                version = Upper(group_.text);
            } else if (variable == "$DWGCODEPAGE" && group_.code == 3) {
                codePage = Upper(group_.text);
            } else if (variable == "$USERR1" && group_.code == 40) {
                drawing_.variables["USERR1"] = Real();
            } else if (variable == "$PDSIZE" && group_.code == 40) {
                drawing_.variables["PDSIZE"] = Real();
            } else if (variable == "$PDMODE" && group_.code == 70) {
                drawing_.variables["PDMODE"] = static_cast<std::int16_t>(Int());
            } else if (variable == "$CECOLOR" && group_.code == 62) {
                drawing_.variables["CECOLOR"] = ColorText(Int());
            }
            Next();
        }
        encoding_ = version >= "AC1021" ? DxfTextEncoding::Utf8() : DxfTextEncoding::CodePage(codePage);
    }

    void ReadTables() {
        while (!AtSectionEnd()) {
            if (group_.code != 0) {
                Next();
            } else if (Is(group_.text, "LAYER")) {
                ReadLayer();
            } else if (Is(group_.text, "APPID")) {
                ReadApplication();
            } else {
                SkipToEntity();
            }
        }
    }

    void ReadLayer() {
        std::string name;
        std::int32_t color = 7;
        ApplicationGroups application;
        for (Next(); !AtEntityStart(); Next()) {
            if (application.Take(group_) || group_.code >= 1000) continue;
            if (group_.code == 2) name = Text();
            if (group_.code == 62) color = Int();
        }
        if (name.empty()) return;
        color = std::abs(color);  // negative: the layer is off
        LayerNamed(name).color = color >= 1 && color <= 255 ? color : 7;
    }

    void ReadApplication() {
        for (Next(); !AtEntityStart(); Next()) {
            if (group_.code == 2) {
                const std::string name = Text();
                if (!name.empty() && !SameMember(name, kLabelApplication)) AddApplication(drawing_, name);
            }
        }
    }

    // The layer of that name, added when the file uses it without a table entry.
    struct Layer& LayerNamed(const std::string& name) {
        if (lastLayer_ != nullptr && lastLayer_->name == name) return *lastLayer_;  // entities come in runs of one layer
        const auto [found, added] = layers_.try_emplace(Upper(name), drawing_.layers.size());
        if (!added) return *(lastLayer_ = drawing_.layers[found->second].get());
        drawing_.layers.push_back(std::make_shared<struct Layer>(::cad::builtin::Layer{name, 7}));
        return *(lastLayer_ = drawing_.layers.back().get());
    }

    // Block definitions, kept for the INSERTs that draw them; those of the
    // spaces (*Model_Space, *Paper_Space...) are not drawings of their own.
    void ReadBlocks() {
        while (!AtSectionEnd()) {
            if (group_.code != 0 || !Is(group_.text, "BLOCK")) {
                Next();
                continue;
            }
            std::string name;
            BlockDrawing drawing;
            for (Next(); !AtEntityStart(); Next()) {
                if (group_.code == 2) name = Upper(group_.text);
                if (group_.code == 10) drawing.baseX = Real();
                if (group_.code == 20) drawing.baseY = Real();
            }
            block_ = &drawing;
            while (have_ && !AtSectionEnd() && !(group_.code == 0 && Is(group_.text, "ENDBLK"))) ReadEntity();
            block_ = nullptr;
            if (name.empty() || name.rfind("*MODEL_SPACE", 0) == 0 || name.rfind("*PAPER_SPACE", 0) == 0) continue;
            if (name[0] != '*') NotWritten("BLOCK");  // anonymous ones belong to the entities that use them
            blocks_[name] = std::move(drawing);
        }
    }

    void ReadEntities() {
        while (!AtSectionEnd()) ReadEntity();
    }

    // The entity at the current group, into the model or the block being read.
    void ReadEntity() {
        if (group_.code != 0) {
            Next();
            return;
        }
        const std::string type = Upper(group_.text);
        if (type == "POINT") {
            ReadPoint();
        } else if (type == "LWPOLYLINE") {
            ReadLightweightPolyline();
        } else if (type == "POLYLINE") {
            ReadPolyline();
        } else if (type == "LINE" || type == "ARC" || type == "CIRCLE") {
            ReadCurve(type);
        } else if (type == "TEXT" || type == "MTEXT" || type == "ATTRIB") {
            ReadText(type);
        } else if (type == "INSERT" || type == "DIMENSION") {
            ReadInsert(type);
        } else {
            SkipToEntity();
            if (type != "SEQEND" && type != "ENDBLK") NotShown(type);
        }
    }

    // Where a block lands: its base point to the insertion point, scaled,
    // turned, in the INSERT's plane as seen from above. A DIMENSION's block
    // holds its picture in world coordinates already.
    void ReadInsert(const std::string& type) {
        const bool dimension = type == "DIMENSION";
        EntityCommon& common = FreshCommon();
        ApplicationGroups application;
        std::string name;
        Vector3 at{0, 0, 0};
        double xScale = 1, yScale = 1, rotation = 0;
        for (Next(); !AtEntityStart(); Next()) {
            if (TakeCommon(common, application)) continue;
            if (group_.code == 2) name = Upper(group_.text);
            if (dimension) continue;
            switch (group_.code) {
                case 10: at[0] = Real(); break;
                case 20: at[1] = Real(); break;
                case 30: at[2] = Real(); break;
                case 41: xScale = Real(); break;
                case 42: yScale = Real(); break;
                case 50: rotation = Real() * kDegree; break;
                default: break;
            }
        }
        if (!InModelSpace(common, type)) return;
        const double cosine = std::cos(rotation), sine = std::sin(rotation);
        const PlaneMap placed{cosine * xScale, -sine * yScale, sine * xScale, cosine * yScale, at[0], at[1]};
        const PlaneMap map = dimension ? PlaneMap{} : PlaneMap::Seen(ObjectPlane(common.extrusion), at[2]).After(placed);
        if (block_ != nullptr) {
            block_->inserts.emplace_back(name, map);
            return;
        }
        const auto found = blocks_.find(name);
        if (found == blocks_.end() || !std::isfinite(map.a + map.b + map.c + map.d + map.e + map.f)) {
            NotShown(type);
            return;
        }
        Draw(found->second, dimension ? PlaneMap{1, 0, 0, 1, found->second.baseX, found->second.baseY} : map, common, 0);
        NotWritten(type);
    }

    // A block's items into the drawing's context through the map; an item of
    // layer "0" or colour by block takes the INSERT's.
    void Draw(const BlockDrawing& block, const PlaneMap& map, const EntityCommon& insert, int depth) {
        const PlaneMap fromBase = map.After({1, 0, 0, 1, -block.baseX, -block.baseY});
        for (const ContextItem& item : block.items) {
            if (inserted_ >= kInsertedItems) return;
            ++inserted_;
            ContextItem placed = Mapped(item, fromBase);
            if (placed.layer == "0") placed.layer = insert.layer;
            if (placed.color == 0) placed.color = insert.color;
            drawing_.context.push_back(std::move(placed));
        }
        if (depth >= kBlockDepth) return;
        for (const auto& [name, where] : block.inserts) {
            const auto found = blocks_.find(name);
            if (found != blocks_.end()) Draw(found->second, fromBase.After(where), insert, depth + 1);
        }
    }

    // The common part of the entity about to be read; one kept for all, so
    // that its lists are not allocated anew for each entity.
    EntityCommon& FreshCommon() {
        common_.layer = "0";
        common_.color = 256;
        common_.paperSpace = false;
        common_.extrusion = {0, 0, 1};
        common_.xdata.clear();
        common_.textLengths.clear();
        return common_;
    }

    // Takes the group when it is one every entity has; false otherwise.
    bool TakeCommon(EntityCommon& common, ApplicationGroups& application) {
        if (application.Take(group_)) return true;
        if (group_.code >= 1000) {
            TakeXData(common);
            return true;
        }
        switch (group_.code) {
            case 8: common.layer = Text(); return true;
            case 62: common.color = Int(); return true;
            case 67: common.paperSpace = Int() == 1; return true;
            case 210: common.extrusion[0] = Real(); return true;
            case 220: common.extrusion[1] = Real(); return true;
            case 230: common.extrusion[2] = Real(); return true;
            default: return false;
        }
    }

    void TakeXData(EntityCommon& common) {
        std::vector<XData>& xdata = common.xdata;
        const size_t before = xdata.size();
        TakeXDataItem(xdata);
        if (xdata.size() > before) common.textLengths.push_back(group_.binaryNumber ? 0 : group_.text.size());
    }

    void TakeXDataItem(std::vector<XData>& xdata) {
        const int code = group_.code;
        if (code == 1001) {
            const std::string name = Text();
            if (!SameMember(name, kLabelApplication)) AddApplication(drawing_, name);
            xdata.push_back({1001, Variant(name)});
        } else if (xdata.empty()) {
            return;  // extended data begins with its application's name
        } else if (code >= 1010 && code < 1060) {
            xdata.push_back({static_cast<std::int16_t>(code), Variant(Real())});
        } else if (code == 1070) {
            xdata.push_back({static_cast<std::int16_t>(code), Variant(static_cast<std::int16_t>(Int()))});
        } else if (code == 1071) {
            xdata.push_back({static_cast<std::int16_t>(code), Variant(Int())});
        } else if (code <= 1071) {
            xdata.push_back({static_cast<std::int16_t>(code), Variant(Text())});
        }
    }

    // The entity goes into the model when it is of the model space; one of
    // the paper space is counted as left out.
    bool InModelSpace(const EntityCommon& common, const std::string& type) {
        if (block_ != nullptr || !common.paperSpace) {  // a block's: drawn where it is inserted
            LayerNamed(common.layer);
            return true;
        }
        NotShown(type + " (espaço do papel)");
        return false;
    }

    // A point or polyline of the model; in a block, a polyline is drawn
    // with the block (points are the model's alone).
    EntityRef AddEntity(EntityKind kind, EntityCommon& common, std::vector<double> coordinates) {
        auto entity = std::make_shared<Entity>();
        entity->kind = kind;
        entity->layer = std::move(common.layer);
        entity->color = common.color;
        entity->coordinates = std::move(coordinates);
        entity->xdata = JoinedLongTexts(common.xdata, common.textLengths);
        if (block_ == nullptr) drawing_.entities.push_back(entity);
        return entity;
    }

    void ReadPoint() {
        EntityCommon& common = FreshCommon();
        ApplicationGroups application;
        std::vector<double> at{0, 0, 0};
        for (Next(); !AtEntityStart(); Next()) {
            if (TakeCommon(common, application)) continue;
            if (group_.code == 10) at[0] = Real();
            if (group_.code == 20) at[1] = Real();
            if (group_.code == 30) at[2] = Real();
        }
        if (InModelSpace(common, "POINT")) AddEntity(EntityKind::Point, common, std::move(at));
    }

    void ReadLightweightPolyline() {
        EntityCommon& common = FreshCommon();
        ApplicationGroups application;
        auto shape = std::make_shared<PolylineShape>();
        VertexList vertices;
        for (Next(); !AtEntityStart(); Next()) {
            if (TakeCommon(common, application)) continue;
            switch (group_.code) {
                case 10: vertices.Start(Real()); break;  // each x starts a vertex
                case 20: vertices.SetY(Real()); break;
                case 40: vertices.SetWidth(0, Real()); break;
                case 41: vertices.SetWidth(1, Real()); break;
                case 42: vertices.SetBulge(Real()); break;
                case 38: shape->elevation = Real(); break;
                case 43: shape->constantWidth = Real(); break;
                case 70: shape->closed = (Int() & 1) != 0; break;
                default: break;
            }
        }
        if (InModelSpace(common, "LWPOLYLINE")) AddPolyline(common, std::move(shape), std::move(vertices), false);
    }

    // A POLYLINE and the VERTEX entities after it, up to its SEQEND.
    void ReadPolyline() {
        EntityCommon& common = FreshCommon();
        ApplicationGroups application;
        auto shape = std::make_shared<PolylineShape>();
        std::int32_t flags = 0;
        double defaultStart = 0, defaultEnd = 0;
        for (Next(); !AtEntityStart(); Next()) {
            if (TakeCommon(common, application)) continue;
            switch (group_.code) {
                case 30: shape->elevation = Real(); break;
                case 40: defaultStart = Real(); break;
                case 41: defaultEnd = Real(); break;
                case 70: flags = Int(); break;
                default: break;
            }
        }
        VertexList vertices;
        while (have_ && group_.code == 0 && Is(group_.text, "VERTEX")) {
            vertices.Start(0, defaultStart, defaultEnd);
            for (Next(); !AtEntityStart(); Next()) {
                switch (group_.code) {
                    case 10: vertices.xy[vertices.xy.size() - 2] = Real(); break;
                    case 20: vertices.SetY(Real()); break;
                    case 30: vertices.SetZ(Real()); break;
                    case 40: vertices.SetWidth(0, Real()); break;
                    case 41: vertices.SetWidth(1, Real()); break;
                    case 42: vertices.SetBulge(Real()); break;
                    default: break;
                }
            }
        }
        if (have_ && group_.code == 0 && Is(group_.text, "SEQEND")) SkipToEntity();
        constexpr std::int32_t k3dPolyline = 8, kPolygonMesh = 16, kPolyfaceMesh = 64;
        if ((flags & (kPolygonMesh | kPolyfaceMesh)) != 0) {  // surfaces, not polylines
            NotShown(common.paperSpace ? "POLYLINE (malha, espaço do papel)" : "POLYLINE (malha)");
            return;
        }
        shape->closed = (flags & 1) != 0;
        if (InModelSpace(common, "POLYLINE")) AddPolyline(common, std::move(shape), std::move(vertices), (flags & k3dPolyline) != 0);
    }

    // Vertices in the polyline's plane (or, for a 3D polyline, in the world)
    // become world vertices; the shape keeps what else the file said.
    void AddPolyline(EntityCommon& common, std::shared_ptr<PolylineShape> shape, VertexList vertices, bool threeD) {
        shape->extrusion = threeD ? Vector3{0, 0, 1} : common.extrusion;
        const ObjectPlane plane(shape->extrusion);
        std::vector<double> world;
        if (plane.IsWorld()) {
            world = std::move(vertices.xy);
        } else {
            world.reserve(vertices.xy.size());
            for (size_t i = 0; i + 1 < vertices.xy.size(); i += 2) {
                const Vector3 p = plane.ToWorld({vertices.xy[i], vertices.xy[i + 1], shape->elevation});
                world.insert(world.end(), {p[0], p[1]});
            }
            shape->objectVertices = std::move(vertices.xy);
        }
        if (threeD) {
            shape->z = std::move(vertices.z);
            shape->elevation = 0;
        } else {
            shape->bulges = std::move(vertices.bulges);  // the sides of a 3D polyline are straight
        }
        shape->widths = std::move(vertices.widths);
        const bool plain = !shape->closed && shape->elevation == 0 && plane.IsWorld() && shape->bulges.empty() &&
                           shape->widths.empty() && shape->constantWidth == 0 && !threeD;
        const EntityRef entity = AddEntity(EntityKind::LightweightPolyline, common, std::move(world));
        if (!plain) entity->shape = std::move(shape);
        if (block_ != nullptr) {
            ContextItem outline = ContextOf(common);
            outline.layer = entity->layer;
            outline.path = PolylineOutline(*entity);
            block_->items.push_back(std::move(outline));
        }
    }

    void ReadCurve(const std::string& type) {
        EntityCommon& common = FreshCommon();
        ApplicationGroups application;
        Vector3 start{0, 0, 0}, end{0, 0, 0};
        double radius = 0, startAngle = 0, endAngle = 360;
        for (Next(); !AtEntityStart(); Next()) {
            if (TakeCommon(common, application)) continue;
            switch (group_.code) {
                case 10: start[0] = Real(); break;
                case 20: start[1] = Real(); break;
                case 30: start[2] = Real(); break;
                case 11: end[0] = Real(); break;
                case 21: end[1] = Real(); break;
                case 31: end[2] = Real(); break;
                case 40: radius = Real(); break;
                case 50: startAngle = Real(); break;
                case 51: endAngle = Real(); break;
                default: break;
            }
        }
        if (!InModelSpace(common, type)) return;
        ContextItem item = ContextOf(common);
        if (type == "LINE") {  // its ends are world points
            item.path = {start[0], start[1], end[0], end[1]};
            AddContext(type, std::move(item));
            return;
        }
        // Centre and angles in its plane.
        double sweep = 2 * std::numbers::pi;
        if (type == "ARC") {
            sweep = std::fmod(endAngle - startAngle, 360.0);
            if (sweep <= 0) sweep += 360;
            sweep *= kDegree;
        }
        const double from = type == "ARC" ? std::fmod(startAngle, 360.0) * kDegree : 0;
        if (!std::isfinite(from) || !std::isfinite(sweep) || !std::isfinite(radius)) return;
        const ObjectPlane plane(common.extrusion);
        const Vector3 centre = plane.ToWorld(start);
        if (plane.IsWorld() || plane.IsMirrored()) {  // an arc of the world's plane, seen from above or below
            item.kind = ContextItem::Kind::Arc;
            item.x = centre[0];
            item.y = centre[1];
            item.radius = std::fabs(radius);
            item.start = plane.IsWorld() ? from : std::numbers::pi - from - sweep;
            item.end = item.start + sweep;
        } else {  // tilted: its outline as seen from above
            std::vector<double> arc;
            AppendArc(arc, start[0], start[1], radius, from, from + sweep);
            for (size_t i = 0; i + 1 < arc.size(); i += 2) {
                const Vector3 p = plane.ToWorld({arc[i], arc[i + 1], start[2]});
                item.path.push_back(p[0]);
                item.path.push_back(p[1]);
            }
        }
        AddContext(type, std::move(item));
    }

    void ReadText(const std::string& type) {
        EntityCommon& common = FreshCommon();
        ApplicationGroups application;
        Vector3 at{0, 0, 0}, aligned{0, 0, 0}, direction{0, 0, 0};
        bool hasAligned = false, hasDirection = false;
        int horizontal = 0, vertical = 0, flags = 0;
        double height = 1, rotation = 0, width = 0;
        std::string text;
        for (Next(); !AtEntityStart(); Next()) {
            if (TakeCommon(common, application)) continue;
            switch (group_.code) {
                case 1: text += group_.text; break;
                case 3: text += group_.text; break;  // MTEXT: the parts before the last
                case 10: at[0] = Real(); break;
                case 20: at[1] = Real(); break;
                case 30: at[2] = Real(); break;
                case 11: direction[0] = aligned[0] = Real(); hasAligned = hasDirection = true; break;
                case 21: direction[1] = aligned[1] = Real(); break;
                case 31: direction[2] = aligned[2] = Real(); break;
                case 40: height = Real(); break;
                case 41: width = Real(); break;  // MTEXT: the width its lines wrap at
                case 50: rotation = Real() * kDegree; break;
                case 70: flags = Int(); break;  // ATTRIB: 1 when hidden
                case 72: horizontal = Int(); break;
                case 73: vertical = Int(); break;
                default: break;
            }
        }
        if (IsLabel(common)) {  // a point's name the program wrote: the point carries it
            drawing_.labelHeight = height;
            return;
        }
        if (!InModelSpace(common, type) || (type == "ATTRIB" && (flags & 1) != 0)) return;
        ContextItem item = ContextOf(common);
        item.kind = ContextItem::Kind::Text;
        item.height = height;
        if (type == "MTEXT") {  // world point, direction by a vector or an angle
            item.text = MTextPlainText(encoding_.ToUtf8(text));
            item.width = width > 0 && std::isfinite(width) ? width : 0;
            item.x = at[0];
            item.y = at[1] - height;  // the first line's baseline below its top
            item.rotation = hasDirection && (direction[0] != 0 || direction[1] != 0) ? std::atan2(direction[1], direction[0]) : rotation;
        } else {  // a point in its plane: the second one when it is aligned otherwise than left on the baseline
            item.text = encoding_.ToUtf8(text);
            const bool justified = hasAligned && (horizontal != 0 || vertical != 0);
            const Vector3 p = ObjectPlane(common.extrusion).ToWorld(justified ? aligned : at);
            item.x = p[0];
            item.y = p[1];
            item.rotation = rotation;
        }
        AddContext(type, std::move(item));
    }

    ContextItem ContextOf(const EntityCommon& common) const {
        ContextItem item;
        item.layer = common.layer;
        item.color = common.color;
        return item;
    }

    void AddContext(const std::string& type, ContextItem item) {
        if (block_ != nullptr) {
            block_->items.push_back(std::move(item));
            return;
        }
        drawing_.context.push_back(std::move(item));
        NotWritten(type);
    }

    bool IsLabel(const EntityCommon& common) const {
        return !common.xdata.empty() && SameMember(common.xdata[0].value.AsText(), kLabelApplication);
    }

    void NotShown(const std::string& type) {
        if (block_ != nullptr) return;  // the block's definition is counted
        ++contents_.skipped[type];
        NotWritten(type);
    }
    void NotWritten(const std::string& type) { ++contents_.notWritten[type]; }

    GroupReader& in_;
    DxfContents& contents_;
    Drawing& drawing_;
    Group group_;
    bool have_ = false;
    DxfTextEncoding encoding_ = DxfTextEncoding::CodePage("ANSI_1252");
    std::unordered_map<std::string, size_t> layers_;  // by name in capitals: index in the drawing's layers
    struct Layer* lastLayer_ = nullptr;
    EntityCommon common_;
    std::unordered_map<std::string, BlockDrawing> blocks_;  // by name in capitals
    BlockDrawing* block_ = nullptr;  // the block whose entities are being read
    size_t inserted_ = 0;            // items drawn for INSERTs so far
};

}  // namespace

std::string MTextPlainText(const std::string& text) {
    std::string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '{' || c == '}') continue;
        if (c != '\\' || i + 1 >= text.size()) {
            plain += c;
            continue;
        }
        const char code = text[++i];
        switch (code) {
            case 'P': case 'X': plain += '\n'; break;
            case '~': plain += ' '; break;
            case '\\': case '{': case '}': plain += code; break;
            case 'L': case 'l': case 'O': case 'o': case 'K': case 'k': break;  // underline, overline, strike
            case 'S': {  // a stack: numerator over denominator
                const size_t end = text.find(';', i + 1);
                const std::string stacked = text.substr(i + 1, end == std::string::npos ? std::string::npos : end - i - 1);
                for (char s : stacked) plain += s == '^' || s == '#' ? '/' : s;
                i = end == std::string::npos ? text.size() : end;
                break;
            }
            default: {  // a formatting code ending in ';': font, height, colour, width...
                const size_t end = text.find(';', i + 1);
                i = end == std::string::npos ? text.size() : end;
            }
        }
    }
    return plain;
}

DxfContents ReadDxfFrom(dxf::GroupReader& in, const std::string& name) {
    DxfContents contents;
    contents.drawing = NewDrawing(name);
    Reader(in, contents).Read();
    return contents;
}

DxfContents OpenDxf(const std::string& path) {
    const std::filesystem::path file = Utf8Path(path);
    std::ifstream in(file, std::ios::binary);
    if (!in) throw DxfError("Arquivo DXF inválido: não foi possível abrir " + path);
    dxf::GroupReader groups(in);
    return ReadDxfFrom(groups, Utf8Text(file.filename()));
}

DxfContents ReadDxf(const std::string& content, const std::string& name) {
    dxf::GroupReader in(content);
    return ReadDxfFrom(in, name);
}

}  // namespace cad::builtin
