#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// One entry of a ZIP archive held in memory, found through the central
// directory, stored or deflated. Every offset and size the archive states is
// checked against its bytes, an entry's data against its CRC-32, and no entry
// grows past `largest` bytes whatever size it claims. No ZIP64, no
// encryption. No Qt.
namespace memorial::zip {

// The bytes of the entry named `name` (its path in the archive); none, with
// the reason in `reason` (Portuguese, a phrase to follow a colon), when the
// archive is not a readable ZIP, has no such entry or the entry cannot be
// read.
std::optional<std::string> EntryBytes(std::string_view archive, std::string_view name, std::size_t largest,
                                      std::string* reason);

}  // namespace memorial::zip
