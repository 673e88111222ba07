#pragma once

#include <string>
#include <vector>

#include "closure/closure.h"
#include "report/document.h"
#include "report/memorial_header.h"
#include "table/string_grid.h"

namespace memorial {

using geometry::Extended;

// Where the description of the perimeter begins: at the start point of the
// traverse, or at its northernmost vertex (the greatest N as printed; of
// several, the first from the start point in the table's order).
enum class RingStart { FirstVertex, Northernmost };

// The ring of a traverse as a memorial walks it, clockwise: its first vertex,
// then the end of each leg, the last being the first again. The vertices are
// the start point and the ends of every leg but the last, computed
// (`adjusted` false) or compass-adjusted; without the adjustment the last leg
// goes back to the start point, taking the misclosure. Coordinates are
// rounded to the centimetre, as printed, and each leg's azimuth and distance
// computed from them, so a reader checking the text finds the same figures;
// each leg keeps its neighbour whichever way the table runs.
//
// Names come from the point column: the start point takes the last leg's. A
// vertex without a name is called "V" followed by the number of the leg that
// ends at it in the table (the start point's is the last leg), with primes
// added ("V3'") while another vertex has that name; repeated names are kept.
// The closure must be computed with Detail::Full. No vertices for fewer than
// three legs, which enclose nothing.
std::vector<closure::Vertex> DescribedRing(const closure::Closure& closure, bool adjusted, RingStart start);

// How the table becomes the ring described: the start point of the traverse,
// its coordinates computed or adjusted, and where the description begins.
struct RingOptions {
    Extended startEast = 0, startNorth = 0;
    bool adjusted = false;
    RingStart start = RingStart::FirstVertex;
};

struct MemorialOptions {
    report::MemorialHeader header{};
    RingOptions ring{};
    // The system the coordinates are in ("SIRGAS 2000, UTM fuso 23 S"); when
    // empty they are plane coordinates, local with their origin at the start
    // point when it is at 0, 0.
    std::string coordinateReference{};
};

// The descriptive memorial of the parcel the table encloses: the header
// fields, a paragraph with the area (ha and m²) and the perimeter of the ring
// described, the perimeter from its first vertex ("Inicia-se a descrição
// deste perímetro no vértice …"), one paragraph per leg ("deste, segue
// confrontando com …, com azimute de … e distância de … m, até o vértice …,
// de coordenadas N … m e E … m;"; the neighbour is named when it changes, a
// leg without one names none), what the coordinates are, the place and date,
// and a signature. A table without legs gives "Sem lados na tabela". A
// distance that is not a number throws geometry::ConversionError.
report::Document MemorialDocument(const table::StringGrid& grid, const MemorialOptions& options);

// The memorial as plain UTF-8 text.
std::string MemorialText(const table::StringGrid& grid, const MemorialOptions& options);

}  // namespace memorial
