#pragma once

#include <QString>

#include <optional>
#include <string>

// The text of a descriptive memorial from a file, for the window: the file
// dialog's filter, and the file's bytes decoded by memorial/memorial_file.h
// (text in UTF-8, UTF-16 or code page 1252, RTF, ODT, and PDF where the
// program was built with a PDF reader).
namespace memorial_source {

// The file dialog's filter for the files it reads.
QString FileFilter();

// False on a build without the PDF reader (Windows).
bool ReadsPdf();

// The file's text as UTF-8; none, with the reason in `error` (Portuguese),
// when it cannot be read.
std::optional<std::string> Read(const QString& path, QString* error);

}  // namespace memorial_source
