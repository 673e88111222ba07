// Any text read as RTF: no crash, no sanitizer report, and every run's text
// is valid UTF-8 for the window to show.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "text/rtf_reader.h"

namespace {

bool IsUtf8(std::string_view s) {
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        const size_t length = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (length == 0 || i + length > s.size()) return false;
        for (size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

void CheckParagraph(const rtf::Paragraph& paragraph) {
    for (const rtf::Run& run : paragraph.runs) {
        if (!IsUtf8(run.text)) std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const rtf::Document document = rtf::Read(std::string_view(reinterpret_cast<const char*>(data), size));
    for (const rtf::Block& block : document.blocks) {
        if (const auto* paragraph = std::get_if<rtf::Paragraph>(&block)) {
            CheckParagraph(*paragraph);
            continue;
        }
        for (const rtf::Row& row : std::get<rtf::Table>(block).rows) {
            for (const rtf::Cell& cell : row.cells) {
                for (const rtf::Paragraph& paragraph : cell.paragraphs) CheckParagraph(paragraph);
            }
        }
    }
    return 0;
}
