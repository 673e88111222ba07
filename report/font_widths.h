#pragma once

#include <cstddef>
#include <optional>

// The widths of the report's typeface: Liberation Sans, whose metrics are
// those of Helvetica and Arial, so that a PDF naming the standard Helvetica
// shows text exactly where the layout put it, whichever of them the viewer
// has. No Qt.
namespace report {

enum class Face : unsigned char { Regular, Bold };

// A face's vertical metrics, in em.
struct VerticalMetrics {
    double ascent, descent, lineGap;
};

// The advance of `c` in `face`, in em; none for a character the typeface
// does not have.
std::optional<double> StandardAdvance(Face face, char32_t c);

VerticalMetrics StandardVerticalMetrics(Face face);

namespace font_data {

struct Width {
    char32_t code;
    unsigned short units;
};
struct FaceMetrics {
    int ascender, descender, lineGap;
};

extern const int kUnitsPerEm;
extern const FaceMetrics kRegular, kBold;
extern const Width kRegularWidths[], kBoldWidths[];
extern const std::size_t kRegularWidthCount, kBoldWidthCount;

}  // namespace font_data

}  // namespace report
