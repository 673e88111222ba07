#pragma once

#include <string>

// Why a file could not be read or written, in Portuguese, for the messages
// of every save, export and open. No Qt.
namespace files {

// The reason an errno value stands for, as a phrase to follow a colon
// ("disco cheio", "o disco é somente leitura").
std::string ErrorReason(int error);

#ifdef _WIN32
// The same for a Windows error code (GetLastError).
std::string WindowsErrorReason(unsigned long error);
#endif

}  // namespace files
