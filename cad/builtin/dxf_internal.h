#pragma once

#include <string>
#include <vector>

#include "cad/builtin/drawing_model.h"
#include "cad/builtin/dxf.h"

// What the DXF reader and writer share.
namespace cad::builtin {

namespace dxf {
class GroupReader;
}

DxfContents ReadDxfFrom(dxf::GroupReader& in, const std::string& name);

// One XDATA string of a DXF file holds 255 bytes at most. A longer text is
// written as a list ("{" ... "}") of parts of 249 bytes or more but the last,
// and read back whole.
inline constexpr size_t kXDataTextLimit = 255;
inline constexpr size_t kXDataPartMinimum = kXDataTextLimit - 6;  // a \U+XXXX escape is never cut

// The DXF text in parts of at most kXDataTextLimit bytes.
std::vector<std::string> XDataTextParts(const std::string& dxfText);

}  // namespace cad::builtin
