#pragma once

#include <cstddef>
#include <optional>
#include <string>

// Reading a file whole, up to a limit, for every open of the program: only a
// regular file is read (a folder, a device, a FIFO or a socket is refused
// before it is opened, so that nothing waits on a pipe or reads a device
// without end), and never more than the limit. No Qt.
namespace files {

// The bytes of the regular file at `utf8Path`, when it holds at most
// `largest` bytes; none, with the reason in `reason` (Portuguese, a phrase to
// follow a colon: "é uma pasta", "o arquivo não existe", "tem 2.048 MB, mais
// que o limite de 1.024 MB"), otherwise.
std::optional<std::string> ReadFileBytes(const std::string& utf8Path, std::size_t largest, std::string* reason);

}  // namespace files
