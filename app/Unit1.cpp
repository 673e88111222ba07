#include "app/Unit1.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QProxyStyle>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QSettings>
#include <QStyleFactory>
#include <QStyleOptionComplex>
#include <QTableView>
#include <QTimer>

#include <optional>
#include <string_view>
#include <type_traits>

#include "app/drawing_window.h"
#include "app/error_reporter.h"
#include "app/file_version.h"
#include "app/grid_model.h"
#include "app/open_files.h"
#include "app/program_settings.h"
#include "app/recovery_copy.h"
#include "app/uLog.h"
#include "cad/connection.h"
#include "cad/drawing.h"
#include "cad/polyline_import.h"
#include "app/closure_dialog.h"
#include "app/memorial_dialog.h"
#include "app/memorial_reader_dialog.h"
#include "app/vertex_list_dialog.h"
#include "closure/closure.h"
#include "files/file_read.h"
#include "files/file_save.h"
#include "memorial/table_entry.h"
#include "geometry/brazilian.h"
#include "geometry/directions.h"
#include "geometry/number_text.h"
#include "table/table_file.h"
#include "table/text_exchange.h"

namespace {

constexpr int kGroupBoxWidth = 329;
constexpr int kClientHeight = 493;
constexpr int kGridWidth = 739;
constexpr int kColumnWidths[table::kShownColumns] = {49, 79, 74, 85, 84, 82, 249};
constexpr int kRowHeight = 20;

const QString kCaptionBeforeShow = QStringLiteral("Restituição de Quorvels");
const QString kClosureNotComputed = QStringLiteral("Fechamento não calculado: há na tabela um valor que não é número");
const QString kClosureNotComputedAt = QStringLiteral("Fechamento não calculado: %1");

template <typename Control>
Control* Place(QWidget* parent, const char* name, int left, int top, int width, int height) {
    auto* control = new Control(parent);
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(left, top, width, height);
    return control;
}

QLabel* PlaceLabel(QWidget* parent, const char* name, int left, int top, const QString& caption) {
    auto* label = new QLabel(caption, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->move(left, top);
    label->adjustSize();
    return label;
}

QPushButton* PlaceButton(QWidget* parent, const char* name, int left, int top, int width, const QString& caption) {
    auto* button = Place<QPushButton>(parent, name, left, top, width, 25);
    button->setText(caption);
    button->setAutoDefault(false);
    return button;
}

// The drop-down boxes are 65 pixels wide, as laid out: with the style's own
// arrow their text field is narrower than "NW (NO)". This style narrows the
// arrow and gives the field what it frees.
class NarrowArrowStyle : public QProxyStyle {
public:
    NarrowArrowStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                         const QWidget* widget) const override {
        QRect rect = QProxyStyle::subControlRect(control, option, part, widget);
        if (control != CC_ComboBox || (part != SC_ComboBoxArrow && part != SC_ComboBoxEditField)) return rect;
        constexpr int kArrowWidth = 13;
        const int freed = QProxyStyle::subControlRect(control, option, SC_ComboBoxArrow, widget).width() - kArrowWidth;
        if (freed <= 0) return rect;
        const bool leftToRight = option->direction != Qt::RightToLeft;
        if (part == SC_ComboBoxArrow) return leftToRight ? rect.adjusted(freed, 0, 0, 0) : rect.adjusted(0, 0, -freed, 0);
        return leftToRight ? rect.adjusted(0, 0, freed, 0) : rect.adjusted(-freed, 0, 0, 0);
    }
};

// The text field of a drop-down box, which shows its text from the start
// once the text is picked or the user leaves the box. A line edit otherwise
// keeps its cursor, and so its view, at the end of the text set, and a text
// wider than the field then shows without its first letters.
class FieldShownFromStart : public QLineEdit {
public:
    using QLineEdit::QLineEdit;

    void ShowStart() {
        const qsizetype length = text().size();
        if (length > 0 && selectedText().size() == length) {
            setSelection(static_cast<int>(length), -static_cast<int>(length));  // all selected, the cursor at the start
        } else {
            setCursorPosition(0);
        }
    }

protected:
    void focusInEvent(QFocusEvent* event) override {
        QLineEdit::focusInEvent(event);  // entered by Tab: all selected, the cursor at the end
        ShowStart();
    }
    void focusOutEvent(QFocusEvent* event) override {
        QLineEdit::focusOutEvent(event);
        // Another window or the box's own list taking the focus leaves the field as it is.
        if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) ShowStart();
    }
};

// A drop-down box that also takes typed text, with no item selected.
QComboBox* PlaceComboBox(QWidget* parent, const char* name, int left, int top, const QStringList& items) {
    auto* box = Place<QComboBox>(parent, name, left, top, 65, 21);
    auto* style = new NarrowArrowStyle;
    style->setParent(box);
    box->setStyle(style);
    auto* field = new FieldShownFromStart;
    box->setLineEdit(field);  // the box becomes editable and owns it
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setCompleter(nullptr);
    box->addItems(items);
    box->setCurrentIndex(-1);
    // An item picked by the program, the keys or the list.
    QObject::connect(box, &QComboBox::currentIndexChanged, field, &FieldShownFromStart::ShowStart);
    QObject::connect(box, &QComboBox::activated, field, &FieldShownFromStart::ShowStart);
    return box;
}

std::string Text(const QLineEdit* edit) { return edit->text().toStdString(); }

