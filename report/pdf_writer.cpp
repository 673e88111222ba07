#include "report/pdf_writer.h"

#include <zlib.h>

#include <charconv>
#include <cmath>
#include <map>
#include <new>
#include <unordered_map>
#include <vector>

#include "report/text_runs.h"
#include "text/code_page_1252.h"

namespace report {

namespace {

constexpr int kCatalog = 1, kPages = 2, kResources = 3, kRegularFont = 4, kBoldFont = 5, kInfo = 6;
constexpr int kFirstFreeObject = 7;
constexpr std::size_t kCodesPerFont = 255;  // of 256, without the space's code, which word spacing widens
constexpr int kCompression = Z_BEST_SPEED;  // two thirds of the time of the default, files a seventh larger

void AppendInteger(std::string& out, long long value) {
    char digits[24];
    const auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

// A number to `decimals` places (at most 3), without trailing zeros: the
// PDF's own syntax, whatever the process's locale.
void AppendNumber(std::string& out, double value, int decimals = 2) {
    long long scale = 1;
    for (int i = 0; i < decimals; ++i) scale *= 10;
    long long scaled = std::llround(value * static_cast<double>(scale));
    if (scaled < 0) {
        out += '-';
        scaled = -scaled;
    }
    AppendInteger(out, scaled / scale);
    long long fraction = scaled % scale;
    if (fraction == 0) return;
    out += '.';
    for (long long unit = scale / 10; unit > 0 && fraction > 0; unit /= 10) {
        out += static_cast<char>('0' + fraction / unit);
        fraction %= unit;
    }
}

void AppendHex16(std::string& out, unsigned value) {
    static const char kHex[] = "0123456789ABCDEF";
    for (int shift = 12; shift >= 0; shift -= 4) out += kHex[(value >> shift) & 0xF];
}

// UTF-16BE in hexadecimal, as PDF text strings and ToUnicode maps hold it.
void AppendUtf16Hex(std::string& out, char32_t c) {
    if (c >= 0x10000) {
        const char32_t v = c - 0x10000;
        AppendHex16(out, 0xD800 + static_cast<unsigned>(v >> 10));
        AppendHex16(out, 0xDC00 + static_cast<unsigned>(v & 0x3FF));
    } else {
        AppendHex16(out, static_cast<unsigned>(c));
    }
}

// A literal string's bytes, escaped.
void AppendLiteral(std::string& out, const std::string& bytes) {
    out += '(';
    for (const char byte : bytes) {
        const unsigned char b = static_cast<unsigned char>(byte);
        if (b == '(' || b == ')' || b == '\\') {
            out += '\\';
            out += byte;
        } else if (b < 0x20) {
            out += '\\';
            out += static_cast<char>('0' + (b >> 6));
            out += static_cast<char>('0' + ((b >> 3) & 7));
            out += static_cast<char>('0' + (b & 7));
        } else {
            out += byte;
        }
    }
    out += ')';
}

// The fonts of the file: Helvetica and Helvetica-Bold in WinAnsiEncoding
// (code page 1252), and for other characters fonts of the same faces whose
// codes are given their glyphs' names one by one, up to 255 characters each.
class FontSet {
public:
    struct Glyph {
        int font;  // the index in the resources ("/F0", "/F1", ...)
        unsigned char code;
    };
    struct ExtraFont {
        Face face;
        int object;
        std::vector<char32_t> characters;  // by code, the space's left out
    };

    Glyph Of(Face face, char32_t c, const std::function<int()>& newObject) {
        if (const std::optional<unsigned char> byte = text_encoding::ToCp1252(c); byte && *byte >= 0x20) {
            return {face == Face::Bold ? 1 : 0, *byte};
        }
        const unsigned long long key = (static_cast<unsigned long long>(face) << 32) | c;
        if (const auto found = glyphs_.find(key); found != glyphs_.end()) return found->second;
        ExtraFont* font = nullptr;
        int index = 0;
        for (std::size_t i = 0; i < extras_.size(); ++i) {
            if (extras_[i].face == face && extras_[i].characters.size() < kCodesPerFont) {
                font = &extras_[i];
                index = static_cast<int>(i) + 2;
            }
        }
        if (font == nullptr) {
            extras_.push_back({face, newObject(), {}});
            font = &extras_.back();
            index = static_cast<int>(extras_.size()) + 1;
        }
        std::size_t code = font->characters.size();
        if (code >= ' ') ++code;
        font->characters.push_back(c);
        const Glyph glyph{index, static_cast<unsigned char>(code)};
        glyphs_.emplace(key, glyph);
        return glyph;
    }

    const std::vector<ExtraFont>& Extras() const { return extras_; }

    // The character a code of an extra font stands for.
    static char32_t Character(const ExtraFont& font, std::size_t code) {
        return font.characters[code > ' ' ? code - 1 : code];
    }

private:
    std::vector<ExtraFont> extras_;
    std::unordered_map<unsigned long long, Glyph> glyphs_;
};

double WidthInThousandths(Face face, char32_t c) { return StandardAdvance(face, c).value_or(0) * 1000; }

}  // namespace

class PdfWriter::Impl {
public:
    explicit Impl(const std::string& title) : title_(title) {
        out_ = "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
        offsets_.assign(kFirstFreeObject, 0);
    }

