#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "table/string_grid.h"
#include "table/traverse.h"

namespace table {

// What the window shows besides the grid, restored with it.
struct ViewState {
    EntryPanel panel;
    int selectedRow = -1;  // a grid row, -1 for none
    bool rowChosen = false;  // the user chose the selected row, whose leg the panel then shows
    bool operator==(const ViewState&) const = default;
};

// Undo and redo of the table's operations. The history keeps a copy of the
// grid as last recorded (as much memory as the grid again, outside the
// budget); a step keeps only the rows an operation changed, found by
// comparing that copy with the grid, so adding or removing a leg costs a row
// or two and a paste or a recalculation the rows it rewrote.
//
// Record after every operation that may have changed the grid, one that
// stopped part way with an error included; Undo and Redo expect the grid as
// last recorded.
//
// Running out of memory: Undo and Redo are all or nothing (std::bad_alloc,
// the grid and the history as they were). Record first lets the steps go and
// tries once more; when that fails too it lets go of its copy of the grid and
// throws std::bad_alloc, and the next Record takes the grid as a new starting
// point, with nothing to undo and the saved state gone. Reset throws in the
// same state.
class UndoHistory {
public:
    static constexpr size_t kDefaultBudget = size_t{200} << 20;  // bytes the steps may hold

    explicit UndoHistory(const StringGrid& grid, size_t budget = kDefaultBudget);

    // Forgets every step; `grid` is the new starting point and the saved state.
    void Reset(const StringGrid& grid);

    // After an operation: when `grid` differs from the state last recorded
    // (cells, row count or ColCount), adds a step named `name` with what
    // changed and the views before and after, and drops the redo steps; true
    // when a step was added. The oldest steps go while the steps hold more
    // than the budget.
    bool Record(const StringGrid& grid, std::string name, const ViewState& before, const ViewState& after);

    bool CanUndo() const { return done_ > 0; }
    bool CanRedo() const { return done_ < steps_.size(); }
    const std::string& UndoName() const;  // "" when none
    const std::string& RedoName() const;

    // The grid as before the last step, and that step's `before` view;
    // nullopt (grid untouched) when there is none.
    std::optional<ViewState> Undo(StringGrid& grid);

    // The grid as after the next step, and its `after` view; nullopt when none.
    std::optional<ViewState> Redo(StringGrid& grid);

    // After a save: the current state is the saved one. Modified() is true
    // when the grid's recorded state is not the saved one (undoing back to it
    // makes it false again; once the saved state's step was dropped by the
    // budget, or redo steps past it were dropped, it cannot come back).
    void MarkSaved();
    bool Modified() const { return saved_ != done_; }

    // The memory the steps hold, an estimate from the cells' sizes: each step
    // counts the larger of the rows it changed, before or after, so that undoing
    // and redoing leave it as it is.
    size_t StepBytes() const { return stepBytes_; }

private:
    // One operation's change to rows [first, ...): the rows that the grid
    // does not hold there now, in the step's other state (before it while it
    // is done, after it once undone).
    struct Step {
        std::string name;
        ViewState before;
        ViewState after;
        int first = 0;                       // the first row that changed
        int count = 0;                       // the changed rows the grid holds now
        std::vector<StringGrid::Cells> rows; // the changed rows of the other state
        int colCount = 0;                    // ColCount in the other state
        size_t bytes = 0;                    // the step's share of StepBytes
    };

    // The rows where `grid` differs from recorded_: from `first` up to
    // `recordedEnd` in recorded_ and up to `gridEnd` in the grid.
    struct Change {
        int first;
        int recordedEnd;
        int gridEnd;
    };

    Change ChangeFrom(const StringGrid& grid) const;
    void AddStep(const StringGrid& grid, const Change& change, std::string& name, const ViewState& before,
                 const ViewState& after);
    void DropRedoSteps();
    void DropOldestOverBudget();
    void DropSteps();
    void Lose() noexcept;
    void TakeAsStart(const StringGrid& grid);
    void Exchange(Step& step, StringGrid& grid);

    StringGrid recorded_;                // the grid as last recorded
    std::deque<Step> steps_;             // oldest first
    size_t done_ = 0;                    // steps_[0, done_) may be undone, the rest redone
    std::optional<size_t> saved_;        // done_ at the saved state; none once it cannot come back
    size_t budget_;
    size_t stepBytes_ = 0;
    bool lost_ = false;                  // memory ran out: recorded_ is not the grid's state
};

}  // namespace table
