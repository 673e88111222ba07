#include "memorial/memorial_file.h"

#include <variant>

#include "memorial/odt_text.h"
#include "memorial/zip_reader.h"
#include "table/table_file.h"
#include "text/ascii.h"
#include "text/code_page_1252.h"
#include "text/rtf_reader.h"

#ifdef QUORVEL_HAVE_POPPLER
#include <poppler-document.h>
#include <poppler-global.h>
#include <poppler-page.h>

#include <memory>
#include <vector>
#endif

namespace memorial {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";
constexpr std::size_t kRtfLookahead = 64;  // room for white space before "{\rtf"

// The suffix of the file's name, in lower case; empty when it has none.
std::string Suffix(std::string_view name) {
    const std::size_t dot = name.rfind('.');
    const std::size_t folder = name.find_last_of("/\\");
    if (dot == std::string_view::npos || (folder != std::string_view::npos && dot < folder)) return {};
    return ascii::Lower(name.substr(dot + 1));
}

std::string FileNamed(std::string_view name) { return "O arquivo " + std::string(name); }

// UTF-16 code units to UTF-8; a lone surrogate or an odd last byte is U+FFFD.
std::string FromUtf16(std::string_view bytes, bool littleEndian) {
    const auto unit = [&](std::size_t i) {
        const auto first = static_cast<unsigned char>(bytes[2 * i]), second = static_cast<unsigned char>(bytes[2 * i + 1]);
        return static_cast<char32_t>(littleEndian ? first | second << 8 : first << 8 | second);
    };
    const std::size_t units = bytes.size() / 2;
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < units; ++i) {
        char32_t c = unit(i);
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (unit(++i) - 0xDC00);
        }
        text_encoding::AppendUtf8(text, c);  // a lone surrogate comes out as U+FFFD
    }
    if (bytes.size() % 2) text_encoding::AppendUtf8(text, 0xFFFD);
    return text;
}

// UTF-16 without a byte order mark, as some editors save it: text in the
// Latin alphabets has a zero in the high byte of most of its characters and
// almost never in the low one. Which half of each pair holds the zeros tells
// the byte order. Text of one byte per character has no zero at all.
std::optional<bool> Utf16LittleEndianByZeros(std::string_view bytes) {
    if (bytes.size() < 2 || bytes.size() % 2) return std::nullopt;
    std::size_t evenZeros = 0, oddZeros = 0;
    for (std::size_t i = 0; i < bytes.size(); i += 2) {
        evenZeros += bytes[i] == 0;
        oddZeros += bytes[i + 1] == 0;
    }
    const std::size_t units = bytes.size() / 2;
    if (oddZeros * 2 >= units && evenZeros * 10 <= oddZeros) return true;
    if (evenZeros * 2 >= units && oddZeros * 10 <= evenZeros) return false;
    return std::nullopt;
}

// Why the decoded text is not a text: a zero, or more control characters
// than a stray one or two (tab, line ends, form feed and the old end-of-file
// mark are text).
std::optional<std::string> NotTextReason(std::string_view text) {
    std::size_t controls = 0;
    for (const char c : text) {
        if (c == 0) return "tem bytes nulos";
        const auto byte = static_cast<unsigned char>(c);
        controls += byte < 0x20 && c != '\t' && c != '\n' && c != '\v' && c != '\f' && c != '\r' && byte != 0x1A;
    }
    if (controls * 100 > text.size()) return "tem caracteres de controle que um texto não tem";
    return std::nullopt;
}

std::string PlainText(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE")) return FromUtf16(bytes.substr(2), true);
    if (bytes.starts_with("\xFE\xFF")) return FromUtf16(bytes.substr(2), false);
    if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
    if (const std::optional<bool> little = Utf16LittleEndianByZeros(bytes)) return FromUtf16(bytes, *little);
    return table::TableFileText(bytes);  // UTF-8, or code page 1252 when it is not valid UTF-8
}

