// DmsToDegrees never fails and gives a finite angle; writing it back never fails.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "geometry/sexagesimal.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const geometry::Extended degrees = geometry::DmsToDegrees(text);
    if (!std::isfinite(degrees)) std::abort();
    geometry::DegreesToDms(degrees, geometry::kWholeSeconds);
    return 0;
}
