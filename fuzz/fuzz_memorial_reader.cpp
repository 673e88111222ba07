// Any text read as a memorial, its legs put into a table and closed: no crash,
// spans inside the text with every piece inside its leg, the legs, the
// approach and the unread stretches in the order of the text without
// overlapping, names and neighbours in valid UTF-8, finite distances; the
// readings to verify inside the text and on legs that exist.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "closure/closure.h"
#include "memorial/check.h"
#include "memorial/reader.h"
#include "memorial/table_entry.h"
#include "table/text_exchange.h"
#include "table/traverse.h"
#include "text/code_page_1252.h"

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

void CheckSpan(const memorial::Span& span, size_t size) { Check(span.begin <= span.end && span.end <= size); }

void CheckLeg(const memorial::Leg& leg, size_t size) {
    CheckSpan(leg.span, size);
    for (const memorial::Piece& piece : leg.pieces) {
        CheckSpan(piece.span, size);
        Check(piece.span.begin >= leg.span.begin && piece.span.end <= leg.span.end);
    }
    Check(text_encoding::IsValidUtf8(leg.from) && text_encoding::IsValidUtf8(leg.to));
    Check(text_encoding::IsValidUtf8(leg.neighbour));
    Check(std::isfinite(leg.distance) && leg.distance >= 0 && std::isfinite(leg.direction.degrees));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const memorial::Memorial memorial = memorial::ReadMemorial(text);

    std::vector<memorial::Span> stretches;
    for (const memorial::Leg& leg : memorial.legs) {
        CheckLeg(leg, size);
        stretches.push_back(leg.span);
    }
    if (memorial.approach) {
        CheckLeg(memorial.approach->leg, size);
        stretches.push_back(memorial.approach->leg.span);
    }
    for (const memorial::Unread& unread : memorial.unread) {
        CheckSpan(unread.span, size);
        Check(text_encoding::IsValidUtf8(memorial::SpanText(text, unread.span)));
        // A coordinate that cannot be read may lie inside a leg; a stretch may not.
        const bool coordinate = unread.reason == memorial::Reason::CoordinateIllegible ||
                                unread.reason == memorial::Reason::CoordinatesIncomplete;
        if (!coordinate) stretches.push_back(unread.span);
    }
    for (const memorial::Verify& verify : memorial.verify) {
        CheckSpan(verify.span, size);
        Check(!verify.leg || *verify.leg < memorial.legs.size());
    }
    const memorial::Check check = memorial::CheckMemorial(text, memorial);
    for (const memorial::Verify& verify : check.verify) Check(!verify.leg || *verify.leg < memorial.legs.size());
    std::sort(stretches.begin(), stretches.end(),
              [](const memorial::Span& a, const memorial::Span& b) { return a.begin < b.begin; });
    for (size_t i = 1; i < stretches.size(); ++i) Check(stretches[i - 1].end <= stretches[i].begin);
    Check(text_encoding::IsValidUtf8(memorial.start.name));

    table::StringGrid grid = table::NewTraverseTable();
    memorial::AppendLegs(grid, memorial.legs);
    Check(grid.RowCount() == static_cast<int>(memorial.legs.size()) + 2);
    table::CopyTableText(grid);
    closure::ComputeClosure(grid);
    return 0;
}
