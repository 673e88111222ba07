#pragma once

#include <QDialog>

#include "closure/closure.h"
#include "closure/report.h"
#include "app/report_output.h"
#include "table/string_grid.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class ReportTableModel;

// "Fechamento e Área": the closure of the table's traverse from a start point,
// against a declared area and the user's tolerances, the traverse as computed
// beside the adjusted one, and the report's export and print. The tolerances
// are the user's settings; the rest lives as long as the window that opens it.
class ClosureDialog : public QDialog {
public:
    // Computes from a copy of `grid`; a distance that is no number throws
    // geometry::ConversionError before the dialog exists.
    ClosureDialog(const table::StringGrid& grid, const closure::ReportOptions& options, QWidget* parent = nullptr);

    const closure::ReportOptions& Options() const { return options_; }
    report::Document Report() const;

    // Exports the report without asking for a file name (what the buttons do
    // after their file dialog); false, with a box, when it could not.
    bool ExportTo(report_output::Format format, const QString& path);

    QLineEdit* edInicioE;
    QLineEdit* edInicioN;
    QLineEdit* edAreaDeclarada;
    QLineEdit* edToleranciaLinear;
    QLineEdit* edPrecisaoMinima;
    QLabel* lbResumo;
    QTableView* tbSemAjuste;
    QTableView* tbAjustada;
    QPushButton* btnTexto;
    QPushButton* btnOdt;
    QPushButton* btnPdf;
    QPushButton* btnImprimir;

private:
    void CreateControls();
    void ReadInputs();
    void Update();
    void Compute();
    void ShowReport();

    table::StringGrid grid_;
    closure::ReportOptions options_;
    closure::Closure closure_;
    geometry::Extended computedEast_ = 0, computedNorth_ = 0;  // the start closure_ is computed from
    bool inputsValid_ = true;
    ReportTableModel* unadjustedModel_;
    ReportTableModel* adjustedModel_;
};
