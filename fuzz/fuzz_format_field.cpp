// FormatField never throws, for any text, width 0..40, alignment and decimals
// 0..18. The first three bytes choose the arguments.
#include <cstdint>
#include <iterator>
#include <string_view>

#include "geometry/field_format.h"

namespace {

constexpr geometry::Alignment kAlignments[] = {geometry::Alignment::Unfilled, geometry::Alignment::Left,
                                               geometry::Alignment::UnfilledZeroWhenInvalid,
                                               geometry::Alignment::RightZeroWhenInvalid};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 3) return 0;
    const int width = data[0] % 41;
    const geometry::Alignment alignment = kAlignments[data[1] % std::size(kAlignments)];
    const int decimals = data[2] % 19;
    const std::string_view text(reinterpret_cast<const char*>(data + 3), size - 3);
    geometry::FormatField(text, width, alignment, decimals);  // an exception escaping here is a crash
    return 0;
}
