#pragma once

#include <QDialog>

#include "memorial/writer.h"
#include "table/string_grid.h"

class QCheckBox;
class QLineEdit;
class QPushButton;
class QTextBrowser;
class QTimer;

// The memorial's header as the user last left it in its dialog, dated today;
// empty when none was ever filled in. Other reports print it too.
report::MemorialHeader RememberedMemorialHeader();

// "Memorial Descritivo": the header of the parcel and who signs it (kept in
// the user's settings between uses), how the ring is described, a preview of
// the memorial as it prints, and its copy, export and print.
class MemorialDialog : public QDialog {
public:
    // Writes from a copy of `grid`, starting at `startEast`, `startNorth` (the
    // closure report's start). A distance that is no number throws
    // geometry::ConversionError before the dialog exists.
    MemorialDialog(const table::StringGrid& grid, geometry::Extended startEast, geometry::Extended startNorth,
                   QWidget* parent = nullptr);

    memorial::MemorialOptions Options() const;
    report::Document Memorial() const;

    // The header fields, in the order the memorial prints them.
    QLineEdit* edImovel;
    QLineEdit* edProprietario;
    QLineEdit* edMunicipio;
    QLineEdit* edComarca;
    QLineEdit* edMatricula;
    QLineEdit* edCodigoIncra;
    QLineEdit* edResponsavel;
    QLineEdit* edConselho;
    QLineEdit* edLocal;
    QLineEdit* edData;
    QLineEdit* edReferencia;
    QCheckBox* cbAjustado;
    QCheckBox* cbNorte;
    QTextBrowser* tbPrevia;
    QPushButton* btnCopiar;

    // Shows the memorial of the inputs as they are now (the preview follows
    // typing after a pause).
    void ShowPreview();

private:
    void CreateControls();
    void RememberHeader() const;

    table::StringGrid grid_;
    geometry::Extended startEast_, startNorth_;
    QTimer* previewTimer_;
};
