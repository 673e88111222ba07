#pragma once

#include <QString>

#include <optional>
#include <string>

// The text of a descriptive memorial from a file: plain text (UTF-8, or code
// page 1252 when it is not valid UTF-8), RTF, ODT, or PDF where the program
// was built with a PDF reader. Paragraphs end in "\n".
namespace memorial_source {

// The file dialog's filter for the files it reads.
QString FileFilter();

// False on a build without the PDF reader (Windows).
bool ReadsPdf();

// The file's text as UTF-8; none, with the reason in `error` (Portuguese),
// when it cannot be read.
std::optional<std::string> Read(const QString& path, QString* error);

}  // namespace memorial_source
