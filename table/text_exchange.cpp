#include "table/text_exchange.h"

#include <algorithm>
#include <new>
#include <span>
#include <vector>

#include "geometry/directions.h"
#include "geometry/sexagesimal.h"
#include "table/traverse.h"

namespace table {

std::string CopyTableText(const StringGrid& grid) {
    const size_t shown = static_cast<size_t>(grid.ColCount());
    size_t length = 0;
    for (int row = 0; row < grid.RowCount(); ++row) {
        const std::span<const std::string> cells = grid.StoredCells(row);
        for (size_t col = 0; col < std::min(cells.size(), shown); ++col) length += cells[col].size();
        length += shown + 2;
    }
    std::string text;
    text.reserve(length);
    for (int row = 0; row < grid.RowCount(); ++row) {
        const std::span<const std::string> cells = grid.StoredCells(row);
        const size_t stored = std::min(cells.size(), shown);
        for (size_t col = 0; col < stored; ++col) {
            text += cells[col];
            text += '\t';
        }
        text.append(shown - stored, '\t');  // the empty cells past the row's last text
        text += "\r\n";
    }
    return text;
}

namespace {

// The lines of a text, each up to its CR LF, lone CR or lone LF. The next CR
// and the next LF are each looked for once, so a text whose lines end in one
// kind of break is read in one pass, however long.
class Lines {
public:
    explicit Lines(std::string_view text) : text_(text), nextLf_(text.find('\n')), nextCr_(text.find('\r')) {}

    // The next line, false when the text is over; a break at the very end
    // makes no further line.
    bool Next(std::string_view& line) {
        if (position_ >= text_.size()) return false;
        if (nextLf_ < position_) nextLf_ = text_.find('\n', position_);
        if (nextCr_ < position_) nextCr_ = text_.find('\r', position_);
        const size_t end = std::min(std::min(nextLf_, nextCr_), text_.size());
        line = text_.substr(position_, end - position_);
        const bool crLf = end + 1 < text_.size() && text_[end] == '\r' && text_[end + 1] == '\n';
        position_ = end + (crLf ? 2 : 1);
        return true;
    }

private:
    std::string_view text_;
    size_t position_ = 0;
    size_t nextLf_;  // the first LF from position_ on, npos when none is left
    size_t nextCr_;  // the same for CR
};

// One line's fields as a row's new first cells: as many as the line has
// fields, stored up to the last one that is not empty, with room for the
// `kept` cells the row holds (when they reach past the line's fields).
StringGrid::RowText LineCells(std::string_view line, size_t kept, std::vector<std::string_view>& fields) {
    fields.clear();
    while (!line.empty()) {
        const size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) break;
        line.remove_prefix(tab + 1);
    }
    size_t last = fields.size();
    while (last > 0 && fields[last - 1].empty()) --last;

    StringGrid::RowText row;
    row.width = static_cast<int>(fields.size());
    row.cells.reserve(kept > fields.size() ? kept : last);
    for (size_t i = 0; i < last; ++i) row.cells.emplace_back(fields[i]);
    return row;
}

// The rows a text writes from the grid's top on, and the widest line's fields.
std::vector<StringGrid::RowText> PastedRows(const StringGrid& grid, std::string_view text, int& widest) {
    std::vector<StringGrid::RowText> rows;
    std::vector<std::string_view> fields;
    Lines lines(text.substr(0, text.find('\0')));
    for (std::string_view line; lines.Next(line);) {
        const int row = static_cast<int>(rows.size());
        rows.push_back(LineCells(line, grid.StoredCells(row).size(), fields));
        widest = std::max(widest, rows.back().width);
    }
    return rows;
}

// Writes the rows into the grid, all or nothing, adding an empty row after
// the grid's last row when `entryRow` and that row would hold text.
void WriteRows(StringGrid& grid, std::vector<StringGrid::RowText>& rows, int widest, bool entryRow) {
    const int oldCount = grid.RowCount();
    bool grown = false;
    try {
        if (entryRow && static_cast<size_t>(oldCount) > rows.size()) {
            // The grid's own last row stays last: it gets its entry row first.
            if (!grid.StoredCells(oldCount - 1).empty()) {
                grid.SetRowCount(oldCount + 1);
                grown = true;
            }
        } else if (entryRow && !rows.empty()) {
            // A row keeps its cells past the line's fields.
            const StringGrid::RowText& last = rows.back();
            const size_t kept = grid.StoredCells(static_cast<int>(rows.size()) - 1).size();
            if (!last.cells.empty() || kept > static_cast<size_t>(last.width)) rows.emplace_back();
        }
        grid.Overwrite(0, rows);
    } catch (const std::bad_alloc&) {
        if (grown) grid.SetRowCount(oldCount);
        throw GridUnchanged();
    }
    if (widest > grid.ColCount()) grid.SetColCount(widest);
}

void Paste(StringGrid& grid, std::string_view text, bool entryRow) {
    // The new rows are made aside and then moved in, so that running out of
    // memory leaves the grid as it was.
    std::vector<StringGrid::RowText> rows;
    int widest = 0;
    try {
        rows = PastedRows(grid, text, widest);
    } catch (const std::bad_alloc&) {
        throw GridUnchanged();
    }
    WriteRows(grid, rows, widest, entryRow);
}

}  // namespace

void PasteTableText(StringGrid& grid, std::string_view text) { Paste(grid, text, false); }

void PasteTraverseText(StringGrid& grid, std::string_view text) {
    Paste(grid, text, true);
    FillAzimuthsFromBearings(grid);
}

void FillAzimuthsFromBearings(StringGrid& grid) {
    for (int row = 1; row < grid.RowCount(); ++row) {
        const std::string& bearing = grid.Cell(kBearing, row);
        if (grid.Cell(kAzimuth, row).empty() && !bearing.empty()) {
            grid.SetCell(kAzimuth, row,
                         geometry::DegreesToDms(geometry::BearingToAzimuth(bearing), geometry::kWholeSeconds));
        }
    }
}

}  // namespace table
