#pragma once

#include <QColor>
#include <QDialog>

#include <cstdint>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "app/background_reading.h"
#include "memorial/check.h"
#include "memorial/reader.h"

class QCheckBox;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QTableWidget;
class QTimer;

// "Ler Memorial": the text of a descriptive memorial (pasted or opened), the
// pieces read marked in it, what could not be read in red and what asks for
// the user's eye in yellow, each listed with the reason, the legs read in a
// table the user can correct, and the check that matters: the closure of
// those legs, the declared area and the stated coordinates against the
// computed ones.
class MemorialReaderDialog : public QDialog {
public:
    explicit MemorialReaderDialog(QWidget* parent = nullptr);
    ~MemorialReaderDialog() override;

    // Reads `utf8` as the memorial at once (what the text box does after a pause).
    void SetText(const std::string& utf8);
    bool OpenFile(const QString& path);

    // The legs as the table shows them, with the user's corrections; none
    // while a cell holds a direction or distance that is not one.
    std::optional<std::vector<memorial::Leg>> Legs() const;
    // The start vertex's stated coordinates when the user keeps them as the
    // reports' start point.
    std::optional<memorial::Coordinates> ReportStart() const;

    QPushButton* btnAbrir;
    QPushButton* btnColar;
    QPlainTextEdit* mmTexto;
    QTableWidget* tbLados;
    QListWidget* lbNaoLidos;
    QLabel* lbVerificacao;
    QCheckBox* cbInicio;
    QPushButton* btnInserir;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    // Reads the text box's text now (opening a file, before inserting).
    void Read();
    // Reads it on the reading thread, after a pause in the typing.
    void ReadInBackground();
    void Apply(BackgroundReading::Result result);
    void SelectFinding(int row);
    void MarkText();
    void ShowMarksInView();
    void FillLegs();
    void LegEdited(int row, int column);
    void ShowCheck();
    void ShowFindings();
    void ColourLegs();
    void ChooseFile();

    std::string text_;            // UTF-8, as read
    std::vector<int> positions_;  // where each byte of text_ is in the text box (UTF-16), and its end
    memorial::Memorial memorial_;
    std::vector<memorial::Leg> legs_;  // the read legs with the user's corrections
    std::set<std::pair<int, int>> badCells_;  // (row, column) of the cells typed that are not valid
    memorial::Check check_;                   // of the legs last valid
    std::vector<memorial::Finding> findings_;  // as lbNaoLidos lists them
    // The text's marks, in the text box's positions (UTF-16).
    struct Mark {
        int begin = 0, end = 0;
        QColor background, foreground;
    };
    std::vector<Mark> marks_;
    QTimer* readTimer_;
    std::unique_ptr<BackgroundReading> reading_;
    std::uint64_t request_ = 0;  // the last reading asked for
    std::uint64_t applied_ = 0;  // the last one shown
    bool filling_ = false;
};