// "{\rtf" at the start, after a byte order mark and white space.
std::optional<std::size_t> RtfStart(std::string_view bytes) {
    const std::size_t from = bytes.starts_with(kUtf8Mark) ? kUtf8Mark.size() : 0;
    const std::size_t brace = bytes.find_first_not_of(" \t\r\n", from);
    if (brace == std::string_view::npos || brace > kRtfLookahead || !bytes.substr(brace).starts_with("{\\rtf")) {
        return std::nullopt;
    }
    return brace;
}

std::string RtfText(std::string_view bytes) {
    const rtf::Document document = rtf::Read(bytes);
    std::string text;
    for (const rtf::Block& block : document.blocks) {
        if (const auto* paragraph = std::get_if<rtf::Paragraph>(&block)) {
            text += paragraph->Text() + "\n";
            continue;
        }
        for (const rtf::Row& row : std::get<rtf::Table>(block).rows) {
            for (const rtf::Cell& cell : row.cells) text += cell.Text() + "\t";
            text += "\n";
        }
    }
    return text;
}

std::optional<std::string> OdtText(std::string_view bytes, std::string_view name, std::string* error) {
    std::string reason;
    std::optional<std::string> text;
    if (const std::optional<std::string> content = zip::EntryBytes(bytes, "content.xml", kLargestMemorialFile, &reason)) {
        text = OdtContentText(*content, kLargestMemorialFile, &reason);
    }
    if (!text) *error = FileNamed(name) + " não é um documento ODT legível: " + reason + ".";
    return text;
}

#ifdef QUORVEL_HAVE_POPPLER
void IgnorePopplerMessage(const std::string&, void*) {}
#endif

std::optional<std::string> PdfText(std::string_view bytes, std::string_view name, std::string* error) {
#ifdef QUORVEL_HAVE_POPPLER
    // A damaged PDF is reported in the message; poppler's own notes on it
    // would only clutter the standard error.
    poppler::set_debug_error_function(IgnorePopplerMessage, nullptr);
    std::vector<char> data(bytes.begin(), bytes.end());  // poppler reads it in place, without a copy of its own
    const std::unique_ptr<poppler::document> document(poppler::document::load_from_data(&data));
    if (!document || document->is_locked()) {
        *error = FileNamed(name) + " não é um PDF legível (ou está protegido por senha).";
        return std::nullopt;
    }
    std::string text;
    for (int i = 0; i < document->pages(); ++i) {
        const std::unique_ptr<poppler::page> page(document->create_page(i));
        if (!page) continue;
        const poppler::byte_array utf8 = page->text().to_utf8();
        text.append(utf8.begin(), utf8.end());
        text += "\n";
    }
    return text;
#else
    (void)bytes;
    *error = "Esta versão do programa não lê PDF (" + std::string(name) + "): copie o texto do PDF e cole-o aqui.";
    return std::nullopt;
#endif
}

}  // namespace

bool ReadsPdf() {
#ifdef QUORVEL_HAVE_POPPLER
    return true;
#else
    return false;
#endif
}

std::optional<std::string> MemorialFileText(std::string_view bytes, std::string_view name, std::string* error) {
    if (bytes.size() > kLargestMemorialFile) {
        *error = FileNamed(name) + " é grande demais para um memorial.";
        return std::nullopt;
    }
    const std::string suffix = Suffix(name);
    if (bytes.starts_with("%PDF-") || suffix == "pdf") return PdfText(bytes, name, error);
    if (bytes.starts_with("PK\x03\x04") || suffix == "odt") return OdtText(bytes, name, error);
    std::string text;
    std::optional<std::string> notText;
    if (const std::optional<std::size_t> start = RtfStart(bytes)) {
        text = RtfText(bytes.substr(*start));
    } else if (suffix == "rtf") {
        // Named RTF but not starting as one: read as RTF unless it is binary.
        const std::string_view rtf = bytes.starts_with(kUtf8Mark) ? bytes.substr(kUtf8Mark.size()) : bytes;
        notText = NotTextReason(rtf);
        if (!notText) text = RtfText(rtf);
    } else {
        text = PlainText(bytes);
        notText = NotTextReason(text);
    }
    if (notText) {
        *error = FileNamed(name) + " não parece ser um texto: " + *notText + ".";
        return std::nullopt;
    }
    return text;
}

}  // namespace memorial
