// ParseNumber either raises a ConversionError or reads a finite value whose
// 15-digit text reads back to within the rounding of 15 digits.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "geometry/number_text.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    geometry::Extended value = 0;
    try {
        value = geometry::ParseNumber(text);
    } catch (const geometry::ConversionError&) {
        return 0;
    }
    if (!std::isfinite(value)) std::abort();
    const geometry::Extended again = geometry::ParseNumber(geometry::FormatGeneral(value));
    if (std::fabs(again - value) > 1e-14L * std::fabs(value)) std::abort();
    return 0;
}
