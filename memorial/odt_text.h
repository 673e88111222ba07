#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The text of an OpenDocument text's content.xml: each paragraph and heading
// (text:p, text:h, in tables and lists too) on its own line ending in "\n",
// the spaces, tabs and line breaks ODF writes as elements (text:s, text:tab,
// text:line-break) as characters, white space within a paragraph collapsed
// as ODF does, XML entities and character references decoded. Comments
// (office:annotation) and notes (text:note) are left out. The namespace is
// taken from the document's own declarations, not from a prefix. No Qt.
namespace memorial {

// None, with the reason in `reason` (Portuguese, a phrase to follow a colon),
// when the XML is not well formed or the text would pass `largest` bytes.
std::optional<std::string> OdtContentText(std::string_view contentXml, std::size_t largest, std::string* reason);

}  // namespace memorial