QString TextOf(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

// A value of the entry panel as a control offers it.
template <typename Value>
struct Item {
    Value value;
    const char* text;  // UTF-8
};

// How the panel's controls stand for the entry panel's values, in one place:
// the ids of rgTipo's radio buttons and the item indexes of cbquad and cbdef
// are the places in these lists, and no item (-1) is none.
constexpr Item<table::AngleMode> kAngleModes[] = {
    {table::AngleMode::Bearing, "Rumo"}, {table::AngleMode::Azimuth, "Azimute"},
    {table::AngleMode::Deflection, "Deflexão"}};
constexpr Item<geometry::Quadrant> kQuadrants[] = {
    {geometry::Quadrant::NorthEast, "NE"}, {geometry::Quadrant::SouthEast, "SE"},
    {geometry::Quadrant::SouthWest, "SW (SO)"}, {geometry::Quadrant::NorthWest, "NW (NO)"}};
constexpr Item<geometry::Side> kSides[] = {{geometry::Side::Right, "D"}, {geometry::Side::Left, "E"}};

template <typename Value, size_t N>
QStringList Texts(const Item<Value> (&items)[N]) {
    QStringList texts;
    for (const Item<Value>& item : items) texts << QString::fromUtf8(item.text);
    return texts;
}

// The value at a radio id or item index; none for one out of the list, as -1.
template <typename Value, size_t N>
std::optional<Value> ValueAt(const Item<Value> (&items)[N], int index) {
    if (index < 0 || index >= static_cast<int>(N)) return std::nullopt;
    return items[index].value;
}

// The radio id or item index that shows the value; -1 for none.
template <typename Value, size_t N>
int IndexOf(const Item<Value> (&items)[N], std::type_identity_t<std::optional<Value>> value) {
    for (size_t i = 0; i < N; ++i) {
        if (value == items[i].value) return static_cast<int>(i);
    }
    return -1;
}

QString Caption(table::AngleMode mode) { return QString::fromUtf8(kAngleModes[IndexOf(kAngleModes, mode)].text); }

// The rows of the table that have a distance: legs to chain from.
int LegCount(const table::StringGrid& grid) {
    int legs = 0;
    for (int row = 1; row < grid.RowCount(); ++row) {
        if (!grid.Cell(table::kDistance, row).empty()) ++legs;
    }
    return legs;
}

bool HasLegs(const table::StringGrid& grid) { return LegCount(grid) > 0; }

// "1 lado", "1.250 lados", "nenhum lado".
QString LegsText(int legs) {
    if (legs == 0) return QStringLiteral("nenhum lado");
    return TextOf(geometry::FormatBrazilian(legs, 0)) + (legs == 1 ? QStringLiteral(" lado") : QStringLiteral(" lados"));
}

// Whether two paths name one file.
bool SameFile(const QString& a, const QString& b) {
    return !a.isEmpty() && !b.isEmpty() && QFileInfo(a) == QFileInfo(b);
}

QString DateTimeText(const QDateTime& time) { return time.toString(QStringLiteral("dd/MM/yyyy 'às' HH:mm")); }

void PutOnClipboard(const std::string& text) { QGuiApplication::clipboard()->setText(QString::fromStdString(text)); }

const QString kTableFilter = QStringLiteral("Tabelas (*.txt)");
constexpr int kRecentFiles = 8;
// A table file is read whole; a file far larger than any traverse is not one.
constexpr std::size_t kLargestTableFile = std::size_t{1} << 30;

}  // namespace

TForm1::TForm1(cad::CadLink& link, QWidget* parent)
    : QMainWindow(parent), link_(link), grid_(table::NewTraverseTable()) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(kCaptionBeforeShow);
    CreateControls();
    CreateGrid();
    SetTabOrder();
    ConnectHandlers();
    setAcceptDrops(true);
    recovery_ = std::make_unique<RecoveryCopy>([this](const QString& problem) { ShowRecoveryProblem(problem); });
    openFiles_ = std::make_unique<OpenFileRegistry>(DataFolder());
    recoveryTimer_ = new QTimer(this);
    recoveryTimer_->setSingleShot(true);
    recoveryTimer_->setInterval(1000);  // a pause in the work, not every key
    connect(recoveryTimer_, &QTimer::timeout, this, Guarded(this, [this] { WriteRecoveryCopy(); }));
    UpdateEditActions();
    UpdateRecentFiles();
    qApp->installEventFilter(this);  // key preview: the window sees every key before its controls
    link_.SetWindowSystem(&windows_);
    cad::RegisterMessageFilter();

    auto* client = new QWidget(this);
    auto* layout = new QHBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(GroupBox1);
    layout->addWidget(sg1, 1);
    setCentralWidget(client);
    // The status line sits below the client area, which keeps its size.
    lbFechamento = new QLabel(this);
    lbFechamento->setObjectName(QStringLiteral("lbFechamento"));
    statusBar()->addWidget(lbFechamento, 1);
    recoveryProblem_ = new QLabel(this);
    recoveryProblem_->setObjectName(QStringLiteral("recoveryProblemLabel"));
    recoveryProblem_->setStyleSheet(QStringLiteral("color: #b00000;"));
    recoveryProblem_->hide();
    statusBar()->addPermanentWidget(recoveryProblem_);
    statusBar()->setSizeGripEnabled(false);
    UpdateClosure();
    resize(kGroupBoxWidth + kGridWidth,
           kClientHeight + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        move(screen->availableGeometry().center() - QPoint(width() / 2, height() / 2));
    }
}

TForm1::~TForm1() {
    recovery_->Remove();  // the user answered for the table when the window closed
    delete drawing_;
    link_.Disconnect();  // the CAD references go before the message filter
    cad::RevokeMessageFilter();
    link_.SetWindowSystem(nullptr);
    qApp->removeEventFilter(this);
    sg1->setModel(nullptr);  // the grid's cells go before the widgets that show them
}

