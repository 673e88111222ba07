#include "memorial/memorial_file.h"

#include <variant>

#include "memorial/odt_text.h"
#include "memorial/zip_reader.h"
#include "text/ascii.h"
#include "text/plain_text.h"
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
        notText = text_encoding::NotTextReason(rtf);
        if (!notText) text = RtfText(rtf);
    } else {
        text = text_encoding::PlainTextUtf8(bytes);
        notText = text_encoding::NotTextReason(text);
    }
    if (notText) {
        *error = FileNamed(name) + " não parece ser um texto: " + *notText + ".";
        return std::nullopt;
    }
    return text;
}

}  // namespace memorial
