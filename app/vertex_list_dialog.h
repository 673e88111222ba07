#pragma once

#include <QDialog>

#include "memorial/vertex_list.h"
#include "table/string_grid.h"

class QCheckBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "Lista de Vértices (SIGEF)": the vertex sheet of the georeferencing system
// as tab-separated text to paste into its spreadsheet, with the sigmas,
// altitude and codes the user gives (kept in the settings), to copy or save.
class VertexListDialog : public QDialog {
public:
    // From a copy of `grid`; a distance that is no number throws
    // geometry::ConversionError before the dialog exists.
    VertexListDialog(const table::StringGrid& grid, geometry::Extended startEast, geometry::Extended startNorth,
                     QWidget* parent = nullptr);

    // The options as the boxes give them; none while a number box holds no number.
    std::optional<memorial::VertexListOptions> Options() const;
    // Writes the sheet to `path`; false, with a box, when it could not.
    bool SaveTo(const QString& path);

    QLineEdit* edSigmaE;
    QLineEdit* edSigmaN;
    QLineEdit* edAltitude;
    QLineEdit* edSigmaH;
    QLineEdit* edMetodo;
    QLineEdit* edTipoLimite;
    QLineEdit* edCns;
    QLineEdit* edMatricula;
    QCheckBox* cbAjustado;
    QCheckBox* cbNorte;
    QPlainTextEdit* mmLista;
    QPushButton* btnCopiar;
    QPushButton* btnSalvar;

private:
    void CreateControls();
    void ShowList();
    void Remember() const;

    table::StringGrid grid_;
    geometry::Extended startEast_, startNorth_;
};