void TForm1::CreateControls() {
    GroupBox1 = new QGroupBox(this);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setFixedWidth(kGroupBoxWidth);

    rgTipo = Place<QGroupBox>(GroupBox1, "rgTipo", 16, 8, 169, 73);
    rgTipo->setTitle(QStringLiteral("Entrada Angular"));
    rgTipoItems = new QButtonGroup(rgTipo);
    const QStringList modes = Texts(kAngleModes);
    for (int i = 0; i < modes.size(); ++i) {
        auto* item = new QRadioButton(modes[i], rgTipo);
        item->setGeometry(8, 19 + 17 * i, 150, 17);
        rgTipoItems->addButton(item, i);
    }
    rgTipoItems->button(IndexOf(kAngleModes, table::EntryPanel{}.angleMode))->setChecked(true);

    Label3 = PlaceLabel(GroupBox1, "Label3", 8, 95, QStringLiteral("Azimute Anterior"));
    Label3->hide();
    Edit3 = Place<QLineEdit>(GroupBox1, "Edit3", 94, 91, 121, 21);
    Edit3->setText(QStringLiteral("0"));
    Edit3->hide();
    Label5 = PlaceLabel(GroupBox1, "Label5", 8, 120, QStringLiteral("Ponto"));
    edPonto = Place<QLineEdit>(GroupBox1, "edPonto", 78, 116, 121, 21);
    edPonto->setText(QStringLiteral("1"));
    Label2 = PlaceLabel(GroupBox1, "Label2", 8, 144, QStringLiteral("Angulo"));
    Edit2 = Place<QLineEdit>(GroupBox1, "Edit2", 78, 140, 121, 21);
    cbdef = PlaceComboBox(GroupBox1, "cbdef", 200, 140, Texts(kSides));
    cbdef->hide();
    cbquad = PlaceComboBox(GroupBox1, "cbquad", 200, 141, Texts(kQuadrants));
    Label1 = PlaceLabel(GroupBox1, "Label1", 8, 168, QStringLiteral("Distância"));
    Edit1 = Place<QLineEdit>(GroupBox1, "Edit1", 78, 164, 121, 21);
    Label4 = PlaceLabel(GroupBox1, "Label4", 8, 192, QStringLiteral("Confrontante"));
    edConfrontante = Place<QLineEdit>(GroupBox1, "edConfrontante", 78, 188, 243, 21);

    btnAdiciona = PlaceButton(GroupBox1, "btnAdiciona", 16, 216, 300, QStringLiteral("Adicionar Ponto no fim da Tabela"));
    btnAltera = PlaceButton(GroupBox1, "btnAltera", 16, 241, 300, QStringLiteral("Alterar Ponto Selecionado"));
    btnApaga = PlaceButton(GroupBox1, "btnApaga", 16, 266, 300, QStringLiteral("Apagar Ponto Selecionado"));
    for (QPushButton* button : {btnAdiciona, btnAltera, btnApaga}) button->setEnabled(false);
    Button5 = PlaceButton(GroupBox1, "Button5", 16, 293, 300, QStringLiteral("Copiar Tabela"));
    Button3 = PlaceButton(GroupBox1, "Button3", 16, 320, 300, QStringLiteral("Desenhar Linhas e Pontos no CAD"));
    Button2 = PlaceButton(GroupBox1, "Button2", 16, 346, 300, QStringLiteral("Limpar Tabela"));
    Button6 = PlaceButton(GroupBox1, "Button6", 16, 373, 300,
                          QStringLiteral("Selecionar Área no AutoCAD e preencher Tabela"));
    Button1 = PlaceButton(GroupBox1, "Button1", 16, 400, 300, QStringLiteral("Colar Tabela"));
    Button4 = PlaceButton(GroupBox1, "Button4", 16, 428, 300, QStringLiteral("Recalcular Tabela"));
    Button7 = PlaceButton(GroupBox1, "Button7", 128, 455, 75, QStringLiteral("Sair"));

    Arquivo1 = menuBar()->addMenu(QStringLiteral("Arquivo"));
    Arquivo1->setObjectName(QStringLiteral("Arquivo1"));
    Novo1 = Arquivo1->addAction(QStringLiteral("Novo"));
    Novo1->setShortcut(QKeySequence::New);
    Abrir1 = Arquivo1->addAction(QStringLiteral("Abrir..."));
    Abrir1->setShortcut(QKeySequence::Open);
    Salvar1 = Arquivo1->addAction(QStringLiteral("Salvar"));
    Salvar1->setShortcut(QKeySequence::Save);
    SalvarComo1 = Arquivo1->addAction(QStringLiteral("Salvar como..."));
    SalvarComo1->setShortcut(QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    Arquivo1->addSeparator();
    LerMemorial1 = Arquivo1->addAction(QStringLiteral("Ler Memorial..."));
    Arquivo1->addSeparator();
    for (int i = 0; i < kRecentFiles; ++i) recentFiles_ << Arquivo1->addAction(QString());
    Arquivo1->addSeparator();
    Sair1 = Arquivo1->addAction(QStringLiteral("Sair"));
    Editar1 = menuBar()->addMenu(QStringLiteral("Editar"));
    Editar1->setObjectName(QStringLiteral("Editar1"));
    Desfazer1 = Editar1->addAction(QStringLiteral("Desfazer"));
    Desfazer1->setShortcut(QKeySequence(QStringLiteral("Ctrl+Z")));
    Refazer1 = Editar1->addAction(QStringLiteral("Refazer"));
    Refazer1->setShortcuts({QKeySequence(QStringLiteral("Ctrl+Y")), QKeySequence(QStringLiteral("Ctrl+Shift+Z"))});
    Relatorio1 = menuBar()->addMenu(QStringLiteral("Relatório"));
    Relatorio1->setObjectName(QStringLiteral("Relatorio1"));
    FechamentoArea1 = Relatorio1->addAction(QStringLiteral("Fechamento e Área..."));
    MemorialDescritivo1 = Relatorio1->addAction(QStringLiteral("Memorial Descritivo..."));
    ListaVertices1 = Relatorio1->addAction(QStringLiteral("Lista de Vértices (SIGEF)..."));
    Desenho1 = menuBar()->addMenu(QStringLiteral("Desenho"));
    Desenho1->setObjectName(QStringLiteral("Desenho1"));
    NovoDesenho1 = Desenho1->addAction(QStringLiteral("Novo Desenho"));
    AbrirDxf1 = Desenho1->addAction(QStringLiteral("Abrir DXF..."));
    SalvarDxf1 = Desenho1->addAction(QStringLiteral("Salvar DXF"));
    SalvarDxfComo1 = Desenho1->addAction(QStringLiteral("Salvar DXF como..."));
    Sobre1 = menuBar()->addMenu(QStringLiteral("Sobre"));
    Sobre1->setObjectName(QStringLiteral("Sobre1"));
    menuBar()->setObjectName(QStringLiteral("MainMenu1"));
    Histrico1 = Sobre1->addAction(QStringLiteral("Histórico"));
    Histrico1->setObjectName(QStringLiteral("Histrico1"));
}

void TForm1::CreateGrid() {
    sg1 = new QTableView(this);
    sg1->setObjectName(QStringLiteral("sg1"));
    model_ = new StringGridModel(grid_, sg1);
    sg1->setModel(model_);
    sg1->setSelectionBehavior(QAbstractItemView::SelectRows);
    sg1->setSelectionMode(QAbstractItemView::SingleSelection);
    sg1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg1->setWordWrap(false);
    sg1->verticalHeader()->hide();
    sg1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    sg1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    sg1->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    sg1->horizontalHeader()->setHighlightSections(false);
    sg1->horizontalHeader()->setFixedHeight(kRowHeight);
    sg1->horizontalHeader()->setDefaultSectionSize(64);
    for (int col = 0; col < table::kShownColumns; ++col) sg1->setColumnWidth(col, kColumnWidths[col]);
}

void TForm1::SetTabOrder() {
    // The grid, then the group box's controls in their tab order.
    QWidget* const order[] = {sg1,         rgTipoItems->button(0), rgTipoItems->button(1), rgTipoItems->button(2),
                              Edit3,       edPonto,   Edit2,     cbdef,     cbquad,    Edit1,
                              edConfrontante, btnAdiciona, btnAltera, btnApaga, Button5, Button3,
                              Button2,     Button6,   Button7,   Button1,   Button4};
    for (size_t i = 1; i < std::size(order); ++i) setTabOrder(order[i - 1], order[i]);
}

// A handler that changes the table runs as an undo step.
template <typename Handler>
auto TForm1::Recorded(const QString& name, Handler handler) {
    return Guarded(this, [this, name, handler] {
        const table::ViewState before = CurrentView();
        try {
            handler();
        } catch (...) {
            RecordChange(name, before);  // what the handler changed before it failed is a step too
            throw;
        }
        RecordChange(name, before);
    });
}

void TForm1::ConnectHandlers() {
    connect(btnAdiciona, &QPushButton::clicked, this, Recorded(QStringLiteral("Adicionar Ponto"), [this] { btnAdicionaClick(); }));
    connect(btnAltera, &QPushButton::clicked, this, Recorded(QStringLiteral("Alterar Ponto"), [this] { btnAlteraClick(); }));
    connect(btnApaga, &QPushButton::clicked, this, Recorded(QStringLiteral("Apagar Ponto"), [this] { btnApagaClick(); }));
    connect(Button5, &QPushButton::clicked, this, Guarded(this, [this] { Button5Click(); }));
    connect(Button3, &QPushButton::clicked, this, Guarded(this, [this] { Button3Click(); }));
    connect(Button6, &QPushButton::clicked, this, Recorded(QStringLiteral("Preencher Tabela do CAD"), [this] { Button6Click(); }));
    connect(Button2, &QPushButton::clicked, this, Recorded(QStringLiteral("Limpar Tabela"), [this] { Button2Click(); }));
    connect(Button1, &QPushButton::clicked, this, Recorded(QStringLiteral("Colar Tabela"), [this] { Button1Click(); }));
    connect(Button4, &QPushButton::clicked, this, Recorded(QStringLiteral("Recalcular Tabela"), [this] { Button4Click(); }));
    connect(Button7, &QPushButton::clicked, this, Guarded(this, [this] { Button7Click(); }));
    connect(Histrico1, &QAction::triggered, this, Guarded(this, [this] { Histrico1Click(); }));
    connect(NovoDesenho1, &QAction::triggered, this, Guarded(this, [this] { NovoDesenho1Click(); }));
    connect(AbrirDxf1, &QAction::triggered, this, Guarded(this, [this] { AbrirDxf1Click(); }));
    connect(SalvarDxf1, &QAction::triggered, this, Guarded(this, [this] { SalvarDxf1Click(); }));
    connect(SalvarDxfComo1, &QAction::triggered, this, Guarded(this, [this] { SalvarDxfComo1Click(); }));
    connect(Novo1, &QAction::triggered, this, Guarded(this, [this] { Novo1Click(); }));
    connect(Abrir1, &QAction::triggered, this, Guarded(this, [this] { Abrir1Click(); }));
    connect(Salvar1, &QAction::triggered, this, Guarded(this, [this] { Salvar1Click(); }));
    connect(SalvarComo1, &QAction::triggered, this, Guarded(this, [this] { SalvarComo1Click(); }));
    connect(LerMemorial1, &QAction::triggered, this, Recorded(QStringLiteral("Ler Memorial"), [this] { LerMemorial1Click(); }));
    connect(Sair1, &QAction::triggered, this, Guarded(this, [this] { Button7Click(); }));
    connect(Desfazer1, &QAction::triggered, this, Guarded(this, [this] { Desfazer1Click(); }));
    connect(Refazer1, &QAction::triggered, this, Guarded(this, [this] { Refazer1Click(); }));
    connect(FechamentoArea1, &QAction::triggered, this, Guarded(this, [this] { FechamentoArea1Click(); }));
    connect(MemorialDescritivo1, &QAction::triggered, this, Guarded(this, [this] { MemorialDescritivo1Click(); }));
    connect(ListaVertices1, &QAction::triggered, this, Guarded(this, [this] { ListaVertices1Click(); }));
    for (QAction* recent : recentFiles_) {
        connect(recent, &QAction::triggered, this, Guarded(this, [this, recent] {
            if (MaybeSave()) OpenFile(recent->data().toString());
        }));
    }
    connect(rgTipoItems, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked) RunHandler(this, [this] { rgTipoClick(); });
    });

    // The change notifications: an edit box notifies on every change of its
    // text, a combo box only when the user picks an item or types.
    for (QLineEdit* edit : {Edit1, Edit2, Edit3, edPonto, edConfrontante}) {
        connect(edit, &QLineEdit::textChanged, this, Guarded(this, [this] { UpdateAddButton(); }));
    }
    for (QComboBox* box : {cbquad, cbdef}) {
        connect(box, &QComboBox::activated, this, Guarded(this, [this] { UpdateAddButton(); }));
        connect(box->lineEdit(), &QLineEdit::textEdited, this, Guarded(this, [this] { UpdateAddButton(); }));
    }

    // A row reached by click, keyboard or dragging, and a click on the row
    // already selected, fill the panel.
    connect(sg1->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) {
                if (!selectingQuietly_ && current.isValid()) RunHandler(this, [this, current] { sg1SelectCell(current.row() + 1); });
            });
    connect(sg1, &QTableView::pressed, this, [this](const QModelIndex& index) {
        if (index.isValid()) RunHandler(this, [this, index] { sg1SelectCell(index.row() + 1); });
    });
}

