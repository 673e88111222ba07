#include "table/undo_history.h"

#include <algorithm>
#include <new>
#include <span>
#include <utility>

namespace table {

namespace {

using Cells = StringGrid::Cells;

const std::string kNoName;

// The heap memory of a text; short ones live inside the string.
size_t HeapBytes(const std::string& text) {
    static const size_t inside = std::string().capacity();
    return text.capacity() > inside ? text.capacity() + 1 : 0;
}

size_t CellsBytes(std::span<const std::string> cells) {
    size_t bytes = sizeof(Cells) + cells.size() * sizeof(std::string);
    for (const std::string& cell : cells) bytes += HeapBytes(cell);
    return bytes;
}

size_t ViewBytes(const ViewState& view) {
    const EntryPanel& panel = view.panel;
    return HeapBytes(panel.pointName) + HeapBytes(panel.angle) + HeapBytes(panel.previousAzimuth) +
           HeapBytes(panel.distance) + HeapBytes(panel.neighbour);
}

size_t GridRowsBytes(const StringGrid& grid, int first, int end) {
    size_t bytes = 0;
    for (int row = first; row < end; ++row) bytes += CellsBytes(grid.StoredCells(row));
    return bytes;
}

bool SameRow(const StringGrid& a, int rowOfA, const StringGrid& b, int rowOfB) {
    return std::ranges::equal(a.StoredCells(rowOfA), b.StoredCells(rowOfB));
}

// Rows [first, end) of the grid, with room for `room` rows.
std::vector<Cells> CopyRows(const StringGrid& grid, int first, int end, size_t room) {
    std::vector<Cells> rows;
    rows.reserve(room);
    for (int row = first; row < end; ++row) {
        const std::span<const std::string> cells = grid.StoredCells(row);
        rows.emplace_back(cells.begin(), cells.end());
    }
    return rows;
}

}  // namespace

UndoHistory::UndoHistory(const StringGrid& grid, size_t budget) : recorded_(0, 0), budget_(budget) { Reset(grid); }

void UndoHistory::Reset(const StringGrid& grid) {
    Lose();  // the old steps and copy go first, leaving their memory to the new copy
    TakeAsStart(grid);
    saved_ = 0;
}

bool UndoHistory::Record(const StringGrid& grid, std::string name, const ViewState& before, const ViewState& after) {
    if (lost_) {
        TakeAsStart(grid);
        return false;
    }
    const Change change = ChangeFrom(grid);
    const bool sameRows = change.first == change.recordedEnd && change.first == change.gridEnd;
    if (sameRows && recorded_.ColCount() == grid.ColCount()) return false;
    try {
        AddStep(grid, change, name, before, after);
    } catch (const std::bad_alloc&) {
        // The steps give their memory back for one more try; failing again,
        // the copy of the grid goes too.
        DropSteps();
        try {
            AddStep(grid, change, name, before, after);
        } catch (const std::bad_alloc&) {
            Lose();
            throw;
        }
    }
    DropOldestOverBudget();
    return true;
}

UndoHistory::Change UndoHistory::ChangeFrom(const StringGrid& grid) const {
    const int recordedRows = recorded_.RowCount();
    const int gridRows = grid.RowCount();
    const int common = std::min(recordedRows, gridRows);
    int first = 0;
    while (first < common && SameRow(recorded_, first, grid, first)) ++first;
    // The rows alike at the bottom, as far as the rows alike at the top leave
    // them: an added leg's new entry row matches the entry row it filled.
    int sameAtEnd = 0;
    while (sameAtEnd < common - first &&
           SameRow(recorded_, recordedRows - 1 - sameAtEnd, grid, gridRows - 1 - sameAtEnd)) {
        ++sameAtEnd;
    }
    return {first, recordedRows - sameAtEnd, gridRows - sameAtEnd};
}

void UndoHistory::AddStep(const StringGrid& grid, const Change& change, std::string& name, const ViewState& before,
                          const ViewState& after) {
    const int recordedCount = change.recordedEnd - change.first;
    const int gridCount = change.gridEnd - change.first;
    // Made aside while the history is as it was; the room for the most rows
    // either side has lets undo and redo exchange them without asking for more.
    Step step{{}, before, after, change.first, gridCount,
              CopyRows(grid, change.first, change.gridEnd, static_cast<size_t>(std::max(recordedCount, gridCount))),
              recorded_.ColCount(), 0};
    const size_t rowBytes = std::max(GridRowsBytes(recorded_, change.first, change.recordedEnd),
                                     GridRowsBytes(grid, change.first, change.gridEnd));
    step.bytes = sizeof(Step) + HeapBytes(name) + ViewBytes(before) + ViewBytes(after) + rowBytes;
    steps_.push_back(std::move(step));
    Step& added = steps_.back();
    // The changed rows go into the copy of the grid, and the ones they
    // replace, moved out of it, into the step.
    try {
        recorded_.ExchangeRows(added.first, recordedCount, added.rows);
    } catch (const std::bad_alloc&) {
        steps_.pop_back();
        throw;
    }
    recorded_.SetColCount(grid.ColCount());
    added.name = std::move(name);
    stepBytes_ += added.bytes;
    DropRedoSteps();  // the added step moves down into their place
    done_ = steps_.size();
}

// The steps between the done ones and the one just added.
void UndoHistory::DropRedoSteps() {
    const auto redo = steps_.begin() + static_cast<std::ptrdiff_t>(done_);
    const auto added = steps_.end() - 1;
    for (auto step = redo; step != added; ++step) stepBytes_ -= step->bytes;
    steps_.erase(redo, added);
    if (saved_ && *saved_ > done_) saved_.reset();
}

void UndoHistory::DropOldestOverBudget() {
    while (stepBytes_ > budget_ && !steps_.empty()) {
        stepBytes_ -= steps_.front().bytes;
        steps_.pop_front();
        --done_;  // no redo steps right after a step was added: the oldest is a done one
        if (saved_ == 0) {
            saved_.reset();
        } else if (saved_) {
            --*saved_;
        }
    }
}

void UndoHistory::DropSteps() {
    saved_ = saved_ == done_ ? std::optional<size_t>(0) : std::nullopt;
    steps_.clear();
    done_ = 0;
    stepBytes_ = 0;
}

void UndoHistory::Lose() noexcept {
    steps_.clear();
    done_ = 0;
    stepBytes_ = 0;
    saved_.reset();
    recorded_ = StringGrid(0, 0);
    lost_ = true;
}

void UndoHistory::TakeAsStart(const StringGrid& grid) {
    recorded_ = grid;
    lost_ = false;
}

const std::string& UndoHistory::UndoName() const { return CanUndo() ? steps_[done_ - 1].name : kNoName; }

const std::string& UndoHistory::RedoName() const { return CanRedo() ? steps_[done_].name : kNoName; }

std::optional<ViewState> UndoHistory::Undo(StringGrid& grid) {
    if (!CanUndo()) return std::nullopt;
    Step& step = steps_[done_ - 1];
    ViewState view = step.before;
    Exchange(step, grid);
    --done_;
    return view;
}

std::optional<ViewState> UndoHistory::Redo(StringGrid& grid) {
    if (!CanRedo()) return std::nullopt;
    Step& step = steps_[done_];
    ViewState view = step.after;
    Exchange(step, grid);
    ++done_;
    return view;
}

// Brings the grid and recorded_ to the step's other state: the step's rows
// go into both (a copy into the grid), and the ones they replace in
// recorded_ into the step.
void UndoHistory::Exchange(Step& step, StringGrid& grid) {
    const int otherCount = static_cast<int>(step.rows.size());
    std::vector<Cells> forGrid = step.rows;
    grid.ExchangeRows(step.first, step.count, forGrid);
    try {
        recorded_.ExchangeRows(step.first, step.count, step.rows);
    } catch (const std::bad_alloc&) {
        grid.ExchangeRows(step.first, otherCount, forGrid);  // back as it was, taking no memory
        throw;
    }
    step.count = otherCount;
    const int colCount = grid.ColCount();
    grid.SetColCount(step.colCount);
    recorded_.SetColCount(step.colCount);
    step.colCount = colCount;
}

void UndoHistory::MarkSaved() {
    if (!lost_) saved_ = done_;
}

}  // namespace table
