#pragma once

#include <filesystem>
#include <string>
#include <string_view>

// File names travel as UTF-8 text; the system's calls take them as paths,
// which on Windows are UTF-16, so that "Área ção.dxf" and C:\Users\João are
// found under their own names.
namespace text_encoding {

inline std::filesystem::path Utf8Path(std::string_view utf8) {
    return std::filesystem::path(std::u8string_view(reinterpret_cast<const char8_t*>(utf8.data()), utf8.size()));
}

inline std::string Utf8Text(const std::filesystem::path& path) {
    const std::u8string text = path.u8string();
    return std::string(reinterpret_cast<const char*>(text.data()), text.size());
}

}  // namespace text_encoding