void TForm1::showEvent(QShowEvent* event) {
    if (!shown_) {
        shown_ = true;
        RunHandler(this, [this] { FormShow(); });
    }
    QMainWindow::showEvent(event);
}

void TForm1::closeEvent(QCloseEvent* event) {
    if ((drawing_ && !drawing_->close()) || !MaybeSave()) {
        event->ignore();
        return;
    }
    QMainWindow::closeEvent(event);
}

QString MainCaption(const std::optional<std::string>& version) {
    const QString caption = QStringLiteral("Restituição de Quorvel");
    return version ? caption + QStringLiteral(" V.") + QString::fromStdString(*version) : caption;
}

void TForm1::FormShow() {
    caption_ = MainCaption(FileVersionText(QCoreApplication::applicationFilePath().toStdString()));
    UpdateCaption();
    rgTipoClick();
    edPonto->setFocus();
}

table::AngleMode TForm1::ChosenAngleMode() const {
    // The group always has one button checked.
    return ValueAt(kAngleModes, rgTipoItems->checkedId()).value_or(table::AngleMode::Bearing);
}

table::EntryPanel TForm1::ReadPanel() const {
    table::EntryPanel panel;
    panel.angleMode = ChosenAngleMode();
    panel.pointName = Text(edPonto);
    panel.angle = Text(Edit2);
    panel.quadrant = ValueAt(kQuadrants, cbquad->currentIndex());
    panel.side = ValueAt(kSides, cbdef->currentIndex());
    panel.previousAzimuth = Text(Edit3);
    panel.distance = Text(Edit1);
    panel.neighbour = Text(edConfrontante);
    return panel;
}

