#include "cad/builtin/dxf.h"

#include <dxflib/dl_creationadapter.h>
#include <dxflib/dl_dxf.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "cad/builtin/code_page_1252.h"
#include "geometry/number_text.h"

namespace cad::builtin {

namespace {

constexpr char kInvalid[] = "Arquivo DXF inválido: ";

#ifdef _WIN32
constexpr char kNullDevice[] = "NUL";
#else
constexpr char kNullDevice[] = "/dev/null";
#endif

// dxflib's ASCII writer, kept in memory: dxflib flushes its file after every
// group, a system call each, which made a large drawing take seconds. Reals
// are written locale-free, as dxflib's own writer means to: 16 decimals with
// the trailing zeros cut, one kept.
class BufferedWriter : public DL_WriterA {
public:
    explicit BufferedWriter(DL_Codes::version version) : DL_WriterA(kNullDevice, version) {}

    void dxfReal(int gc, double value) const override {
        char digits[400];
        const auto result = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 16);
        std::string_view text(digits, static_cast<size_t>(result.ptr - digits));
        const size_t point = text.find('.');
        if (point != std::string_view::npos) {
            size_t end = text.size();
            while (end > point + 2 && text[end - 1] == '0') --end;
            text = text.substr(0, end);
        }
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

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "\U+XXXX" at i, as a character; nothing when the text there is not one.
std::optional<char32_t> UnicodeEscape(const std::string& text, size_t i) {
    if (text.compare(i, 3, "\\U+") != 0 || i + 7 > text.size()) return std::nullopt;
    char32_t c = 0;
    for (size_t k = i + 3; k < i + 7; ++k) {
        const int digit = HexDigit(text[k]);
        if (digit < 0) return std::nullopt;
        c = c * 16 + static_cast<char32_t>(digit);
    }
    return c;
}

std::int32_t ColorNumber(const Variant& cecolor) {
    const std::string text = cecolor.AsText();
    if (SameMember(text, "BYLAYER")) return 256;
    if (SameMember(text, "BYBLOCK")) return 0;
    return geometry::ParseWholeNumber(text).value_or(256);
}

std::string ColorText(int color) {
    if (color == 256) return "BYLAYER";
    if (color == 0) return "BYBLOCK";
    return std::to_string(color);
}

double RealVariable(const Drawing& drawing, const char* name) {
    const auto found = drawing.variables.find(name);
    return found == drawing.variables.end() ? 0.0 : found->second.AsDouble();
}

void WriteHeader(DL_Dxf& dxf, DL_WriterA& out, const Drawing& drawing) {
    dxf.writeHeader(out);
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

void WriteTables(DL_Dxf& dxf, DL_WriterA& out, const Drawing& drawing) {
    out.sectionTables();
    dxf.writeVPort(out);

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

    out.tableAppid(static_cast<int>(drawing.applications.size()));
    for (const std::string& application : drawing.applications) dxf.writeAppid(out, Utf8ToDxfText(application));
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
            out.dxfString(item.code, Utf8ToDxfText(item.value.AsText()));
        }
    }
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
            const int vertices = static_cast<int>(c.size() / 2);
            dxf.writePolyline(out, DL_PolylineData(vertices, 0, 0, 0), attributes);
            for (int v = 0; v < vertices; ++v) dxf.writeVertex(out, DL_VertexData(c[2 * v], c[2 * v + 1], 0, 0));
            dxf.writePolylineEnd(out);
        }
        WriteXData(out, entity->xdata);
    }
    out.sectionEnd();
}

// The drawing as dxflib hands it over while reading a file.
class Reader : public DL_CreationAdapter {
public:
    explicit Reader(DrawingRef drawing) : drawing_(std::move(drawing)) {}

    std::map<std::string, int> skipped;

    void setVariableString(const std::string& key, const std::string& value, int) override {
        if (key == "$ACADVER") utf8_ = value >= "AC1021";
    }
    void setVariableInt(const std::string& key, int value, int) override {
        if (key == "$PDMODE") drawing_->variables["PDMODE"] = static_cast<std::int16_t>(value);
        if (key == "$CECOLOR") drawing_->variables["CECOLOR"] = ColorText(value);
    }
    void setVariableDouble(const std::string& key, double value, int) override {
        if (key == "$USERR1") drawing_->variables["USERR1"] = value;
        if (key == "$PDSIZE") drawing_->variables["PDSIZE"] = value;
    }

