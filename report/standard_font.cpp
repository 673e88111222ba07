#include <algorithm>
#include <array>

#include "report/font_widths.h"

namespace report {

namespace {

using font_data::Width;

// Every character below U+0250 (the Latin of the reports) by direct look-up,
// the rest by a search of the sorted table.
constexpr char32_t kDirect = 0x250;

struct FaceTable {
    const Width* widths;
    std::size_t count;
    static constexpr unsigned short kLacking = 0xFFFF;  // no advance is that wide
    std::array<unsigned short, kDirect> direct;

    FaceTable(const Width* w, std::size_t n) : widths(w), count(n) {
        direct.fill(kLacking);
        for (std::size_t i = 0; i < n && w[i].code < kDirect; ++i) direct[w[i].code] = w[i].units;
    }
    std::optional<double> Advance(char32_t c) const {
        unsigned short units = kLacking;
        if (c < kDirect) {
            units = direct[c];
        } else {
            const Width* end = widths + count;
            const Width* found = std::lower_bound(widths, end, c, [](const Width& w, char32_t code) { return w.code < code; });
            if (found != end && found->code == c) units = found->units;
        }
        if (units == kLacking) return std::nullopt;
        return static_cast<double>(units) / font_data::kUnitsPerEm;
    }
};

// Built before main from the tables, which are constants.
const FaceTable kTables[] = {{font_data::kRegularWidths, font_data::kRegularWidthCount},
                             {font_data::kBoldWidths, font_data::kBoldWidthCount}};

const FaceTable& Table(Face face) { return kTables[face == Face::Bold]; }

}  // namespace

std::optional<double> StandardAdvance(Face face, char32_t c) { return Table(face).Advance(c); }

VerticalMetrics StandardVerticalMetrics(Face face) {
    const font_data::FaceMetrics& m = face == Face::Bold ? font_data::kBold : font_data::kRegular;
    const double em = font_data::kUnitsPerEm;
    return {m.ascender / em, m.descender / em, m.lineGap / em};
}

}  // namespace report
