// Undo and redo of the table's operations: undone, an operation gives back
// the grid byte for byte and the view before it; redone, the grid and the
// view after it. Then the budget, the saved state, and running out of memory
// (the test program's operator new counts and fails on request).
#include <gtest/gtest.h>

#include <functional>
#include <new>
#include <optional>
#include <ostream>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "geometry/number_text.h"
#include "table/string_grid.h"
#include "table/table_file.h"
#include "table/text_exchange.h"
#include "table/traverse.h"
#include "table/undo_history.h"
#include "tests/table/failing_allocator.h"
#include "tests/table/table_fixtures.h"

namespace table {
namespace {

using geometry::Quadrant;
using geometry::Side;
using ::test_memory::AllowAllocations;
using ::test_memory::FailAllocation;
using ::test_memory::LimitBytesInUse;
using testing_support::AzimuthLeg;
using testing_support::TableOfLegs;

// Everything a grid holds: its copy text, every row's stored cells (hidden
// and far ones included) and its shape.
struct Snapshot {
    std::string copy;
    std::vector<std::vector<std::string>> stored;
    int rowCount = 0;
    int colCount = 0;
    bool operator==(const Snapshot&) const = default;
};

void PrintTo(const Snapshot& snapshot, std::ostream* out) {
    *out << snapshot.rowCount << " rows, " << snapshot.colCount << " columns:\n" << snapshot.copy;
}

Snapshot SnapshotOf(const StringGrid& grid) {
    Snapshot snapshot{CopyTableText(grid), {}, grid.RowCount(), grid.ColCount()};
    for (int row = 0; row < grid.RowCount(); ++row) {
        const std::span<const std::string> cells = grid.StoredCells(row);
        snapshot.stored.emplace_back(cells.begin(), cells.end());
    }
    return snapshot;
}

// Five legs, and in row 2 a cell past the shown columns that a wide paste
// left there.
StringGrid StartTable() {
    StringGrid grid = TableOfLegs(5);
    grid.SetColCount(12);
    grid.SetCell(11, 2, "far");
    grid.SetColCount(kShownColumns);
    return grid;
}

ViewState View(EntryPanel panel, int selectedRow) { return {std::move(panel), selectedRow}; }

const ViewState kBefore = View(AzimuthLeg("6", "12.3000", "40", "Rua A"), 2);
const ViewState kAfter = View(AzimuthLeg("7", "", "", "Rua A"), 6);

EntryPanel BearingLeg() {
    EntryPanel panel = AzimuthLeg("6", "30.1500", "25.5", "Córrego do Ouro ★");
    panel.angleMode = AngleMode::Bearing;
    panel.quadrant = Quadrant::SouthEast;
    return panel;
}

EntryPanel DeflectionLeg() {
    EntryPanel panel = AzimuthLeg("6", "12.3000", "31.25");
    panel.angleMode = AngleMode::Deflection;
    panel.side = Side::Left;
    panel.previousAzimuth = "150";
    return panel;
}

// Ten fields to a line and more lines than the table has rows; the
// azimuths left for the bearings to give.
std::string WiderAndLongerText() {
    std::string text = "P\tD\tA\tR\tE\tN\tC\tX\tY\tZ\r\n";
    for (int i = 1; i <= 9; ++i) {
        const std::string number = std::to_string(i);
        text += number + "\t1" + number + "\t\t45.0000SE\t\t\tSão João\tx\t\tz" + number + "\r\n";
    }
    return text;
}

// What filling the table from a polyline does: every row cleared, a row for
// each vertex with its coordinates, the legs between them, the first vertex's
// row removed, then the recalculation.
void FillFromVertices(StringGrid& grid) {
    constexpr int kVertices = 9;
    ClearCellsFrom(grid, 0, 1);
    grid.SetRowCount(kVertices + 2);
    for (int k = 0; k < kVertices; ++k) {
        grid.SetCell(kEast, k + 1, std::to_string(10 * k) + ".000");
        grid.SetCell(kNorth, k + 1, std::to_string(k * k) + ".000");
    }
    for (int row = 2; row <= kVertices; ++row) {
        grid.SetCell(kDistance, row, "10.000");
        grid.SetCell(kAzimuth, row, std::to_string(10 * row) + ".0000");
    }
    RemoveTableRow(grid, 1);
    RecalculateTable(grid);
}

struct Operation {
    const char* name;
    std::function<void(StringGrid&)> run;
};

void PrintTo(const Operation& operation, std::ostream* out) { *out << operation.name; }

class UndoOfOperation : public testing::TestWithParam<Operation> {};

TEST_P(UndoOfOperation, GivesBackTheGridAndViewBeforeItAndRedoTheOnesAfter) {
    const Operation& operation = GetParam();
    StringGrid grid = StartTable();
    UndoHistory history(grid);
    const Snapshot before = SnapshotOf(grid);
    operation.run(grid);
    const Snapshot after = SnapshotOf(grid);
    ASSERT_NE(after, before) << "the operation changes nothing";
    ASSERT_TRUE(history.Record(grid, operation.name, kBefore, kAfter));
    EXPECT_EQ(history.UndoName(), operation.name);

    for (int round = 1; round <= 2; ++round) {  // the second undoes what the first redid
        EXPECT_EQ(history.Undo(grid), kBefore) << "round " << round;
        EXPECT_EQ(SnapshotOf(grid), before) << "round " << round;
        EXPECT_FALSE(history.CanUndo());
        EXPECT_EQ(history.RedoName(), operation.name);
        EXPECT_EQ(history.Redo(grid), kAfter) << "round " << round;
        EXPECT_EQ(SnapshotOf(grid), after) << "round " << round;
        EXPECT_FALSE(history.CanRedo());
    }

    // The history's copy of the grid went along: the next step undoes to
    // the state after this one.
    grid.SetCell(kNeighbour, 1, "next");
    ASSERT_TRUE(history.Record(grid, "next", kAfter, kAfter));
    history.Undo(grid);
    EXPECT_EQ(SnapshotOf(grid), after);
}

INSTANTIATE_TEST_SUITE_P(Operations, UndoOfOperation, testing::Values(
    Operation{"AddLegInBearingMode", [](StringGrid& grid) { AddLeg(grid, BearingLeg()); }},
    Operation{"AddLegInAzimuthMode", [](StringGrid& grid) {
        AddLeg(grid, AzimuthLeg("6", "123.4530", "12.5", "Açude"));
    }},
    Operation{"AddLegInDeflectionMode", [](StringGrid& grid) { AddLeg(grid, DeflectionLeg()); }},
    Operation{"AddLegToANewTable", [](StringGrid& grid) {
        grid = NewTraverseTable();
        AddLeg(grid, AzimuthLeg("1", "45", "100"));
    }},
    Operation{"AlterLeg", [](StringGrid& grid) {
        AlterLeg(grid, AzimuthLeg("", "300", "55.5"), 2, [](const std::string&) {});
    }},
    Operation{"RemoveTableRowInTheMiddle", [](StringGrid& grid) { RemoveTableRow(grid, 2); }},
    Operation{"RemoveTableRowOfTheLastLeg", [](StringGrid& grid) { RemoveTableRow(grid, 5); }},
    Operation{"LimparTabela", [](StringGrid& grid) { ClearRowsFrom(grid, 1); }},
    Operation{"ClearCellsFromTheFirstLeg", [](StringGrid& grid) { ClearCellsFrom(grid, 0, 1); }},
    Operation{"PasteGrowingRowsAndColumns", [](StringGrid& grid) { PasteTableText(grid, WiderAndLongerText()); }},
    Operation{"PasteOverTheFirstRowsOnly", [](StringGrid& grid) { PasteTableText(grid, "a\tb\r\n\r\nc\t\t\t\r\n"); }},
    Operation{"PasteOfBearingsFillingAzimuths", [](StringGrid& grid) {
        PasteTableText(grid, "P\tD\tA\tR\r\n1\t10\t\t30.0000SE\r\n");
        FillAzimuthsFromBearings(grid);
    }},
    Operation{"RecalculateTable", [](StringGrid& grid) { RecalculateTable(grid); }},
    Operation{"FillFromPolyline", FillFromVertices},
    Operation{"OpenATableFile", [](StringGrid& grid) { grid = TableFromFileText(CopyTableText(TableOfLegs(2))); }},
    Operation{"TypeIntoAHiddenCell", [](StringGrid& grid) { grid.SetCell(kDeflection, 3, ""); }}),
    [](const testing::TestParamInfo<Operation>& info) { return std::string(info.param.name); });

// A random operation of the window on the grid, with numbers, empty cells,
// texts that are no numbers, and a paste that may leave a table the
// recalculation stops in part way (the window records that too).
void RandomOperation(std::mt19937& random, StringGrid& grid) {
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const auto number = [&pick] { return std::to_string(pick(1, 359)) + "." + std::to_string(pick(0, 5)) + "0"; };
    try {
        switch (pick(0, 9)) {
            case 0:
            case 1:
            case 2: AddLeg(grid, AzimuthLeg(std::to_string(pick(1, 99)), number(), number(), "Lote ★")); break;
            case 3: RemoveTableRow(grid, pick(0, grid.RowCount())); break;
            case 4:
                AlterLeg(grid, AzimuthLeg("", number(), number()), pick(0, grid.RowCount()), [](const std::string&) {});
                break;
            case 5: RecalculateTable(grid); break;
            case 6: {
                std::string text;
                for (int line = pick(0, 12); line > 0; --line) {
                    for (int field = pick(0, 10); field > 0; --field) text += (pick(0, 3) == 0 ? "" : number()) + "\t";
                    text += pick(0, 1) == 0 ? "\r\n" : "\n";
                }
                PasteTableText(grid, text);
                break;
            }
            case 7:
                if (pick(0, 4) == 0) ClearRowsFrom(grid, 1);
                break;
            case 8:
                grid.SetCell(pick(0, 12), pick(0, grid.RowCount()), pick(0, 2) == 0 ? "" : "Açude " + number());
                break;
            case 9: grid.SetColCount(grid.ColCount() + pick(0, 1)); break;
        }
    } catch (const geometry::ConversionError&) {
    }
}

TEST(UndoHistory, RandomOperationsUndosAndRedosFollowTheSnapshots) {
    std::mt19937 random(20'240'611);
    const auto pick = [&random](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    StringGrid grid = StartTable();
    UndoHistory history(grid);
    // states[i] is the grid after i steps; steps[i] the views of step i.
    std::vector<Snapshot> states{SnapshotOf(grid)};
    std::vector<std::pair<ViewState, ViewState>> steps;
    size_t current = 0;
    long saved = 0;  // the steps done at the saved state, -1 once it cannot come back
    for (int i = 0; i < 4'000; ++i) {
        const int choice = pick(0, 19);
        if (choice < 5) {
            const std::optional<ViewState> view = history.Undo(grid);
            ASSERT_EQ(view.has_value(), current > 0) << "move " << i;
            if (view) {
                --current;
                EXPECT_EQ(*view, steps[current].first) << "move " << i;
            }
        } else if (choice < 8) {
            const std::optional<ViewState> view = history.Redo(grid);
            ASSERT_EQ(view.has_value(), current + 1 < states.size()) << "move " << i;
            if (view) {
                EXPECT_EQ(*view, steps[current].second) << "move " << i;
                ++current;
            }
        } else if (choice == 8) {
            history.MarkSaved();
            saved = static_cast<long>(current);
        } else {
            RandomOperation(random, grid);
            const ViewState before = View(AzimuthLeg(std::to_string(i), "", ""), pick(-1, 5));
            const ViewState after = View(AzimuthLeg("", std::to_string(i), ""), pick(-1, 5));
            const Snapshot now = SnapshotOf(grid);
            const bool changed = now != states[current];
            ASSERT_EQ(history.Record(grid, "move " + std::to_string(i), before, after), changed) << "move " << i;
            if (changed) {
                if (saved > static_cast<long>(current)) saved = -1;
                states.resize(current + 1);
                steps.resize(current);
                states.push_back(now);
                steps.emplace_back(before, after);
                ++current;
                EXPECT_EQ(history.UndoName(), "move " + std::to_string(i));
            }
        }
        ASSERT_EQ(SnapshotOf(grid), states[current]) << "move " << i;
        ASSERT_EQ(history.CanRedo(), current + 1 < states.size()) << "move " << i;
        ASSERT_EQ(history.Modified(), saved != static_cast<long>(current)) << "move " << i;
    }
    EXPECT_GT(states.size(), 100u) << "the moves made too few steps to follow";
}

TEST(UndoHistory, RecordWithoutAChangeAddsNothing) {
    StringGrid grid = StartTable();
    UndoHistory history(grid);
    EXPECT_FALSE(history.Record(grid, "nothing", kBefore, kAfter));
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.UndoName(), "");

    const std::string neighbour = grid.Cell(kNeighbour, 2);
    grid.SetCell(kNeighbour, 2, "x");
    grid.SetCell(kNeighbour, 2, neighbour);
    PasteTableText(grid, CopyTableText(grid));  // writes every shown cell as it was
    EXPECT_FALSE(history.Record(grid, "the same texts again", kBefore, kAfter));
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.Modified());