    void addLayer(const DL_LayerData& data) override {
        pendingXData_.clear();
        const std::string name = Text(data.name);
        const int color = std::abs(attributes.getColor());
        for (const LayerRef& layer : drawing_->layers) {
            if (SameMember(layer->name, name)) {
                layer->color = color;
                return;
            }
        }
        drawing_->layers.push_back(std::make_shared<Layer>(Layer{name, color >= 1 && color <= 255 ? color : 7}));
    }

    void addPoint(const DL_PointData& data) override { AddEntity(EntityKind::Point, {data.x, data.y, data.z}); }
    void addPolyline(const DL_PolylineData&) override { polyline_ = AddEntity(EntityKind::LightweightPolyline, {}); }
    void addVertex(const DL_VertexData& data) override {
        if (polyline_) {
            polyline_->coordinates.push_back(data.x);
            polyline_->coordinates.push_back(data.y);
        }
    }

    // XDATA comes with the entity it follows, before dxflib hands the entity over.
    void addXDataApp(const std::string& appId) override {
        const std::string name = Text(appId);
        AddApplication(*drawing_, name);
        Pending(1001, Variant(name));
    }
    void addXDataString(int code, const std::string& value) override { Pending(code, Variant(Text(value))); }
    void addXDataReal(int code, double value) override { Pending(code, Variant(value)); }
    void addXDataInt(int code, int value) override { Pending(code, Variant(static_cast<std::int32_t>(value))); }

    void addLine(const DL_LineData&) override { Skip("LINE"); }
    void addArc(const DL_ArcData&) override { Skip("ARC"); }
    void addCircle(const DL_CircleData&) override { Skip("CIRCLE"); }
    void addEllipse(const DL_EllipseData&) override { Skip("ELLIPSE"); }
    void addSpline(const DL_SplineData&) override { Skip("SPLINE"); }
    void addInsert(const DL_InsertData&) override { Skip("INSERT"); }
    void addText(const DL_TextData&) override { Skip("TEXT"); }
    void addMText(const DL_MTextData&) override { Skip("MTEXT"); }
    void addHatch(const DL_HatchData&) override { Skip("HATCH"); }
    void addSolid(const DL_SolidData&) override { Skip("SOLID"); }
    void add3dFace(const DL_3dFaceData&) override { Skip("3DFACE"); }
    void addDimLinear(const DL_DimensionData&, const DL_DimLinearData&) override { Skip("DIMENSION"); }
    void addDimAlign(const DL_DimensionData&, const DL_DimAlignedData&) override { Skip("DIMENSION"); }
    void addLeader(const DL_LeaderData&) override { Skip("LEADER"); }

    // Entities inside blocks belong to no drawing the model keeps.
    void addBlock(const DL_BlockData&) override {
        pendingXData_.clear();
        inBlock_ = true;
    }
    void endBlock() override {
        pendingXData_.clear();
        inBlock_ = false;
    }
    // Table entries and objects carry extended data of their own.
    void addTextStyle(const DL_StyleData&) override { pendingXData_.clear(); }
    void addLinetype(const DL_LinetypeData&) override { pendingXData_.clear(); }
    void addDictionary(const DL_DictionaryData&) override { pendingXData_.clear(); }
    void addXRecord(const std::string&) override { pendingXData_.clear(); }

private:
    std::string Text(const std::string& raw) const { return DxfTextToUtf8(raw, utf8_); }

    void Pending(int code, Variant value) {
        XData item;
        item.code = static_cast<std::int16_t>(code);
        item.value = std::move(value);
        pendingXData_.push_back(std::move(item));
    }

    EntityRef AddEntity(EntityKind kind, std::vector<double> coordinates) {
        std::vector<XData> xdata = std::move(pendingXData_);
        pendingXData_.clear();
        if (inBlock_) return nullptr;
        auto entity = std::make_shared<Entity>();
        entity->kind = kind;
        entity->layer = Text(attributes.getLayer());
        entity->color = attributes.getColor();
        entity->coordinates = std::move(coordinates);
        entity->xdata = std::move(xdata);
        drawing_->entities.push_back(entity);
        polyline_ = nullptr;
        return entity;
    }
    void Skip(const char* type) {
        pendingXData_.clear();
        if (!inBlock_) ++skipped[type];
    }