void TForm1::ShowPanel(const table::EntryPanel& panel) {
    Edit1->setText(QString::fromStdString(panel.distance));
    Edit2->setText(QString::fromStdString(panel.angle));
    edPonto->setText(QString::fromStdString(panel.pointName));
    cbquad->setCurrentIndex(IndexOf(kQuadrants, panel.quadrant));
    Edit3->setText(QString::fromStdString(panel.previousAzimuth));
}

void TForm1::btnAdicionaClick() {
    const table::EntryPanel panel = ReadPanel();
    table::EntryPanel next;
    {
        StringGridModel::Change change(*model_);
        next = table::AddLeg(grid_, panel);
    }
    ShowPanel(next);
    edPonto->setFocus();
    SelectRowQuietly(grid_.RowCount() - 1);
    btnAltera->setEnabled(false);
    btnApaga->setEnabled(false);
}

void TForm1::btnAlteraClick() {
    const int row = SelectedRow();
    StringGridModel::Change change(*model_);
    table::AlterLeg(grid_, ReadPanel(), row, PutOnClipboard);  // the copy "Copiar Tabela" makes
}

void TForm1::btnApagaClick() {
    const int removed = SelectedRow();
    const int rowCountBefore = grid_.RowCount();
    {
        StringGridModel::Change change(*model_);
        table::RemoveTableRow(grid_, removed);
    }
    if (grid_.RowCount() == rowCountBefore) {
        SelectRowQuietly(removed);
    } else if (removed >= grid_.RowCount()) {
        SelectRowAsUser(grid_.RowCount() - 1);  // the removed row was the last one
    } else {
        SelectRowQuietly(removed);  // the same index, now showing the row that followed
    }
}

void TForm1::Button2Click() {
    const int previous = SelectedRow();
    {
        StringGridModel::Change change(*model_);
        table::ClearRowsFrom(grid_, 1);
    }
    KeepSelectionAfterShrinking(previous);
}

void TForm1::Button3Click() { cad::DrawTraverse(link_, grid_); }

void TForm1::Button6Click() {
    const int previous = SelectedRow();
    {
        StringGridModel::Change change(*model_);
        cad::ImportPolyline(link_, grid_);
    }
    KeepSelectionAfterShrinking(previous);
}

void TForm1::Button5Click() { PutOnClipboard(table::CopyTableText(grid_)); }

void TForm1::Button1Click() {
    SelectRowQuietly(-1);
    const std::string text = QGuiApplication::clipboard()->text().toStdString();
    StringGridModel::Change change(*model_);
    table::PasteTraverseText(grid_, text);
}

void TForm1::Button4Click() {
    StringGridModel::Change change(*model_);
    table::RecalculateTable(grid_);
}

void TForm1::Button7Click() { close(); }

void TForm1::Histrico1Click() {
    if (aLog_ != nullptr) aLog_->exec();
}

DrawingWindow* TForm1::Drawing() const { return drawing_.data(); }

DrawingWindow& TForm1::DrawingWindowToShow() {
    if (!drawing_) drawing_ = new DrawingWindow(this, link_.LocalObjects());
    drawing_->show();
    drawing_->raise();
    return *drawing_;
}

void TForm1::NovoDesenho1Click() {
    if (drawing_ && !drawing_->close()) return;  // the user kept the drawing with its changes
    DrawingWindowToShow();
}

void TForm1::AbrirDxf1Click() {
    const bool fresh = !drawing_;
    DrawingWindow& window = DrawingWindowToShow();
    if (!window.Open() && fresh) window.close();
}

void TForm1::SalvarDxf1Click() {
    if (drawing_) drawing_->Save();
}

void TForm1::SalvarDxfComo1Click() {
    if (drawing_) drawing_->SaveAs();
}

void TForm1::rgTipoClick() {
    const table::AngleMode mode = ChosenAngleMode();
    const bool deflection = mode == table::AngleMode::Deflection;
    cbdef->setVisible(deflection);
    cbquad->setVisible(mode == table::AngleMode::Bearing);
    Label3->setVisible(deflection);
    Edit3->setVisible(deflection);
    Label2->setText(Caption(mode));
    Label2->adjustSize();
}

void TForm1::UpdateAddButton() {
    // Each input counts only while it is shown.
    auto filled = [](const QLineEdit* edit) { return edit->isHidden() || !edit->text().isEmpty(); };
    auto chosen = [](const QComboBox* box) { return box->isHidden() || box->currentIndex() != -1; };
    btnAdiciona->setEnabled(filled(Edit3) && filled(Edit2) && filled(Edit1) && chosen(cbdef) && chosen(cbquad));
}

