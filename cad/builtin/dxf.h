#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include "cad/builtin/drawing_model.h"

// The built-in drawing as a DXF file, by dxflib: written as R2000 (text in
// code page 1252, characters beyond it as \U+XXXX), read from R12 to current.
namespace cad::builtin {

// A file that cannot be read as DXF, or written; what() is the message for
// the user ("Arquivo DXF inválido: ...").
class DxfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Writes the drawing: layers with colours, the registered applications,
// points with their extended data, lightweight polylines, and the variables
// $USERR1, $PDMODE, $PDSIZE, $CECOLOR. The file is written beside the target
// and renamed over it, so a failed save leaves the previous file whole.
void SaveDxf(const Drawing& drawing, const std::string& path);

struct DxfContents {
    DrawingRef drawing;
    std::map<std::string, int> skipped;  // entity types the drawing does not keep, and how many
};

// Reads a DXF file into a new drawing named after it.
DxfContents OpenDxf(const std::string& path);
// The same from the file's content.
DxfContents ReadDxf(const std::string& content, const std::string& name);

// Text for a DXF of code page 1252, and back (\U+XXXX for what it lacks).
std::string Utf8ToDxfText(const std::string& utf8);
std::string DxfTextToUtf8(const std::string& text, bool utf8File);

}  // namespace cad::builtin
