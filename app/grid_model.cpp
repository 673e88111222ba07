#include "app/grid_model.h"

#include <QFont>

StringGridModel::StringGridModel(table::StringGrid& grid, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid) {}

int StringGridModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : std::max(grid_.RowCount() - 1, 0);
}

int StringGridModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : grid_.ColCount();
}

QVariant StringGridModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::DisplayRole) return QString::fromStdString(grid_.Cell(index.column(), index.row() + 1));
    if (role == Qt::TextAlignmentRole) {
        // Point to east centred; north, neighbour and any further column to the left.
        const Qt::Alignment horizontal = index.column() <= 4 ? Qt::AlignHCenter : Qt::AlignLeft;
        return QVariant::fromValue(horizontal | Qt::AlignVCenter);
    }
    return {};
}

QVariant StringGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal) return QAbstractTableModel::headerData(section, orientation, role);
    switch (role) {
        case Qt::DisplayRole: return QString::fromStdString(grid_.Cell(section, 0));
        case Qt::TextAlignmentRole: return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
        case Qt::FontRole: {
            QFont font;
            font.setBold(true);
            return font;
        }
        default: return {};
    }
}

StringGridModel::Change::Change(StringGridModel& model)
    : model_(model), rowCount_(model.grid_.RowCount()), colCount_(model.grid_.ColCount()) {}

StringGridModel::Change::~Change() {
    // Runs also while an exception from the operation unwinds, after the
    // operation's own memory is freed; nothing may leave it, or the program
    // would end. A grid operation that fails leaves the grid whole, so the
    // views are told about it as about any other.
    try {
        if (model_.grid_.RowCount() != rowCount_ || model_.grid_.ColCount() != colCount_) {
            model_.beginResetModel();
            model_.endResetModel();
            return;
        }
        const int rows = model_.rowCount();
        const int columns = model_.columnCount();
        if (rows > 0 && columns > 0) emit model_.dataChanged(model_.index(0, 0), model_.index(rows - 1, columns - 1));
        emit model_.headerDataChanged(Qt::Horizontal, 0, columns - 1);
    } catch (...) {  // the views could not be told: nothing more can be done here
    }
}