void TForm1::sg1SelectCell(int row) {
    const QString point = QString::fromStdString(grid_.Cell(table::kPoint, row));
    edPonto->setText(point.isEmpty() ? QString::number(row) : point);
    Edit1->setText(QString::fromStdString(grid_.Cell(table::kDistance, row)));
    edConfrontante->setText(QString::fromStdString(grid_.Cell(table::kNeighbour, row)));

    switch (ChosenAngleMode()) {
        case table::AngleMode::Bearing: {
            // The bearing's angle, and its quadrant letters as written.
            const QString bearing = QString::fromStdString(grid_.Cell(table::kBearing, row));
            const QString letters = bearing.right(2);
            Edit2->setText(bearing.left(std::max<qsizetype>(bearing.size() - 2, 0)));
            for (const Item<geometry::Quadrant>& item : kQuadrants) {
                if (letters == TextOf(geometry::QuadrantLetters(item.value))) {
                    cbquad->setCurrentIndex(IndexOf(kQuadrants, item.value));
                }
            }
            break;
        }
        case table::AngleMode::Azimuth:
            Edit2->setText(QString::fromStdString(grid_.Cell(table::kAzimuth, row)));
            break;
        case table::AngleMode::Deflection: {
            const QString deflection = QString::fromStdString(grid_.Cell(table::kDeflection, row));
            const QString letter = deflection.right(1);
            Edit2->setText(deflection.left(std::max<qsizetype>(deflection.size() - 1, 0)));
            for (const Item<geometry::Side>& item : kSides) {
                if (letter == TextOf(geometry::SideLetter(item.value))) {
                    cbdef->setCurrentIndex(IndexOf(kSides, item.value));
                }
            }
            break;
        }
    }
    btnApaga->setEnabled(true);
    btnAltera->setEnabled(true);
}

int TForm1::SelectedRow() const {
    const QModelIndexList rows = sg1->selectionModel()->selectedRows();
    if (rows.isEmpty()) return -1;
    int top = rows.front().row();
    for (const QModelIndex& index : rows) top = std::min(top, index.row());
    return top + 1;
}

void TForm1::SelectRowQuietly(int row) {
    selectingQuietly_ = true;
    if (row >= 1 && row < grid_.RowCount()) {
        const QModelIndex index = model_->index(row - 1, 0);
        sg1->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        sg1->scrollTo(index);
    } else {
        sg1->selectionModel()->clear();
    }
    selectingQuietly_ = false;
}

void TForm1::SelectRowAsUser(int row) {
    SelectRowQuietly(row);
    sg1SelectCell(row);
}

void TForm1::KeepSelectionAfterShrinking(int previousRow) {
    if (previousRow < 1) return;
    if (previousRow >= grid_.RowCount()) {
        SelectRowAsUser(grid_.RowCount() - 1);
    } else {
        SelectRowQuietly(previousRow);
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress && FormKeyPress(watched, event)) return true;
    return QMainWindow::eventFilter(watched, event);
}

// Enter moves the focus to the next shown, enabled control in tab order; a
// focused button presses itself instead. Every other key passes on.
bool TForm1::FormKeyPress(QObject* watched, QEvent* event) {
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_Return && key->key() != Qt::Key_Enter) return false;
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != this) return false;
    if (auto* button = qobject_cast<QPushButton*>(QApplication::focusWidget())) {
        button->click();
        return true;
    }
    focusNextChild();
    return true;
}

// The traverse as a document.

void TForm1::RecordChange(const QString& name, const table::ViewState& before) {
    if (history_.Record(grid_, name.toStdString(), before, CurrentView())) DocumentChanged();
}

table::ViewState TForm1::CurrentView() const {
    table::ViewState view;
    view.panel = ReadPanel();
    view.selectedRow = SelectedRow();
    view.rowChosen = btnAltera->isEnabled();
    return view;
}

void TForm1::ShowView(const table::ViewState& view) {
    const table::EntryPanel& panel = view.panel;
    rgTipoItems->button(IndexOf(kAngleModes, panel.angleMode))->setChecked(true);
    edPonto->setText(TextOf(panel.pointName));
    Edit2->setText(TextOf(panel.angle));
    cbquad->setCurrentIndex(IndexOf(kQuadrants, panel.quadrant));
    cbdef->setCurrentIndex(IndexOf(kSides, panel.side));
    Edit3->setText(TextOf(panel.previousAzimuth));
    Edit1->setText(TextOf(panel.distance));
    edConfrontante->setText(TextOf(panel.neighbour));
    SelectRowQuietly(view.selectedRow);
    btnAltera->setEnabled(view.rowChosen);
    btnApaga->setEnabled(view.rowChosen);
    UpdateAddButton();
}

void TForm1::Desfazer1Click() { StepThroughHistory(&table::UndoHistory::Undo); }

void TForm1::Refazer1Click() { StepThroughHistory(&table::UndoHistory::Redo); }

// Shows the report dialog made by `make`, or says why the table cannot give one.
template <typename Dialog>
void TForm1::ShowReportDialog(const QString& title, const std::function<std::unique_ptr<Dialog>()>& make) {
    std::unique_ptr<Dialog> dialog;
    try {
        dialog = make();
    } catch (const closure::BadCell& cell) {
        QMessageBox::warning(this, title, kClosureNotComputedAt.arg(TextOf(cell.what())));
        return;
    } catch (const geometry::ConversionError&) {
        QMessageBox::warning(this, title, kClosureNotComputed);
        return;
    }
    dialog->exec();
}

void TForm1::LerMemorial1Click() {
    MemorialReaderDialog dialog(this);
    if (dialog.exec() != QDialog::Accepted) return;
    const std::optional<std::vector<memorial::Leg>> legs = dialog.Legs();
    if (!legs) return;
    const bool withoutLegs = !HasLegs(grid_);
    {
        StringGridModel::Change change(*model_);
        memorial::AppendLegs(grid_, *legs);
    }
    // The memorial's first vertex starts the traverse only when its legs are the first.
    if (const std::optional<memorial::Coordinates> start = dialog.ReportStart(); start && withoutLegs) {
        reportOptions_.startEast = start->east;
        reportOptions_.startNorth = start->north;
    }
}

void TForm1::FechamentoArea1Click() {
    ShowReportDialog<ClosureDialog>(QStringLiteral("Fechamento e Área"), [this] {
        auto dialog = std::make_unique<ClosureDialog>(grid_, reportOptions_, this);
        connect(dialog.get(), &QDialog::finished, this, [this, window = dialog.get()] { reportOptions_ = window->Options(); });
        return dialog;
    });
}

void TForm1::MemorialDescritivo1Click() {
    ShowReportDialog<MemorialDialog>(QStringLiteral("Memorial Descritivo"), [this] {
        return std::make_unique<MemorialDialog>(grid_, reportOptions_.startEast, reportOptions_.startNorth, this);
    });
}

void TForm1::ListaVertices1Click() {
    ShowReportDialog<VertexListDialog>(QStringLiteral("Lista de Vértices (SIGEF)"), [this] {
        return std::make_unique<VertexListDialog>(grid_, reportOptions_.startEast, reportOptions_.startNorth, this);
    });
}

