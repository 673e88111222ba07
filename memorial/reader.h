#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/directions.h"
#include "geometry/extended.h"
#include "memorial/reasons.h"

// Reading the descriptive memorial of a parcel (of a deed, a registry entry,
// a decree, a court decision) into the legs of its traverse. Every stretch
// that looks like a leg but cannot be read as one whole is reported with the
// reason, never dropped or completed by a guess.
namespace memorial {

using geometry::Extended;

// Bytes [begin, end) of the memorial's text.
struct Span {
    size_t begin = 0, end = 0;

    bool operator==(const Span&) const = default;
};

enum class DirectionKind { Azimuth, Bearing, Deflection };

// A leg's direction as the text gives it.
struct Direction {
    DirectionKind kind = DirectionKind::Azimuth;
    // Decimal degrees: the azimuth, the bearing's angle from the north-south
    // line, or the turn from the previous leg.
    Extended degrees = 0;
    geometry::Quadrant quadrant = geometry::Quadrant::NorthEast;  // of a bearing
    geometry::Side side = geometry::Side::Right;                  // of a deflection

    bool operator==(const Direction&) const = default;
};

// The pieces of a leg the text names, for a window to mark them.
enum class PieceKind { FromVertex, Direction, Distance, Neighbour, ToVertex, Coordinates };

struct Piece {
    PieceKind kind = PieceKind::Direction;
    Span span;

    bool operator==(const Piece&) const = default;
};

// A vertex's stated coordinates and where the text states them.
struct Coordinates {
    Extended east = 0, north = 0;
    Span span;
};

// A vertex's stated latitude and longitude, decimal degrees (south and west
// negative), and where the text states them.
struct GeographicCoordinates {
    Extended latitude = 0, longitude = 0;
    Span span;
};

// Where a leg's neighbour comes from.
enum class NeighbourSource {
    None,          // no neighbour named yet
    Stated,        // "confrontando com ...", "limitando-se com ...", "confrontante: ..."
    SameAsBefore,  // "com o mesmo", "com a mesma": the previous leg's
    Carried,       // not named: the previous leg's goes on, as memorials leave it out
};

struct Leg {
    std::string from, to;  // vertex names; `to` is empty when the text names no end
    Direction direction;
    Extended distance = 0;  // metres
    // The distance read the other way when its separators leave a doubt
    // ("48.125": 48.125 m or 48,125 m).
    std::optional<Extended> distanceOtherwise;
    std::string neighbour;
    NeighbourSource neighbourSource = NeighbourSource::None;
    std::optional<Coordinates> toCoordinates;  // of the end vertex, when stated
    std::optional<GeographicCoordinates> toGeographic;
    Span span;                                 // the whole leg
    std::vector<Piece> pieces;                 // in the order of the text
};

struct Vertex {
    std::string name;
    Span nameSpan;
    std::optional<Coordinates> coordinates;
    std::optional<GeographicCoordinates> geographic;
};

// The leg from a reference mark to the first vertex ("o ponto de partida ...
// daí segue ... até atingir o V-01, início desta descrição"): not a side of
// the parcel.
struct Approach {
    Vertex start;  // the reference mark
    Leg leg;
};

// A declared area (m²) or perimeter (m).
struct Declared {
    Extended value = 0;
    Span span;
};

// A stretch of text that looks like a leg, or like a vertex's coordinates,
// but could not be read, and why.
struct Unread {
    Span span;
    Reason reason = Reason::NoDirection;
};

// A reading that may be wrong and asks for the user's eye: a number whose
// separators leave a doubt, a typo read as the text seems to mean, a stated
// coordinate the legs do not reach. `leg` is the index in Memorial::legs of
// the leg it touches, when it touches one; `detail` adds what was found
// ("lido como 48.125 m", "0,84 m").
struct Verify {
    Span span;
    Reason reason = Reason::ThousandsOrDecimal;
    std::optional<size_t> leg;
    std::string detail;
};

struct Memorial {
    Vertex start;  // the perimeter's first vertex
    std::vector<Leg> legs;
    std::optional<Approach> approach;
    std::optional<Declared> area;
    std::optional<Declared> perimeter;
    std::vector<Unread> unread;  // in the order of the text
    std::vector<Verify> verify;  // in the order of the text
};

// Reads the memorial's UTF-8 text (broken UTF-8 passes as U+FFFD). Takes time
// linear in the text's length; never fails.
Memorial ReadMemorial(std::string_view utf8Text);

// The text of a span on one line, as the user is shown it: every run of spaces
// and line breaks one space, a word broken by a hyphen at a line end joined.
std::string SpanText(std::string_view utf8Text, Span span);

}  // namespace memorial
