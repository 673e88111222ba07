#pragma once

#include <map>
#include <stdexcept>
#include <string>

#include "cad/builtin/drawing_model.h"

// The built-in drawing as a DXF file: written as R2000 by dxflib (text in
// code page 1252, characters beyond it as \U+XXXX), read by our own reader
// from R12 to current, text or binary.
namespace cad::builtin {

// A file that cannot be read as DXF, or written; what() is the message for
// the user ("Arquivo DXF inválido: ...").
class DxfError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The registered application that marks the texts naming the points: they
// are written from the points' extended data and not read back as texts.
inline constexpr char kLabelApplication[] = "QUORVEL_ROTULO";

// Writes the drawing: layers with colours, the registered applications,
// points with their extended data (and their names as texts on "Pontos"
// once labelled), polylines as they were read, the variables $USERR1,
// $PDMODE, $PDSIZE, $CECOLOR, the extents and a view framing them. The file
// is saved as SaveFileContent does: a failed save leaves the previous file
// whole and says why. Paths are UTF-8.
void SaveDxf(const Drawing& drawing, const std::string& path);

struct DxfContents {
    DrawingRef drawing;
    std::map<std::string, int> skipped;     // what the view does not show, by type, and how many
    std::map<std::string, int> notWritten;  // what a save of the drawing leaves out (the above and more)
};

// Reads a DXF file into a new drawing named after it.
DxfContents OpenDxf(const std::string& path);
// The same from the file's content.
DxfContents ReadDxf(const std::string& content, const std::string& name);

// An MTEXT's text without its formatting codes; \P parts lines with '\n'.
std::string MTextPlainText(const std::string& text);

}  // namespace cad::builtin
