#include "text/plain_text.h"

#include "text/code_page_1252.h"

namespace text_encoding {

namespace {

constexpr std::string_view kUtf8Mark = "\xEF\xBB\xBF";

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
        AppendUtf8(text, c);  // a lone surrogate comes out as U+FFFD
    }
    if (bytes.size() % 2) AppendUtf8(text, 0xFFFD);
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

std::string FromCp1252(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 8);
    for (const char byte : bytes) AppendUtf8(text, text_encoding::FromCp1252(static_cast<unsigned char>(byte)));
    return text;
}

}  // namespace

std::string PlainTextUtf8(std::string_view bytes) {
    if (bytes.starts_with("\xFF\xFE")) return FromUtf16(bytes.substr(2), true);
    if (bytes.starts_with("\xFE\xFF")) return FromUtf16(bytes.substr(2), false);
    if (bytes.starts_with(kUtf8Mark)) bytes.remove_prefix(kUtf8Mark.size());
    if (const std::optional<bool> little = Utf16LittleEndianByZeros(bytes)) return FromUtf16(bytes, *little);
    if (IsValidUtf8(bytes)) return std::string(bytes);
    return FromCp1252(bytes);
}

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

std::optional<std::string> ReadPlainText(std::string_view bytes, std::string* reason) {
    std::string text = PlainTextUtf8(bytes);
    if (std::optional<std::string> notText = NotTextReason(text)) {
        *reason = std::move(*notText);
        return std::nullopt;
    }
    return text;
}

}  // namespace text_encoding
