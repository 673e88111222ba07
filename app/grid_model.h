#pragma once

#include <QAbstractTableModel>

#include "table/string_grid.h"

// Shows a table::StringGrid in a QTableView: grid row 0 is the horizontal
// header (bold, centred, fixed while scrolling), grid rows 1.. are the view's
// rows 0.., and the grid's shown columns are the view's columns.
class StringGridModel : public QAbstractTableModel {
public:
    explicit StringGridModel(table::StringGrid& grid, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    table::StringGrid& Grid() { return grid_; }

    // Tells the views about an operation on the grid once it is over: one
    // reset when the grid's shape changed, otherwise one dataChanged over
    // every cell. Use it around every change, also one that may throw: it
    // tells them also when the operation ends with an exception.
    class Change {
    public:
        explicit Change(StringGridModel& model);
        ~Change();
        Change(const Change&) = delete;
        Change& operator=(const Change&) = delete;

    private:
        StringGridModel& model_;
        int rowCount_;
        int colCount_;
    };

private:
    table::StringGrid& grid_;
};