    void AddPage(const Page& page, double width, double height) {
        content_.clear();
        Fills(page, height);
        Rules(page, height);
        Texts(page, height);
        const int contentObject = NewObject();
        const int pageObject = NewObject();
        Begin(contentObject);
        Compressed(content_);
        End();
        Begin(pageObject);
        out_ += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
        AppendNumber(out_, width, 3);
        out_ += ' ';
        AppendNumber(out_, height, 3);
        out_ += "] /Resources 3 0 R /Contents ";
        AppendInteger(out_, contentObject);
        out_ += " 0 R >>\n";
        End();
        pageObjects_.push_back(pageObject);
    }

    std::string Finish() {
        Begin(kCatalog);
        out_ += "<< /Type /Catalog /Pages 2 0 R /Lang (pt-BR) >>\n";
        End();
        Begin(kPages);
        out_ += "<< /Type /Pages /Count ";
        AppendInteger(out_, static_cast<long long>(pageObjects_.size()));
        out_ += " /Kids [";
        for (std::size_t i = 0; i < pageObjects_.size(); ++i) {
            out_ += i % 16 == 0 ? "\n" : " ";
            AppendInteger(out_, pageObjects_[i]);
            out_ += " 0 R";
        }
        out_ += "] >>\n";
        End();
        Resources();
        StandardFont(kRegularFont, "Helvetica", Face::Regular);
        StandardFont(kBoldFont, "Helvetica-Bold", Face::Bold);
        for (const FontSet::ExtraFont& font : fonts_.Extras()) ExtraFont(font);
        Begin(kInfo);
        out_ += "<< /Title <FEFF";
        for (const char32_t c : Characters(title_)) AppendUtf16Hex(out_, c == '\n' ? U' ' : c);
        out_ += "> /Creator (Quorvel) /Producer (Quorvel) >>\n";
        End();

        const std::size_t xref = out_.size();
        out_ += "xref\n0 ";
        AppendInteger(out_, static_cast<long long>(offsets_.size()));
        out_ += "\n0000000000 65535 f \n";
        for (std::size_t i = 1; i < offsets_.size(); ++i) {
            std::string offset;
            AppendInteger(offset, static_cast<long long>(offsets_[i]));
            out_ += std::string(10 - std::min<std::size_t>(10, offset.size()), '0') + offset + " 00000 n \n";
        }
        out_ += "trailer\n<< /Size ";
        AppendInteger(out_, static_cast<long long>(offsets_.size()));
        out_ += " /Root 1 0 R /Info 6 0 R >>\nstartxref\n";
        AppendInteger(out_, static_cast<long long>(xref));
        out_ += "\n%%EOF\n";
        return std::move(out_);
    }

private:
    int NewObject() {
        offsets_.push_back(0);
        return static_cast<int>(offsets_.size()) - 1;
    }
    void Begin(int object) {
        offsets_[static_cast<std::size_t>(object)] = out_.size();
        AppendInteger(out_, object);
        out_ += " 0 obj\n";
    }
    void End() { out_ += "endobj\n"; }

    void Compressed(const std::string& data) {
        uLongf size = compressBound(static_cast<uLong>(data.size()));
        std::string packed(size, '\0');
        if (compress2(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(data.data()),
                      static_cast<uLong>(data.size()), kCompression) != Z_OK) {
            throw std::bad_alloc();  // zlib fails only for want of memory here
        }
        out_ += "<< /Length ";
        AppendInteger(out_, static_cast<long long>(size));
        out_ += " /Filter /FlateDecode >>\nstream\n";
        out_.append(packed.data(), size);
        out_ += "\nendstream\n";
    }

