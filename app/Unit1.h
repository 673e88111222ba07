#pragma once

#include <QMainWindow>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/file_on_disk.h"
#include "app/qt_window_system.h"
#include "cad/cad_link.h"
#include "closure/report.h"
#include "table/string_grid.h"
#include "table/traverse.h"
#include "table/undo_history.h"

class QAction;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTableView;
class QTimer;
class OpenFileRegistry;
class RecoveryCopy;
class DrawingWindow;
class StringGridModel;
class TaLog;

// The caption once the window is shown: "Restituição de Quorvel V." and the
// executable's file version, or without the suffix when it has none.
QString MainCaption(const std::optional<std::string>& version);

// The main window: the traverse table on the right, the leg entry panel and
// the command buttons on the left. Its handlers read the controls, call the
// table operations and show the result. The CAD buttons work through `link`,
// which must outlive the window.
class TForm1 : public QMainWindow {
public:
    explicit TForm1(cad::CadLink& link, QWidget* parent = nullptr);
    ~TForm1() override;

    void SetHistoryDialog(TaLog* dialog) { aLog_ = dialog; }
    table::StringGrid& Table() { return grid_; }

    // The controls, named as the layout names them.
    QTableView* sg1;
    QGroupBox* GroupBox1;
    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QGroupBox* rgTipo;
    QButtonGroup* rgTipoItems;
    QLineEdit* Edit1;
    QLineEdit* Edit2;
    QComboBox* cbquad;
    QPushButton* btnAdiciona;
    QPushButton* Button2;
    QPushButton* Button3;
    QPushButton* btnAltera;
    QPushButton* Button5;
    QComboBox* cbdef;
    QLineEdit* Edit3;
    QPushButton* Button6;
    QLabel* Label4;
    QLineEdit* edConfrontante;
    QLabel* Label5;
    QLabel* lbFechamento;  // the status line: perimeter, area, closure
    QLineEdit* edPonto;
    QPushButton* Button7;
    QPushButton* btnApaga;
    QMenu* Sobre1;
    QAction* Histrico1;
    QMenu* Desenho1;
    QAction* NovoDesenho1;
    QAction* AbrirDxf1;
    QAction* SalvarDxf1;
    QAction* SalvarDxfComo1;
    QPushButton* Button1;
    QPushButton* Button4;
    QMenu* Arquivo1;
    QAction* Novo1;
    QAction* Abrir1;
    QAction* Salvar1;
    QAction* SalvarComo1;
    QAction* LerMemorial1;
    QAction* Sair1;
    QMenu* Editar1;
    QAction* Desfazer1;
    QAction* Refazer1;
    QMenu* Relatorio1;
    QAction* FechamentoArea1;
    QAction* MemorialDescritivo1;
    QAction* ListaVertices1;

    // The handlers.
    void FormShow();
    void btnAdicionaClick();
    void btnAlteraClick();
    void btnApagaClick();
    void Button1Click();
    void Button2Click();
    void Button4Click();
    void Button3Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Histrico1Click();
    void rgTipoClick();
    void UpdateAddButton();
    void sg1SelectCell(int row);

    // The built-in drawing's window, opened by the menu "Desenho"; null while none is open.
    DrawingWindow* Drawing() const;
    void NovoDesenho1Click();
    void AbrirDxf1Click();
    void SalvarDxf1Click();
    void SalvarDxfComo1Click();

    // The top row of the grid's selection (a grid row, 1 or more), -1 for none.
    int SelectedRow() const;

