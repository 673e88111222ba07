#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/extended.h"
#include "geometry/number_text.h"
#include "table/string_grid.h"

namespace closure {

using geometry::Extended;

inline constexpr Extended kSquareMetresPerHectare = 10'000;

// A point of the traverse and the leg that ends at it (azimuth in degrees,
// distance, neighbour along it); the start has no leg, and its name is empty.
struct Vertex {
    std::string name;
    Extended east = 0, north = 0;
    Extended azimuth = 0, distance = 0;
    std::string neighbour;
};

// How far a traverse misses its start, its perimeter and area, and the
// traverse adjusted by the compass rule so that it closes.
struct Closure {
    int legs = 0;
    // The computed end minus the start, its length and its direction (degrees).
    Extended misclosureEast = 0, misclosureNorth = 0, misclosure = 0, misclosureAzimuth = 0;
    Extended perimeter = 0;
    // N of "1:N" = floor(perimeter / misclosure), at most the largest long
    // long; none when the misclosure is under half a millimetre.
    std::optional<long long> precision;
    Extended area = 0;  // m², positive
    bool clockwise = false;
    Extended adjustedArea = 0;
    // The start, then the end of each leg: legs + 1 vertices each; none in a summary.
    std::vector<Vertex> vertices, adjusted;
};

// A leg's cell the closure cannot read: a distance or an azimuth that is not
// a number as the table writes numbers (a decimal point, no thousands
// separator, nothing around it but spaces), an empty azimuth, or a distance
// so large that the sums leave the extended range. A ConversionError, so
// that whoever catches a table's bad number catches it; what() is Portuguese
// and names the cell (BadCellText).
class BadCell : public geometry::ConversionError {
public:
    BadCell(int row, int column, std::string text, bool tooLarge = false);
    const char* what() const noexcept override { return description_.c_str(); }

    int row;     // the table's row: 1 for the first leg
    int column;  // table::kDistance or table::kAzimuth
    std::string text;
    bool tooLarge;  // a number, but past what the closure can sum

private:
    std::string description_;
};

// 'coluna Azimute: "45,5" não é um número' and, for a cell that holds a
// digit, why ("a tabela usa ponto decimal, sem separador de milhar");
// 'coluna Azimute: vazia'; 'coluna Distancia: "1e4000" é grande demais para
// o cálculo'. The column as the table's caption names it; a text longer than
// 60 bytes is cut there, "…" after it.
std::string CellProblemText(int column, std::string_view text, bool tooLarge = false);

// "linha 3, " and the cell's problem: the row as the window counts it.
std::string BadCellText(int row, int column, std::string_view text, bool tooLarge = false);

// How much a closure holds: everything, or only what the status line shows
// (misclosure, perimeter, precision, area and orientation; no vertices, no
// adjustment), which is quicker.
enum class Detail { Full, Summary };

// The closure of the legs of a traverse table: the data rows with a distance,
// in order, their azimuths read from the azimuth column. Everything follows
// from the distances and azimuths, never from the rounded coordinate cells.
// The first leg's distance or azimuth that is not a number throws BadCell:
// an azimuth is never taken as 0° for a text that is no angle.
Closure ComputeClosure(const table::StringGrid& grid, Extended startEast = 0, Extended startNorth = 0,
                       Detail detail = Detail::Full);

// Twice the signed area of a ring of vertices (each once, the first not
// repeated at the end), positive counterclockwise.
Extended TwiceSignedArea(std::span<const Vertex> ring);

// "Perímetro 360,00 m · Área 7.994,79 m² (0,7995 ha) · Fechamento 0,112 m (1:3.202)",
// "Fechamento exato ao milímetro" for a closure under half a millimetre, and
// "Sem lados na tabela" without legs.
std::string StatusLine(const Closure& closure);

}  // namespace closure