    // More columns shown and nothing else is a change.
    grid.SetColCount(9);
    EXPECT_TRUE(history.Record(grid, "wider", kBefore, kAfter));
    history.Undo(grid);
    EXPECT_EQ(grid.ColCount(), kShownColumns);
}

TEST(UndoHistory, NothingToUndoOrRedoLeavesTheGridAlone) {
    StringGrid grid = StartTable();
    UndoHistory history(grid);
    EXPECT_EQ(history.Undo(grid), std::nullopt);
    EXPECT_EQ(history.Redo(grid), std::nullopt);
    EXPECT_EQ(history.RedoName(), "");
    EXPECT_EQ(SnapshotOf(grid), SnapshotOf(StartTable()));
}

TEST(UndoHistory, ModifiedFollowsTheSavedStateThroughUndoAndRedo) {
    StringGrid grid = StartTable();
    UndoHistory history(grid);
    const auto addLeg = [&](const char* name) {
        AddLeg(grid, AzimuthLeg(name, "10", "10"));
        ASSERT_TRUE(history.Record(grid, name, kBefore, kAfter));
    };
    EXPECT_FALSE(history.Modified());
    addLeg("a");
    EXPECT_TRUE(history.Modified());
    history.Undo(grid);
    EXPECT_FALSE(history.Modified());  // back at the state it started from
    history.Redo(grid);
    history.MarkSaved();
    EXPECT_FALSE(history.Modified());
    addLeg("b");
    EXPECT_TRUE(history.Modified());
    history.Undo(grid);
    EXPECT_FALSE(history.Modified());
    history.Undo(grid);
    EXPECT_TRUE(history.Modified());
    // A new step here drops the redo steps, the saved state with them.
    addLeg("c");
    EXPECT_TRUE(history.Modified());
    history.Undo(grid);
    EXPECT_TRUE(history.Modified());
    EXPECT_FALSE(history.CanUndo());

    history.Reset(grid);
    EXPECT_FALSE(history.Modified());
    EXPECT_FALSE(history.CanUndo());
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(history.StepBytes(), 0u);
}

// The bytes one added leg's step holds in a table of `legs` legs.
size_t AddedLegStepBytes(int legs) {
    StringGrid grid = TableOfLegs(legs);
    UndoHistory history(grid);
    AddLeg(grid, AzimuthLeg(std::to_string(legs + 1), "10", "10"));
    history.Record(grid, "leg", kBefore, kAfter);
    return history.StepBytes();
}

TEST(UndoHistory, AnAddedLegsStepHoldsItsRowAloneWhateverTheTable) {
    EXPECT_GT(AddedLegStepBytes(3), 0u);
    EXPECT_LT(AddedLegStepBytes(3), 1024u);
    EXPECT_EQ(AddedLegStepBytes(3'000), AddedLegStepBytes(3));
}

TEST(UndoHistory, TheOldestStepsGoOverTheBudgetAndTheSavedStateWithThem) {
    const size_t legStep = AddedLegStepBytes(3);
    const size_t budget = 3 * legStep + legStep / 2;
    StringGrid grid = TableOfLegs(3);
    UndoHistory history(grid, budget);
    std::vector<Snapshot> states{SnapshotOf(grid)};
    for (int leg = 4; leg <= 8; ++leg) {
        AddLeg(grid, AzimuthLeg(std::to_string(leg), "10", "10"));
        ASSERT_TRUE(history.Record(grid, "leg", kBefore, kAfter));
        states.push_back(SnapshotOf(grid));
        EXPECT_LE(history.StepBytes(), budget);
    }
    int undone = 0;
    while (history.Undo(grid)) ++undone;
    EXPECT_EQ(undone, 3);
    EXPECT_EQ(SnapshotOf(grid), states[2]);
    EXPECT_TRUE(history.Modified()) << "the saved state went with the oldest step";
    while (history.Redo(grid)) {
    }
    EXPECT_EQ(SnapshotOf(grid), states[5]);

    // A step larger than the whole budget goes at once.
    PasteTableText(grid, CopyTableText(TableOfLegs(40)));
    EXPECT_TRUE(history.Record(grid, "paste", kBefore, kAfter));
    EXPECT_FALSE(history.CanUndo());
    EXPECT_EQ(history.StepBytes(), 0u);
}

struct Exchange {
    const char* name;
    int first;
    int count;
    int given;
};

void PrintTo(const Exchange& exchange, std::ostream* out) { *out << exchange.name; }

class ExchangeRows : public testing::TestWithParam<Exchange> {};

// The given rows end in empty cells, which the grid does not store.
std::vector<StringGrid::Cells> GivenRows(int count) {
    std::vector<StringGrid::Cells> rows;
    for (int i = 0; i < count; ++i) rows.push_back({"new " + std::to_string(i), "", "x", "", ""});
    return rows;
}

TEST_P(ExchangeRows, PutsTheRowsInAndHandsTheReplacedOnesBack) {
    const Exchange& exchange = GetParam();
    StringGrid grid = StartTable();
    const Snapshot start = SnapshotOf(grid);
    std::vector<StringGrid::Cells> rows = GivenRows(exchange.given);
    grid.ExchangeRows(exchange.first, exchange.count, rows);

    EXPECT_EQ(grid.RowCount(), start.rowCount - exchange.count + exchange.given);
    for (int i = 0; i < exchange.given; ++i) {
        EXPECT_EQ(SnapshotOf(grid).stored[static_cast<size_t>(exchange.first + i)],
                  (std::vector<std::string>{"new " + std::to_string(i), "", "x"}));
    }
    const auto replaced = start.stored.begin() + exchange.first;
    EXPECT_EQ(rows, std::vector<StringGrid::Cells>(replaced, replaced + exchange.count));

    grid.ExchangeRows(exchange.first, exchange.given, rows);
    EXPECT_EQ(SnapshotOf(grid), start);
}

INSTANTIATE_TEST_SUITE_P(Ranges, ExchangeRows, testing::Values(
    Exchange{"OneForThree", 1, 1, 3},
    Exchange{"ThreeForOne", 2, 3, 1},
    Exchange{"NoneForTwoAtTheTop", 0, 0, 2},
    Exchange{"NoneForOneAtTheEnd", 7, 0, 1},
    Exchange{"TwoForNone", 5, 2, 0},
    Exchange{"AllForTwo", 0, 7, 2}),
    [](const testing::TestParamInfo<Exchange>& info) { return std::string(info.param.name); });

TEST(ExchangeRowsMemory, RunningOutOfMemoryLeavesTheGridAndTheRowsAsTheyWere) {
    for (long n = 1;; ++n) {
        ASSERT_LT(n, 1'000) << "the exchange never ran through";
        StringGrid grid = StartTable();
        std::vector<StringGrid::Cells> rows = GivenRows(40);  // more than the grid has room for
        FailAllocation(n);
        try {
            grid.ExchangeRows(2, 3, rows);
        } catch (const std::bad_alloc&) {
            AllowAllocations();
            EXPECT_EQ(SnapshotOf(grid), SnapshotOf(StartTable())) << "allocation " << n;
            EXPECT_EQ(rows, GivenRows(40)) << "allocation " << n;
            continue;
        }
        AllowAllocations();
        EXPECT_EQ(grid.RowCount(), 7 - 3 + 40);
        EXPECT_GT(n, 1) << "the exchange made no allocation to fail";
        break;
    }
}

// A table and its history of two steps.
struct TwoSteps {
    StringGrid grid = StartTable();
    UndoHistory history{grid};
    Snapshot afterFirst;
    Snapshot afterSecond;

    TwoSteps() {
        AddLeg(grid, AzimuthLeg("6", "10", "10"));
        history.Record(grid, "first", kBefore, kAfter);
        afterFirst = SnapshotOf(grid);
        PasteTableText(grid, WiderAndLongerText());
        FillAzimuthsFromBearings(grid);
        history.Record(grid, "second", kBefore, kAfter);
        afterSecond = SnapshotOf(grid);
    }
};

TEST(UndoHistoryMemory, UndoAndRedoThatRunOutOfMemoryLeaveEverythingAsItWas) {
    for (const bool redo : {false, true}) {
        for (long n = 1;; ++n) {
            ASSERT_LT(n, 1'000) << (redo ? "redo" : "undo") << " never ran through";
            TwoSteps table;
            if (redo) table.history.Undo(table.grid);
            const Snapshot start = SnapshotOf(table.grid);
            FailAllocation(n);
            try {
                redo ? table.history.Redo(table.grid) : table.history.Undo(table.grid);
            } catch (const std::bad_alloc&) {
                AllowAllocations();
                EXPECT_EQ(SnapshotOf(table.grid), start) << "allocation " << n;
                EXPECT_EQ(table.history.UndoName(), redo ? "first" : "second");
                EXPECT_EQ(table.history.CanRedo(), redo);
                continue;
            }
            AllowAllocations();
            EXPECT_EQ(SnapshotOf(table.grid), redo ? table.afterSecond : table.afterFirst);
            // And the history's copy is right: the other way brings back the start.
            redo ? table.history.Undo(table.grid) : table.history.Redo(table.grid);
            EXPECT_EQ(SnapshotOf(table.grid), start);
            break;
        }
    }
}

TEST(UndoHistoryMemory, RecordThatRunsOutOfMemoryOnceLetsTheOlderStepsGo) {
    for (long n = 1;; ++n) {
        ASSERT_LT(n, 1'000) << "the record never ran through";
        TwoSteps table;
        table.history.MarkSaved();
        RecalculateTable(table.grid);
        FailAllocation(n);
        const bool added = table.history.Record(table.grid, "third", kBefore, kAfter);
        const bool failed = AllowAllocations();
        EXPECT_TRUE(added);
        EXPECT_EQ(table.history.UndoName(), "third");
        EXPECT_TRUE(table.history.Modified());
        table.history.Undo(table.grid);
        EXPECT_EQ(SnapshotOf(table.grid), table.afterSecond) << "allocation " << n;
        EXPECT_FALSE(table.history.Modified()) << "the saved state was the one recorded last";
        if (!failed) {
            EXPECT_EQ(table.history.UndoName(), "second");
            EXPECT_GT(n, 1);
            break;
        }
        EXPECT_FALSE(table.history.CanUndo()) << "allocation " << n;
    }
}

TEST(UndoHistoryMemory, RecordWithoutMemoryAtAllStartsAgainAtTheNextRecord) {
    TwoSteps table;
    RecalculateTable(table.grid);
    LimitBytesInUse(1);
    EXPECT_THROW(table.history.Record(table.grid, "third", kBefore, kAfter), std::bad_alloc);
    AllowAllocations();
    EXPECT_FALSE(table.history.CanUndo());
    EXPECT_TRUE(table.history.Modified());

    EXPECT_FALSE(table.history.Record(table.grid, "third", kBefore, kAfter));  // the new starting point
    const Snapshot start = SnapshotOf(table.grid);
    RemoveTableRow(table.grid, 3);
    EXPECT_TRUE(table.history.Record(table.grid, "fourth", kBefore, kAfter));
    table.history.Undo(table.grid);
    EXPECT_EQ(SnapshotOf(table.grid), start);
    EXPECT_FALSE(table.history.CanUndo());
    EXPECT_TRUE(table.history.Modified());
}

}  // namespace
}  // namespace table
