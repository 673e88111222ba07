#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "memorial/reader.h"
#include "memorial/reasons.h"
#include "memorial/tokens.h"

// What the reader recognises in a memorial's tokens, in the order of the
// text, before it puts legs together from them: one type for each kind.
namespace memorial::events {

enum class Role { From, To, Unknown };

// "da estaca 1", "até o vértice M-105", "até atingir o V-01", "ao ponto
// inicial" (no name, toStart).
struct Vertex {
    std::string name;
    Role role = Role::Unknown;
    bool toStart = false;
};

// "N 7.749.936,42 m e E 591.205,46 m", "(E=...; N=...)", "612.480 m E e 7.954.210 m N".
struct PlaneCoordinates {
    Coordinates coordinates;
};

// "20°14'44\" S e 56°21'59\" WGr.": a vertex's latitude and longitude.
struct Geographic {
    GeographicCoordinates coordinates;
};

// One axis alone, or a coordinate that is no number.
struct CoordinatesProblem {
    Reason reason = Reason::CoordinateIllegible;
};

// An azimuth, bearing or deflection read whole; `verify` when a slip was
// read as the text means it.
struct DirectionRead {
    Direction direction;
    std::optional<Reason> verify;
    std::string detail;
};

// A direction that cannot be read; `strong` when a value was written (not
// just a key word without one).
struct DirectionProblem {
    Reason reason = Reason::DegreesIllegible;
    bool strong = false;
};

// "no mesmo alinhamento": the direction of the leg before.
struct SameDirection {};

// "a 110,54 m", "distância de 99,99 m", "- 187,25m", in metres.
struct DistanceRead {
    Extended metres = 0;
    std::optional<Reason> verify;
    std::string detail;
    std::optional<Extended> otherwise;  // the other reading of separators that leave a doubt
};

// "distância de 1.51,75 m".
struct DistanceProblem {
    Reason reason = Reason::DistanceIllegible;
    bool strong = false;
};

// "confrontando com Rua das Palmeiras".
struct Neighbour {
    std::string text;
};

// "com o mesmo".
struct SameNeighbour {};

// "deste,", "daí", "segue", "pelo córrego": what follows is the next leg.
struct LegStart {
    enum class By {
        Leaving,  // a word that leaves a vertex: "daí", "deste"
        Going,    // a verb of going: "segue", "seguindo"
        Along,    // going along a boundary: "pelo córrego", "por este"
    };
    By by = By::Going;
};

// "até encontrar a cerca", "até a sua cabeceira": where a stretch ends, unnamed.
struct Target {};

// "início", "inicial", "inicia-se": the description's first vertex.
struct StartPhrase {};

// A word of a curve (curva, arco, raio) or of a natural boundary (margem,
// córrego), not of a straight leg.
struct Cue {
    bool curve = false;
};

// "amarrado": the legs of the sentence tie a reference mark.
struct Tie {};

struct Area {
    Extended squareMetres = 0;
};

struct Perimeter {
    Extended metres = 0;
};

struct SentenceEnd {};

using Kind = std::variant<Vertex, PlaneCoordinates, Geographic, CoordinatesProblem, DirectionRead, DirectionProblem,
                          SameDirection, DistanceRead, DistanceProblem, Neighbour, SameNeighbour, LegStart, Target,
                          StartPhrase, Cue, Tie, Area, Perimeter, SentenceEnd>;

struct Event {
    Span span;       // all its words
    Span valueSpan;  // the value alone: the name, the angle, the number, the neighbour's text
    Kind kind;

    template <typename T>
    bool Is() const {
        return std::holds_alternative<T>(kind);
    }
};

// Hands each event to `take` in the order of the text, keeping none.
using EventSink = std::function<void(const Event&)>;
void FindEvents(std::string_view text, const EventSink& take);

}  // namespace memorial::events
