#pragma once

#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "closure/closure.h"
#include "geometry/extended.h"
#include "memorial/reader.h"

// The check of a memorial that was read, which the reader's window and
// quorvel-cli show alike: the closure of its legs, the declared area and
// perimeter against the computed ones, and the readings that ask for the
// user's eye (Verificar) beside the reader's own.
//
// Stated coordinates. Each leg whose end vertex has plane coordinates in the
// text (a leg back to the first vertex ends at the first vertex's) is walked
// from the last vertex whose coordinates are known: the previous vertex's
// stated ones, the first vertex's for the first leg, or the computed chain
// since the last stated vertex. The chain breaks at a stretch that was not
// read, so a leg is never compared across one. Since every leg starts afresh
// from stated coordinates, one wrong leg is flagged alone.
//
// The text's own precision. Every number in the text is rounded to its last
// digit, so a text whose legs and coordinates agree can still miss by the
// sum of those roundings, and no more:
//   - a point whose coordinates end at the place p (0,01 for "7.400.000,25")
//     lies within p/2 of them on each axis: p/2·√2 (each axis its own place);
//   - a distance ending at the place q is within q/2;
//   - a direction whose last figure is of resolution r (1" for whole
//     seconds, 1' when the text gives minutes only, 0,01" for "48,47"")
//     is within r/2, which moves the leg's end by up to distance·r/2; a
//     deflection carries the roundings of every deflection since the last
//     azimuth or bearing.
// The tolerance of a comparison is twice the sum over both ends and the legs
// between them (kSafety): numbers copied from a computation that rounded its
// intermediates still pass, a leg misread by more than that does not.
namespace memorial {

using geometry::Extended;

inline constexpr Extended kSafety = 2;

// A leg is out of scale when it is longer than this many times the median
// leg and longer than all the other legs together.
inline constexpr Extended kOutOfScaleMedians = 10;

// A declared figure beside the one computed from the legs.
struct Comparison {
    Extended declared = 0, computed = 0;

    Extended Difference() const { return computed - declared; }
    // The difference as a percentage of the declared figure; none for 0.
    std::optional<Extended> Percent() const;
};

// The largest distance between a vertex's stated coordinates and the one the
// legs reach from the first vertex's stated coordinates.
struct LargestDifference {
    Extended distance = 0;
    size_t leg = 0;      // index of the leg that ends at the vertex
    std::string vertex;  // its name
};

struct Check {
    // Of the legs from the first vertex's stated coordinates (0, 0 without).
    closure::Closure closure;
    std::string statusLine;  // closure::StatusLine
    std::optional<Comparison> area, perimeter;  // when the memorial declares them
    // Only when the first vertex's coordinates are stated and some other vertex's.
    std::optional<LargestDifference> largest;
    // The reader's items and those of the check, in the order of the text.
    std::vector<Verify> verify;
};

// The check of the memorial read from `utf8Text`, of its own legs or of
// `legs` (the memorial's legs as the user corrected them: the same legs in the
// same order, with their pieces' spans in `utf8Text`). A stretch's precision
// is read from the text; a value the user changed gives its own.
Check CheckMemorial(std::string_view utf8Text, const Memorial& memorial);
Check CheckMemorial(std::string_view utf8Text, const Memorial& memorial, std::span<const Leg> legs);

// A stretch not read or an item to verify: what the user is shown of them,
// merged in the order of the text.
struct Finding {
    Span span;
    bool unread = false;  // Não lido; else Verificar
    Reason reason = Reason::NoDirection;
    std::optional<size_t> leg;  // index of the leg it touches
    std::string detail;
};

std::vector<Finding> Findings(const Memorial& memorial, const Check& check);

// "Não lido: <reason>: <text>" or "Verificar: lado N: <reason> (<detail>):
// <text>" (N from 1; no "lado N: " without a leg and no " (<detail>)"
// without a detail), the text of the span on one line.
std::string FindingLine(std::string_view utf8Text, const Finding& finding);

}  // namespace memorial
