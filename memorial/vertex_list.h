#pragma once

#include <string>

#include "memorial/writer.h"
#include "table/string_grid.h"

namespace memorial {

// What the vertex sheet adds to each vertex, the same for all of them: the
// sigmas (m) and the ellipsoidal altitude (m), the positioning method and
// limit type codes, and the registry office (CNS) and deed of the neighbours.
struct VertexListOptions {
    RingOptions ring{};
    Extended sigmaEast = 0.10L, sigmaNorth = 0.10L;
    Extended altitude = 0, sigmaAltitude = 0.10L;
    std::string method = "PG1";     // método de posicionamento
    std::string limitType = "LA1";  // tipo de limite
    std::string cns{}, registration{};
};

// The vertex sheet of the georeferencing system as tab-separated text with
// "\n" line ends, to paste into its spreadsheet: a caption row, then one row
// per vertex of the ring the memorial describes (same order and names):
// vertex, E, sigma E, N, sigma N, altitude, sigma h, method, limit type, CNS,
// deed and the neighbour along the leg that leaves the vertex. Numbers have 2
// decimals and a decimal comma without thousands separators (7400070,06), as
// the sheet takes them; a tab or line break in a text becomes a space. A table
// without legs gives the caption row alone. A distance that is not a number
// throws geometry::ConversionError.
std::string VertexListText(const table::StringGrid& grid, const VertexListOptions& options);

}  // namespace memorial