    DrawingRef drawing_;
    EntityRef polyline_;
    std::vector<XData> pendingXData_;
    bool utf8_ = false;
    bool inBlock_ = false;
};

// A DXF file in text form has its first section near the top (after comment
// groups) and ends with EOF; anything else (a binary DXF, another file, a
// cut-off one) is refused before dxflib reads it.
void CheckDxfText(const std::string& content) {
    const size_t first = content.find_first_not_of(" \t\r\n");
    const size_t section = content.find("SECTION");
    const bool startsWithGroupCode = first != std::string::npos && content[first] >= '0' && content[first] <= '9';
    if (!startsWithGroupCode || section == std::string::npos || section > 4096) {
        throw DxfError(std::string(kInvalid) + "o arquivo não começa por uma seção DXF");
    }
    const size_t last = content.find_last_not_of(" \t\r\n\x1a");
    if (last == std::string::npos || last < 2 || content.compare(last - 2, 3, "EOF") != 0) {
        throw DxfError(std::string(kInvalid) + "o arquivo termina antes do fim (EOF)");
    }
}

}  // namespace

std::string Utf8ToDxfText(const std::string& utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (size_t i = 0; i < utf8.size();) {
        const char32_t c = text_encoding::NextUtf8(utf8, i);
        if (const auto byte = text_encoding::ToCp1252(c)) {
            out += static_cast<char>(*byte);
        } else {
            out += "\\U+";
            const char32_t code = c > 0xFFFF ? 0xFFFD : c;  // four digits: the basic plane only
            for (int shift = 12; shift >= 0; shift -= 4) out += "0123456789ABCDEF"[(code >> shift) & 0xF];
        }
    }
    return out;
}

std::string DxfTextToUtf8(const std::string& text, bool utf8File) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        if (const auto escaped = UnicodeEscape(text, i)) {
            text_encoding::AppendUtf8(out, *escaped);
            i += 7;
        } else if (utf8File) {
            text_encoding::AppendUtf8(out, text_encoding::NextUtf8(text, i));
        } else {
            text_encoding::AppendUtf8(out, text_encoding::FromCp1252(static_cast<unsigned char>(text[i++])));
        }
    }
    return out;
}

void SaveDxf(const Drawing& drawing, const std::string& path) {
    DL_Dxf dxf;
    delete dxf.out(kNullDevice, DL_Codes::AC1015);  // sets the version dxflib writes for
    BufferedWriter out(DL_Codes::AC1015);
    WriteHeader(dxf, out, drawing);
    WriteTables(dxf, out, drawing);
    WriteBlocks(dxf, out);
    WriteEntities(dxf, out, drawing);
    dxf.writeObjects(out);
    dxf.writeObjectsEnd(out);
    out.dxfEOF();

    const std::string partial = path + ".partial";
    {
        std::ofstream file(partial, std::ios::binary | std::ios::trunc);
        file.write(out.Text().data(), static_cast<std::streamsize>(out.Text().size()));
        file.close();
        if (!file) {
            std::error_code ignored;
            std::filesystem::remove(partial, ignored);
            throw DxfError("Não foi possível gravar " + path);
        }
    }
    std::error_code error;
    std::filesystem::rename(partial, path, error);
    if (error) {
        std::filesystem::remove(partial, error);
        throw DxfError("Não foi possível gravar " + path);
    }
}

DxfContents OpenDxf(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw DxfError(std::string(kInvalid) + "não foi possível abrir " + path);
    std::stringstream buffer;
    buffer << file.rdbuf();
    return ReadDxf(buffer.str(), std::filesystem::path(path).filename().string());
}

DxfContents ReadDxf(const std::string& content, const std::string& name) {
    CheckDxfText(content);
    DxfContents contents;
    contents.drawing = NewDrawing(name);
    Reader reader(contents.drawing);
    DL_Dxf dxf;
    std::istringstream stream(content);
    try {
        if (!dxf.in(stream, &reader)) throw DxfError(std::string(kInvalid) + "não foi possível ler " + name);
    } catch (const DxfError&) {
        throw;
    } catch (const std::exception& error) {
        throw DxfError(std::string(kInvalid) + error.what());
    }
    contents.skipped = std::move(reader.skipped);
    return contents;
}

}  // namespace cad::builtin
