#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "memorial/reader.h"
#include "memorial/reasons.h"
#include "memorial/tokens.h"

// What the reader recognises in a memorial's tokens, in the order of the
// text, before it puts legs together from them.
namespace memorial {

enum class EventKind {
    Vertex,            // "da estaca 1", "até o vértice M-105", "até atingir o V-01", "ao ponto inicial"
    Coordinates,       // "N 7.749.936,42 m e E 591.205,46 m", "(E=...; N=...)", "612.480 m E e 7.954.210 m N"
    Geographic,        // "20°14'44\" S e 56°21'59\" WGr.": a vertex's latitude and longitude
    HalfCoordinates,   // one axis alone, or a coordinate that is no number: reason
    Direction,         // an azimuth, bearing or deflection read whole
    DirectionProblem,  // one that cannot be read: reason
    SameDirection,     // "no mesmo alinhamento": the direction of the leg before
    Distance,          // "a 110,54 m", "distância de 99,99 m", "- 187,25m"
    DistanceProblem,   // "distância de 1.51,75 m"
    Neighbour,         // "confrontando com Rua das Palmeiras"
    SameNeighbour,     // "com o mesmo"
    LegStart,          // "deste,", "daí", "segue": what follows is the next leg
    Target,            // "até encontrar a cerca", "até a sua cabeceira": where a stretch ends, unnamed
    StartPhrase,       // "início", "inicial", "inicia-se": the description's first vertex
    Cue,               // a word of a curve or a natural boundary, not of a straight leg
    Tie,               // "amarrado": the legs of the sentence tie a reference mark
    Area,              // m²
    Perimeter,         // m
    SentenceEnd,
};

enum class Role { From, To, Unknown };

struct Event {
    EventKind kind = EventKind::SentenceEnd;
    Span span;       // all its words
    Span valueSpan;  // the value alone: the name, the angle, the number, the neighbour's text
    // Vertex: the name (empty for "ponto inicial", with toStart) and its role.
    std::string name;
    Role role = Role::Unknown;
    bool toStart = false;
    Coordinates coordinates;
    GeographicCoordinates geographic;
    Direction direction;
    Extended value = 0;  // distance, area, perimeter
    std::string text;    // neighbour
    // Problems: why; `strong` when a value was there but could not be read
    // (not just a key word without one). Cues: `strong` for a curve (curva,
    // arco, raio), else a natural boundary (margem, córrego).
    Reason reason = Reason::NoDirection;
    bool strong = false;
    // A direction or distance read but to be verified, and what was read.
    std::optional<Reason> verify;
    std::string detail;
    // LegStart: a word that leaves a vertex ("daí", "deste"), not a verb
    // of going ("segue").
    bool fromWord = false;
};

std::vector<Event> FindEvents(std::string_view text, const std::vector<Token>& tokens);

}  // namespace memorial