void TForm1::StepThroughHistory(std::optional<table::ViewState> (table::UndoHistory::*step)(table::StringGrid&)) {
    std::optional<table::ViewState> view;
    {
        StringGridModel::Change change(*model_);
        view = (history_.*step)(grid_);
    }
    if (view) ShowView(*view);
    DocumentChanged();
}

void TForm1::DocumentChanged() {
    UpdateClosure();
    UpdateCaption();
    UpdateEditActions();
    recoveryTimer_->start();
}

QString TForm1::DocumentName() const {
    return filePath_.isEmpty() ? QStringLiteral("Sem título") : QFileInfo(filePath_).fileName();
}

void TForm1::UpdateCaption() {
    if (!shown_) return;  // the caption is the program's once the window shows
    QString caption = caption_;
    if (!filePath_.isEmpty()) caption += QStringLiteral(" - ") + DocumentName();
    if (history_.Modified()) caption += QStringLiteral(" *");
    setWindowTitle(caption);
}

void TForm1::UpdateClosure() {
    try {
        lbFechamento->setText(
            TextOf(closure::StatusLine(closure::ComputeClosure(grid_, 0, 0, closure::Detail::Summary))));
    } catch (const closure::BadCell& cell) {  // named, as the table itself cannot compute it either
        lbFechamento->setText(kClosureNotComputedAt.arg(TextOf(cell.what())));
    } catch (const geometry::ConversionError&) {  // a cell the table itself cannot compute either
        lbFechamento->setText(kClosureNotComputed);
    }
}

void TForm1::UpdateEditActions() {
    Desfazer1->setEnabled(history_.CanUndo());
    Desfazer1->setText(QStringLiteral("Desfazer ") + TextOf(history_.UndoName()));
    Refazer1->setEnabled(history_.CanRedo());
    Refazer1->setText(QStringLiteral("Refazer ") + TextOf(history_.RedoName()));
}

void TForm1::UpdateRecentFiles() {
    const QStringList files = ProgramSettings().value(QStringLiteral("arquivosRecentes")).toStringList();
    for (int i = 0; i < recentFiles_.size(); ++i) {
        QAction* action = recentFiles_[i];
        action->setVisible(i < files.size());
        if (i >= files.size()) continue;
        action->setText(QStringLiteral("&%1 %2").arg(i + 1).arg(QFileInfo(files[i]).fileName()));
        action->setData(files[i]);
        action->setToolTip(files[i]);
    }
}

void TForm1::RememberRecentFile(const QString& path) {
    QSettings settings = ProgramSettings();
    QStringList files = settings.value(QStringLiteral("arquivosRecentes")).toStringList();
    const QString absolute = QFileInfo(path).absoluteFilePath();
    files.removeAll(absolute);
    files.prepend(absolute);
    while (files.size() > kRecentFiles) files.removeLast();
    settings.setValue(QStringLiteral("arquivosRecentes"), files);
    UpdateRecentFiles();
}

void TForm1::WriteRecoveryCopy() {
    if (history_.Modified()) {
        recovery_->Write(table::CopyTableText(grid_), filePath_, fileOnDisk_);
    } else {
        recovery_->Remove();
    }
}

void TForm1::ShowRecoveryProblem(const QString& problem) {
    recoveryProblem_->setText(QStringLiteral("Cópia de recuperação não gravada (%1): salve a tabela").arg(problem));
    recoveryProblem_->setToolTip(
        QStringLiteral("A cópia que permite restaurar a tabela se o programa for fechado de forma anormal não "
                       "pôde ser gravada em %1.")
            .arg(QDir::toNativeSeparators(DataFolder())));
    recoveryProblem_->setVisible(!problem.isEmpty());
}

void TForm1::SetFile(const QString& path, const FileOnDisk& onDisk) {
    filePath_ = path;
    fileOnDisk_ = onDisk;
    openFiles_->SetFile(path);
}

void TForm1::ReplaceTable(table::StringGrid grid, const QString& path, const FileOnDisk& onDisk) {
    {
        StringGridModel::Change change(*model_);
        grid_ = std::move(grid);
    }
    SelectRowQuietly(-1);
    btnAltera->setEnabled(false);
    btnApaga->setEnabled(false);
    history_.Reset(grid_);
    SetFile(path, onDisk);
    reportOptions_ = {};  // another parcel: the last one's start and declared area are not its own
    DocumentChanged();
}

bool TForm1::MaybeSave() {
    if (!history_.Modified()) return true;
    QMessageBox box(QMessageBox::Question, caption_.isEmpty() ? windowTitle() : caption_,
                    QStringLiteral("Salvar as alterações em %1?").arg(DocumentName()), QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("SalvarAlteracoes"));
    QPushButton* save = box.addButton(QStringLiteral("Salvar"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("Descartar"), QMessageBox::DestructiveRole);
    box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.exec();
    if (box.clickedButton() == save) return Salvar1Click();
    if (box.clickedButton() != discard) return false;
    recovery_->Remove();
    return true;
}

void TForm1::Novo1Click() {
    if (MaybeSave()) ReplaceTable(table::NewTraverseTable(), {}, {});
}

void TForm1::Abrir1Click() {
    if (!MaybeSave()) return;
    const QString path = QFileDialog::getOpenFileName(this, QStringLiteral("Abrir Tabela"), {}, kTableFilter);
    if (!path.isEmpty()) OpenFile(path);
}

bool TForm1::OpenFile(const QString& path) {
    if (openFiles_->OpenElsewhere(path)) {
        QMessageBox box(QMessageBox::Question, QStringLiteral("Abrir Tabela"),
                        QStringLiteral("%1 já está aberto em outra janela do programa. Se as duas salvarem, "
                                       "as alterações de uma podem se perder. Abrir mesmo assim?")
                            .arg(QFileInfo(path).fileName()),
                        QMessageBox::NoButton, this);
        box.setObjectName(QStringLiteral("AbertoEmOutraJanela"));
        QPushButton* open = box.addButton(QStringLiteral("Abrir"), QMessageBox::AcceptRole);
        box.setDefaultButton(box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole));
        box.exec();
        if (box.clickedButton() != open) return false;
    }
    std::string problem;
    const std::optional<std::string> bytes = files::ReadFileBytes(path.toStdString(), kLargestTableFile, &problem);
    std::optional<std::string> text;
    if (bytes) {
        std::string reason;
        text = table::TableFileText(*bytes, &reason);
        if (!text) problem = "o arquivo não parece ser um texto: " + reason;
    }
    if (!text) {
        QMessageBox::warning(this, QStringLiteral("Abrir Tabela"),
                             QStringLiteral("Não foi possível abrir %1: %2")
                                 .arg(QDir::toNativeSeparators(path), QString::fromStdString(problem)));
        return false;
    }
    table::OpenedTable opened = table::OpenTableText(*text);
    ReplaceTable(std::move(opened.grid), path,
                 FileOnDisk::OfContent(QByteArrayView(bytes->data(), static_cast<qsizetype>(bytes->size())), path));
    RememberRecentFile(path);
    if (opened.captionsAdded) {
        QMessageBox box(QMessageBox::Information, QStringLiteral("Abrir Tabela"),
                        QStringLiteral("Em %1, %2.").arg(QDir::toNativeSeparators(path), TextOf(table::kCaptionsAddedNote)),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("TitulosAcrescentados"));
        box.exec();
    }
    return true;
}

