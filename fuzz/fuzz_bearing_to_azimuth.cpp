// BearingToAzimuth never fails and gives a finite azimuth; turning it back
// into a bearing never fails.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "geometry/directions.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const geometry::Extended azimuth = geometry::BearingToAzimuth(text);
    if (!std::isfinite(azimuth)) std::abort();
    geometry::AzimuthToBearing(azimuth);
    return 0;
}
