#pragma once

#include <string>
#include <string_view>

// The texts of DXF files: UTF-8 from AC1021 (R2007), before it the code page
// named by $DWGCODEPAGE; in both, \U+XXXX stands for a character.
namespace cad::builtin {

class DxfTextEncoding {
public:
    static DxfTextEncoding Utf8();
    // A single-byte Windows code page by its DXF name ("ANSI_1251"); names
    // it does not know read as ANSI_1252.
    static DxfTextEncoding CodePage(std::string_view dwgCodePage);

    std::string ToUtf8(std::string_view text) const;

private:
    explicit DxfTextEncoding(const char32_t* upperHalf) : upperHalf_(upperHalf) {}
    const char32_t* upperHalf_;  // bytes 0x80 to 0xFF; null for UTF-8
};

// Text for a DXF file of code page 1252, characters beyond it as \U+XXXX.
std::string Utf8ToDxfText(const std::string& utf8);

}  // namespace cad::builtin
