#include "cad/polyline_import.h"

#include "cad/cad_link.h"
#include "geometry/directions.h"
#include "geometry/field_format.h"
#include "geometry/number_text.h"
#include "geometry/sexagesimal.h"
#include "table/traverse.h"

namespace cad {

namespace {

using geometry::Alignment;
using geometry::Extended;

ObjectRef SelectionSets(const CadLink& link) { return MemberObject(*ActiveDocument(link), "SelectionSets"); }

// The first object picked, or null when there is none to be had.
ObjectRef FirstPickedObject(const CadLink& link) {
    try {
        return SelectionSets(link)->Call("Item", {"TEMP"}).AsObject()->Call("Item", {std::int32_t{0}}).AsObject();
    } catch (const AutomationError&) {
        return nullptr;
    }
}

// The coordinate values in the CAD's order, up to the first that cannot be
// read as a real. Any number of them: a long polyline is read whole.
std::vector<double> CoordinateValues(const Variant& coordinates) {
    if (const auto* doubles = std::get_if<std::vector<double>>(&coordinates.value)) return *doubles;
    std::vector<double> values;
    if (const auto* elements = std::get_if<VariantArray>(&coordinates.value)) {
        for (const Variant& element : *elements) {
            try {
                values.push_back(element.AsDouble());
            } catch (const AutomationError&) {
                break;
            }
        }
    }
    return values;
}

// Half the count, an exact half going to the even neighbour.
size_t VertexCount(size_t values) {
    const size_t half = values / 2;
    return values % 2 == 1 && half % 2 == 1 ? half + 1 : half;
}

std::string FieldOf(Extended value, int width, Alignment alignment, int decimals) {
    return geometry::FormatField(geometry::FormatGeneral(value), width, alignment, decimals);
}

Extended CellNumber(const table::StringGrid& grid, int col, int row) { return geometry::ParseNumber(grid.Cell(col, row)); }

}  // namespace

void SelectAreaInCad(CadLink& link) {
    if (!ConnectToCad(link)) return;
    const ObjectRef sets = SelectionSets(link);
    try {
        sets->Call("Add", {"TEMP"});
    } catch (const AutomationError&) {  // the set exists already
    }
    Variant& TempSelectionSet = link.TempSelectionSet;
    TempSelectionSet = sets->Call("Item", {"TEMP"});
    TempSelectionSet.AsObject()->Call("Clear");
    WindowSystem& windows = link.Windows();
    windows.ForceForegroundWindow(link.CadConnection.MainWindow);
    TempSelectionSet.AsObject()->Call("SelectOnScreen");
    windows.RestoreApplication();
    windows.ForceForegroundWindow(windows.ApplicationWindow());
}

void FillTableFromPolyline(const CadLink& link, table::StringGrid& grid) {
    const ObjectRef picked = FirstPickedObject(link);
    if (!picked) return;
    const std::vector<double> values = CoordinateValues(picked->Get("Coordinates"));
    const size_t vertices = VertexCount(values.size());
    auto value = [&](size_t i) { return i < values.size() ? static_cast<Extended>(values[i]) : Extended{0}; };

    table::ClearCellsFrom(grid, 0, 1);
    const int n = static_cast<int>(vertices);
    grid.SetRowCount(n + 2);  // the header, a row per vertex and the entry row
    for (int k = 0; k < n; ++k) {
        grid.SetCell(table::kEast, k + 1,
                     std::string(geometry::TrimBlanks(FieldOf(value(2 * k), 15, Alignment::Left, 4))));
        grid.SetCell(table::kNorth, k + 1,
                     std::string(geometry::TrimBlanks(FieldOf(value(2 * k + 1), 15, Alignment::Left, 4))));
    }
    if (n >= 1) {
        const Extended east1 = CellNumber(grid, table::kEast, 1);
        const Extended north1 = CellNumber(grid, table::kNorth, 1);
        for (int row = 1; row <= n; ++row) {
            grid.SetCell(table::kEast, row,
                         FieldOf(CellNumber(grid, table::kEast, row) - east1, 12, Alignment::Unfilled, 3));
            grid.SetCell(table::kNorth, row,
                         FieldOf(CellNumber(grid, table::kNorth, row) - north1, 12, Alignment::Unfilled, 3));
        }
    }
    for (int row = 2; row <= n; ++row) {
        const Extended northP = CellNumber(grid, table::kNorth, row - 1);
        const Extended eastP = CellNumber(grid, table::kEast, row - 1);
        const Extended northQ = CellNumber(grid, table::kNorth, row);
        const Extended eastQ = CellNumber(grid, table::kEast, row);
        const Extended distance = geometry::DistanceBetween(northP, eastP, northQ, eastQ);
        grid.SetCell(table::kDistance, row, FieldOf(distance, 12, Alignment::Unfilled, 3));
        const Extended azimuth = geometry::AzimuthBetween(northP, eastP, northQ, eastQ);
        grid.SetCell(table::kAzimuth, row, geometry::DegreesToDms(azimuth, geometry::kWholeSeconds));
        grid.SetCell(table::kBearing, row, geometry::AzimuthToBearing(azimuth));
    }
    table::RemoveTableRow(grid, 1);
}

void ImportPolyline(CadLink& link, table::StringGrid& grid) {
    try {
        SelectAreaInCad(link);
    } catch (const AutomationError&) {
        SelectAreaInCad(link);  // once more, with a fresh connection; a second failure ends here
    }
    FillTableFromPolyline(link, grid);
    table::RecalculateTable(grid);
}

}  // namespace cad
