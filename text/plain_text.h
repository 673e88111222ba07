#pragma once

#include <optional>
#include <string>
#include <string_view>

// The text of a plain-text file from its bytes, whoever wrote it: UTF-8 with
// or without a byte order mark, UTF-16 with a byte order mark or, without
// one, told by where its zero bytes fall, and otherwise Windows code page
// 1252. Table files and memorials are read through it. No Qt.
namespace text_encoding {

// The bytes decoded to UTF-8. Never fails: every byte becomes some character
// (a lone UTF-16 surrogate or an odd last byte of UTF-16 is U+FFFD).
std::string PlainTextUtf8(std::string_view bytes);

// Why decoded text is no text, in Portuguese ("tem bytes nulos"): a zero, or
// more control characters than one in a hundred (tab, line ends, form feed
// and the old end-of-file mark are text). None for text.
std::optional<std::string> NotTextReason(std::string_view text);

// PlainTextUtf8, or none with the reason of NotTextReason in `reason`.
std::optional<std::string> ReadPlainText(std::string_view bytes, std::string* reason);

}  // namespace text_encoding
