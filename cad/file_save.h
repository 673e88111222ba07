#pragma once

// The program's one file save (files/file_save.h) under the names it had here.
#include "files/file_save.h"

namespace cad {

using files::FileSaveError;
using files::SaveFileContent;

}  // namespace cad