    void Fills(const Page& page, double height) {
        if (page.fills.empty()) return;
        content_ += "q\n";
        double grey = -1;
        for (const Fill& fill : page.fills) {
            if (fill.grey != grey) {
                grey = fill.grey;
                AppendNumber(content_, grey, 3);
                content_ += " g\n";
            }
            Point(fill.x, height - fill.y - fill.height);
            AppendNumber(content_, fill.width);
            content_ += ' ';
            AppendNumber(content_, fill.height);
            content_ += " re f\n";
        }
        content_ += "Q\n";
    }

    void Rules(const Page& page, double height) {
        double width = -1, grey = -1;
        for (const Rule& rule : page.rules) {
            if (rule.width != width) {
                width = rule.width;
                AppendNumber(content_, width);
                content_ += " w\n";
            }
            if (rule.grey != grey) {
                grey = rule.grey;
                AppendNumber(content_, grey, 3);
                content_ += " G\n";
            }
            Point(rule.x1, height - rule.y1);
            content_ += "m ";
            Point(rule.x2, height - rule.y2);
            content_ += "l S\n";
        }
    }

    void Point(double x, double y) {
        AppendNumber(content_, x);
        content_ += ' ';
        AppendNumber(content_, y);
        content_ += ' ';
    }

    void Texts(const Page& page, double height) {
        if (page.texts.empty()) return;
        content_ += "BT\n";
        int font = -1;
        double size = -1, spacing = 0;
        std::string bytes;
        for (const TextRun& run : page.texts) {
            if (run.wordSpacing != spacing) {
                spacing = run.wordSpacing;
                AppendNumber(content_, spacing, 3);
                content_ += " Tw\n";
            }
            content_ += "1 0 0 1 ";
            Point(run.x, height - run.baseline);
            content_ += "Tm\n";
            bytes.clear();
            int runFont = -1;
            const auto flush = [&] {
                if (bytes.empty()) return;
                if (runFont != font || run.size != size) {
                    font = runFont;
                    size = run.size;
                    content_ += "/F";
                    AppendInteger(content_, font);
                    content_ += ' ';
                    AppendNumber(content_, size);
                    content_ += " Tf\n";
                }
                AppendLiteral(content_, bytes);
                content_ += " Tj\n";
                bytes.clear();
            };
            for (std::size_t i = 0; i < run.text.size();) {
                char32_t c = text_encoding::NextUtf8(run.text, i);
                if (c >= 0x80 && !StandardAdvance(run.face, c)) c = '?';
                const FontSet::Glyph glyph = fonts_.Of(run.face, c, [this] { return NewObject(); });
                if (glyph.font != runFont) {
                    flush();
                    runFont = glyph.font;
                }
                bytes += static_cast<char>(glyph.code);
            }
            flush();
        }
        content_ += "ET\n";
    }

    void Resources() {
        Begin(kResources);
        out_ += "<< /ProcSet [/PDF /Text] /Font << /F0 4 0 R /F1 5 0 R";
        for (std::size_t i = 0; i < fonts_.Extras().size(); ++i) {
            out_ += " /F";
            AppendInteger(out_, static_cast<long long>(i) + 2);
            out_ += ' ';
            AppendInteger(out_, fonts_.Extras()[i].object);
            out_ += " 0 R";
        }
        out_ += " >> >>\n";
        End();
    }

    void Widths(const std::vector<double>& widths) {
        out_ += " /Widths [";
        for (std::size_t i = 0; i < widths.size(); ++i) {
            out_ += i % 16 == 0 ? "\n" : " ";
            AppendNumber(out_, widths[i], 3);
        }
        out_ += "]";
    }

    void StandardFont(int object, const char* name, Face face) {
        Begin(object);
        out_ += "<< /Type /Font /Subtype /Type1 /BaseFont /";
        out_ += name;
        out_ += " /Encoding /WinAnsiEncoding /FirstChar 32 /LastChar 255";
        std::vector<double> widths;
        for (int code = 32; code <= 255; ++code) {
            widths.push_back(WidthInThousandths(face, text_encoding::FromCp1252(static_cast<unsigned char>(code))));
        }
        Widths(widths);
        out_ += " >>\n";
        End();
    }

