// Any text read as DXF: a drawing or a DxfError, never a crash or another
// exception.
#include <cstdint>
#include <string>

#include "cad/builtin/dxf.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    try {
        cad::builtin::ReadDxf(std::string(reinterpret_cast<const char*>(data), size), "fuzz.dxf");
    } catch (const cad::builtin::DxfError&) {
    }
    return 0;
}