    // The traverse as a document: the table file is the copy text of "Copiar
    // Tabela" in UTF-8. Open and save say why they failed in a box and give
    // false; the actions ask before unsaved changes are lost. Opening a file
    // another running program has open asks first; so does saving over the
    // file when it changed on disk since this window read or wrote it
    // (Substituir, Salvar como..., Cancelar). Both give false when the user
    // cancels.
    bool OpenFile(const QString& path);
    bool SaveFile(const QString& path);
    const QString& FilePath() const { return filePath_; }
    bool IsModified() const { return history_.Modified(); }
    void Novo1Click();
    void Abrir1Click();
    bool Salvar1Click();
    bool SalvarComo1Click();
    // "Ler Memorial...": the legs of a memorial's text added after the
    // table's last leg, as one step to undo.
    void LerMemorial1Click();
    void Desfazer1Click();
    void Refazer1Click();
    // "Fechamento e Área...": the closure report of the table, from the start
    // point and declared area last given in this window.
    void FechamentoArea1Click();
    // "Memorial Descritivo..." and "Lista de Vértices (SIGEF)...", from the
    // same start point.
    void MemorialDescritivo1Click();
    void ListaVertices1Click();
    // Offers the table a program that did not end normally left, saying how
    // old its copy is and how many legs it holds; true when it was restored.
    bool OfferRecovery();
    // At start-up: the offer first, then the file given on the command line
    // (a double click in the file manager), when there is one. A restored
    // table of that same file is the file as it was being changed: it is not
    // opened over it.
    void StartWith(const QString& path);

protected:
    void showEvent(QShowEvent* event) override;
    // Closing the main window ends the program: an open drawing closes first,
    // asking to save its changes, and the window stays when the user keeps it.
    void closeEvent(QCloseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A table file dropped on the window opens as "Abrir..." opens it.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    template <typename Dialog>
    void ShowReportDialog(const QString& title, const std::function<std::unique_ptr<Dialog>()>& make);
    void CreateControls();
    void CreateGrid();
    void SetTabOrder();
    void ConnectHandlers();

    table::AngleMode ChosenAngleMode() const;
    table::EntryPanel ReadPanel() const;
    void ShowPanel(const table::EntryPanel& panel);

    // A handler that changes the table, as an undo step named `name`.
    template <typename Handler>
    auto Recorded(const QString& name, Handler handler);
    void RecordChange(const QString& name, const table::ViewState& before);
    table::ViewState CurrentView() const;
    void ShowView(const table::ViewState& view);
    // Undo or redo, then the view it gives back.
    void StepThroughHistory(std::optional<table::ViewState> (table::UndoHistory::*step)(table::StringGrid&));
    // After the table or its saved state changed: the caption, the "Editar"
    // menu and the recovery copy follow.
    void DocumentChanged();
    void UpdateCaption();
    void UpdateClosure();
    void UpdateEditActions();
    void UpdateRecentFiles();
    void RememberRecentFile(const QString& path);
    void WriteRecoveryCopy();
    void ShowRecoveryProblem(const QString& problem);
    // The table shown becomes `grid`, from `path` (empty for none) as it was
    // on disk, with no undo steps.
    void ReplaceTable(table::StringGrid grid, const QString& path, const FileOnDisk& onDisk);
    void SetFile(const QString& path, const FileOnDisk& onDisk);
    // "O arquivo foi alterado por outro programa...": how to save over it.
    enum class ChangedFileAnswer { Replace, SaveAs, Cancel };
    ChangedFileAnswer AskAboutChangedFile(const QString& path, const QDateTime& modified);
    // "Salvar as alterações em <nome>?": false when the user keeps the table.
    bool MaybeSave();
    QString DocumentName() const;

    // Moves the grid's selection without running sg1SelectCell, as setting it
    // by program does; -1 clears it.
    void SelectRowQuietly(int row);
    // Moves the grid's selection as the user would, running sg1SelectCell.
    void SelectRowAsUser(int row);
    // After the table shrank: a selected row that no longer exists moves to
    // the new last row; one that still exists stays.
    void KeepSelectionAfterShrinking(int previousRow);

    bool FormKeyPress(QObject* watched, QEvent* event);
    // The drawing window, made when there is none.
    DrawingWindow& DrawingWindowToShow();

    cad::CadLink& link_;
    table::StringGrid grid_;
    table::UndoHistory history_{grid_};
    closure::ReportOptions reportOptions_;  // the start point and declared area of the last report
    QString filePath_;
    FileOnDisk fileOnDisk_;  // filePath_ as this window last read or wrote it
    QString caption_;  // the caption as shown before the file's name
    std::unique_ptr<RecoveryCopy> recovery_;
    QTimer* recoveryTimer_;
    QLabel* recoveryProblem_;  // in the status bar while no copy can be written
    std::unique_ptr<OpenFileRegistry> openFiles_;
    QList<QAction*> recentFiles_;
    StringGridModel* model_;
    QtWindowSystem windows_{this};
    TaLog* aLog_ = nullptr;
    QPointer<DrawingWindow> drawing_;
    bool shown_ = false;
    bool selectingQuietly_ = false;
};