    // A font for characters outside code page 1252: each code named after its
    // character ("uni0394"), and mapped back to it for text extraction.
    void ExtraFont(const FontSet::ExtraFont& font) {
        const std::size_t last = font.characters.size() > ' ' ? font.characters.size() : font.characters.size() - 1;
        const int toUnicode = NewObject();
        Begin(font.object);
        out_ += "<< /Type /Font /Subtype /Type1 /BaseFont /";
        out_ += font.face == Face::Bold ? "Helvetica-Bold" : "Helvetica";
        out_ += " /Encoding << /Type /Encoding /Differences [0";
        std::vector<double> widths;
        for (std::size_t code = 0; code <= last; ++code) {
            if (code == ' ') {
                out_ += " /space";
                widths.push_back(WidthInThousandths(font.face, ' '));
                continue;
            }
            const char32_t c = FontSet::Character(font, code);
            std::string name = c >= 0x10000 ? "/u" : "/uni";
            std::string hex;
            if (c >= 0x10000) {
                static const char kHex[] = "0123456789ABCDEF";
                for (int shift = 20; shift >= 0; shift -= 4) hex += kHex[(c >> shift) & 0xF];
            } else {
                AppendHex16(hex, static_cast<unsigned>(c));
            }
            out_ += (code % 8 == 0 ? "\n" : " ") + name + hex;
            widths.push_back(WidthInThousandths(font.face, c));
        }
        out_ += "] >> /FirstChar 0 /LastChar ";
        AppendInteger(out_, static_cast<long long>(last));
        Widths(widths);
        out_ += " /ToUnicode ";
        AppendInteger(out_, toUnicode);
        out_ += " 0 R >>\n";
        End();

        std::string map =
            "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
            "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
            "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
            "1 begincodespacerange\n<00> <FF>\nendcodespacerange\n";
        for (std::size_t first = 0; first <= last; first += 100) {
            const std::size_t end = std::min(last + 1, first + 100);
            AppendInteger(map, static_cast<long long>(end - first));
            map += " beginbfchar\n";
            for (std::size_t code = first; code < end; ++code) {
                static const char kHex[] = "0123456789ABCDEF";
                map += '<';
                map += kHex[code >> 4];
                map += kHex[code & 0xF];
                map += "> <";
                AppendUtf16Hex(map, code == ' ' ? U' ' : FontSet::Character(font, code));
                map += ">\n";
            }
            map += "endbfchar\n";
        }
        map += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
        Begin(toUnicode);
        Compressed(map);
        End();
    }

    std::string title_;
    std::string out_;
    std::string content_;  // the page being written
    std::vector<std::size_t> offsets_;  // of each object, by number
    std::vector<int> pageObjects_;
    FontSet fonts_;
};

PdfWriter::PdfWriter(const std::string& title) : impl_(std::make_unique<Impl>(title)) {}
PdfWriter::~PdfWriter() = default;
void PdfWriter::AddPage(const Page& page, double width, double height) { impl_->AddPage(page, width, height); }
std::string PdfWriter::Finish() { return impl_->Finish(); }

ExportResult PdfFile(const Document& document, const Progress& progress) {
    if (const std::optional<char32_t> lacking = FirstLackingCharacter(document)) {
        std::string shown;
        text_encoding::AppendUtf8(shown, *lacking);
        std::string code;
        for (int shift = *lacking >= 0x10000 ? 20 : 12; shift >= 0; shift -= 4) code += "0123456789ABCDEF"[(*lacking >> shift) & 0xF];
        return {Outcome::Failed, {},
                "o caractere \"" + shown + "\" (U+" + code + ") não existe na fonte do PDF; o ODT o mostra"};
    }
    const PageGeometry geometry;
    PageLayout layout(document, StandardMetrics(), geometry);
    const long long pages = layout.PageCount();
    if (progress && !progress(0, pages)) return {Outcome::Stopped, {}, {}};
    PdfWriter writer(document.title);
    const bool whole = layout.LayOut([&](const Page& page) {
        writer.AddPage(page, geometry.width, geometry.height);
        return !progress || progress(page.number, pages);
    });
    if (!whole) return {Outcome::Stopped, {}, {}};
    return {Outcome::Written, writer.Finish(), {}};
}

}  // namespace report
