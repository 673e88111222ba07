#pragma once

#include <optional>
#include <string>

// The file version of an executable as dotted decimal text ("4.0.4.13"), read
// from the version record the build embeds in it; nothing when the file has
// none or cannot be read.
std::optional<std::string> FileVersionText(const std::string& path);
