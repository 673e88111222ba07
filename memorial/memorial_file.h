#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The text of a descriptive memorial from the bytes of its file, for the
// window and the command line alike:
// - plain text in UTF-8 (with or without a byte order mark), in UTF-16 with a
//   byte order mark or, without one, told by where its zero bytes fall, and
//   otherwise in Windows code page 1252;
// - RTF (by the suffix .rtf, or text that starts with "{\rtf");
// - ODT (by the suffix .odt, or a ZIP signature): the paragraphs of its
//   content.xml;
// - PDF (by the suffix .pdf, or "%PDF-") where the build has a PDF reader.
// The text comes back as UTF-8; the paragraphs of RTF, ODT and PDF end in
// "\n", plain text keeps its own line ends. No Qt.
namespace memorial {

// A memorial is kilobytes; a file this big is not one.
inline constexpr std::size_t kLargestMemorialFile = 64 * 1024 * 1024;

// False on a build without the PDF reader (Windows).
bool ReadsPdf();

// `name` is the file's name or path (UTF-8) as the messages show it; its
// suffix, of any case, names the format when the bytes do not. None, with the
// reason in `error` (a Portuguese sentence naming the file), for a file too
// big, one that is not text (zero bytes that are not UTF-16, control
// characters), an ODT or PDF that cannot be read, or a PDF on a build
// without the reader.
std::optional<std::string> MemorialFileText(std::string_view bytes, std::string_view name, std::string* error);

}  // namespace memorial