TForm1::ChangedFileAnswer TForm1::AskAboutChangedFile(const QString& path, const QDateTime& modified) {
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Salvar Tabela"),
                    QStringLiteral("O arquivo foi alterado por outro programa desde que esta janela o abriu ou "
                                   "salvou: %1, alterado em %2.\n\nSubstituir o arquivo pela tabela desta janela "
                                   "apaga essas alterações.")
                        .arg(QDir::toNativeSeparators(path), DateTimeText(modified)),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("ArquivoAlterado"));
    QPushButton* replace = box.addButton(QStringLiteral("Substituir"), QMessageBox::DestructiveRole);
    QPushButton* saveAs = box.addButton(QStringLiteral("Salvar como..."), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Cancelar"), QMessageBox::RejectRole);
    box.setDefaultButton(saveAs);
    box.exec();
    if (box.clickedButton() == replace) return ChangedFileAnswer::Replace;
    if (box.clickedButton() == saveAs) return ChangedFileAnswer::SaveAs;
    return ChangedFileAnswer::Cancel;
}

bool TForm1::SaveFile(const QString& path) {
    if (SameFile(path, filePath_)) {
        if (const std::optional<QDateTime> modified = ChangedOnDisk(path, fileOnDisk_)) {
            switch (AskAboutChangedFile(path, *modified)) {
                case ChangedFileAnswer::Replace: break;
                case ChangedFileAnswer::SaveAs: return SalvarComo1Click();
                case ChangedFileAnswer::Cancel: return false;
            }
        }
    }
    const std::string content = table::CopyTableText(grid_);
    try {
        files::SaveFileContent(path.toStdString(), content);
    } catch (const files::FileSaveError& error) {
        QMessageBox::warning(this, QStringLiteral("Salvar Tabela"), QString::fromStdString(error.what()));
        return false;
    }
    history_.MarkSaved();
    SetFile(path, FileOnDisk::OfContent(QByteArrayView(content.data(), static_cast<qsizetype>(content.size())), path));
    recovery_->Remove();
    RememberRecentFile(path);
    recoveryTimer_->stop();
    UpdateCaption();  // the table itself did not change
    return true;
}

bool TForm1::Salvar1Click() { return filePath_.isEmpty() ? SalvarComo1Click() : SaveFile(filePath_); }

bool TForm1::SalvarComo1Click() {
    const QString proposed = filePath_.isEmpty() ? QStringLiteral("tabela.txt") : filePath_;
    QString path = QFileDialog::getSaveFileName(this, QStringLiteral("Salvar Tabela como"), proposed, kTableFilter);
    if (path.isEmpty()) return false;
    if (QFileInfo(path).suffix().isEmpty()) path += QStringLiteral(".txt");
    return SaveFile(path);
}

bool TForm1::OfferRecovery() {
    std::optional<RecoveryCopy::Left> left = RecoveryCopy::FindLeft();
    if (!left) return false;
    table::StringGrid restored = table::TableFromFileText(left->tableText);
    const QString name = left->filePath.isEmpty() ? QStringLiteral("da tabela sem título")
                                                  : QStringLiteral("de ") + QFileInfo(left->filePath).fileName();
    const QString copy = QStringLiteral("A cópia de recuperação %1, gravada %2 (%3), tem %4.")
                             .arg(name, AgeText(std::max<qint64>(left->written.secsTo(QDateTime::currentDateTime()), 0)),
                                  DateTimeText(left->written), LegsText(LegCount(restored)));
    QMessageBox box(QMessageBox::Question, caption_.isEmpty() ? windowTitle() : caption_,
                    QStringLiteral("O programa não foi fechado normalmente e a tabela não estava salva.\n\n") + copy +
                        QStringLiteral("\n\nRestaurar a tabela?"),
                    QMessageBox::NoButton, this);
    box.setObjectName(QStringLiteral("RestaurarTabela"));
    QPushButton* restore = box.addButton(QStringLiteral("Restaurar"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("Descartar"), QMessageBox::DestructiveRole);
    box.setDefaultButton(restore);
    box.exec();
    if (box.clickedButton() == discard) RecoveryCopy::Forget(*left);
    // A box closed without an answer leaves the copy for the next start.
    if (box.clickedButton() != restore) return false;

    const table::ViewState before = CurrentView();
    ReplaceTable(table::NewTraverseTable(), left->filePath, left->fileOnDisk);
    {
        StringGridModel::Change change(*model_);
        grid_ = std::move(restored);
    }
    RecordChange(QStringLiteral("Restaurar Tabela"), before);  // unsaved, as it was
    recovery_->Adopt(std::move(*left));
    return true;
}

void TForm1::StartWith(const QString& path) {
    const bool restored = OfferRecovery();
    if (path.isEmpty() || (restored && SameFile(path, filePath_))) return;
    if (MaybeSave()) OpenFile(path);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (!urls.isEmpty() && urls.front().isLocalFile()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
    const QList<QUrl> urls = event->mimeData()->urls();
    if (urls.isEmpty() || !urls.front().isLocalFile()) return;
    event->acceptProposedAction();
    RunHandler(this, [this, path = urls.front().toLocalFile()] {
        if (MaybeSave()) OpenFile(path);
    });
}
