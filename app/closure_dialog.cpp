#include "app/closure_dialog.h"

#include <QAbstractTableModel>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSplitter>
#include <QTableView>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

#include "app/memorial_dialog.h"
#include "app/program_settings.h"
#include "geometry/brazilian.h"

// The rows of a report table, for a view: a model reads them as they are, so
// that a table of 100,000 legs shows at once.
class ReportTableModel : public QAbstractTableModel {
public:
    using QAbstractTableModel::QAbstractTableModel;

    void SetTable(report::Table table) {
        beginResetModel();
        table_ = std::move(table);
        endResetModel();
    }

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(table_.rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(table_.columns.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        if (!index.isValid()) return {};  // a view's copy asks for its current cell, which may be none
        const report::Column& column = table_.columns[index.column()];
        if (role == Qt::TextAlignmentRole) {
            return QVariant::fromValue(Qt::AlignVCenter |
                                       (column.align == report::Align::Right ? Qt::AlignRight : Qt::AlignLeft));
        }
        if (role != Qt::DisplayRole) return {};
        const std::vector<std::string>& row = table_.rows[index.row()];
        return index.column() < static_cast<int>(row.size()) ? QString::fromStdString(row[index.column()]) : QString();
    }
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (role != Qt::DisplayRole || orientation != Qt::Horizontal) return {};
        return QString::fromStdString(table_.columns[section].caption);
    }

private:
    report::Table table_;
};

namespace {

const char* const kLinearToleranceKey = "fechamento/toleranciaLinear";
const char* const kPrecisionToleranceKey = "fechamento/precisaoMinima";
const QString kInvalidBox = QStringLiteral("QLineEdit { background: #ffd6d6; }");

QString NumberText(geometry::Extended value, int decimals) {
    return QString::fromStdString(geometry::FormatBrazilian(value, decimals));
}

QString OptionalText(const std::optional<geometry::Extended>& value, int decimals) {
    return value ? NumberText(*value, decimals) : QString();
}

// An empty box is no value; anything else must be a number, or the box turns red.
bool ReadOptional(QLineEdit* box, std::optional<geometry::Extended>& value) {
    const std::string text = box->text().trimmed().toStdString();
    value = text.empty() ? std::nullopt : geometry::ParseBrazilian(text);
    const bool valid = text.empty() || value;
    box->setStyleSheet(valid ? QString() : kInvalidBox);
    return valid;
}

// N of a least precision 1:N: a whole number from 1 to 10^15; none for
// anything else.
std::optional<long long> Precision(const std::optional<geometry::Extended>& value) {
    constexpr geometry::Extended kLargest = 1e15L;
    if (!value || *value < 1 || *value > kLargest || *value != std::floor(*value)) return std::nullopt;
    return static_cast<long long>(*value);
}

QTableView* ReportView(ReportTableModel* model, QWidget* parent) {
    auto* view = new QTableView(parent);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    view->verticalHeader()->setDefaultSectionSize(20);
    view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

QWidget* Titled(const QString& title, QWidget* content, QWidget* parent) {
    auto* box = new QWidget(parent);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(QStringLiteral("<b>%1</b>").arg(title.toHtmlEscaped()), box);
    layout->addWidget(label);
    layout->addWidget(content);
    return box;
}

}  // namespace

ClosureDialog::ClosureDialog(const table::StringGrid& grid, const closure::ReportOptions& options, QWidget* parent)
    : QDialog(parent), grid_(grid), options_(options) {
    QSettings settings = ProgramSettings();
    if (const QVariant linear = settings.value(QString::fromLatin1(kLinearToleranceKey)); linear.isValid()) {
        options_.linearTolerance = geometry::ParseBrazilian(linear.toString().toStdString());
    }
    if (const QVariant precision = settings.value(QString::fromLatin1(kPrecisionToleranceKey)); precision.isValid()) {
        options_.precisionTolerance = Precision(geometry::ParseBrazilian(precision.toString().toStdString()));
    }
    options_.parcel = RememberedMemorialHeader();
    Compute();
    setWindowTitle(QStringLiteral("Fechamento e Área"));
    CreateControls();
    ShowReport();
}

void ClosureDialog::CreateControls() {
    edInicioE = new QLineEdit(NumberText(options_.startEast, 3), this);
    edInicioN = new QLineEdit(NumberText(options_.startNorth, 3), this);
    edAreaDeclarada = new QLineEdit(OptionalText(options_.declaredArea, 2), this);
    edToleranciaLinear = new QLineEdit(OptionalText(options_.linearTolerance, 4), this);
    edPrecisaoMinima = new QLineEdit(
        options_.precisionTolerance ? NumberText(static_cast<geometry::Extended>(*options_.precisionTolerance), 0)
                                    : QString(),
        this);
    edAreaDeclarada->setPlaceholderText(QStringLiteral("opcional"));
    edToleranciaLinear->setPlaceholderText(QStringLiteral("sem limite"));
    edPrecisaoMinima->setPlaceholderText(QStringLiteral("sem limite"));

    auto* start = new QFormLayout;
    start->addRow(QStringLiteral("Início E (m):"), edInicioE);
    start->addRow(QStringLiteral("Início N (m):"), edInicioN);
    start->addRow(QStringLiteral("Área declarada (m²):"), edAreaDeclarada);
    auto* limits = new QFormLayout;
    limits->addRow(QStringLiteral("Tolerância linear (m):"), edToleranciaLinear);
    limits->addRow(QStringLiteral("Precisão mínima, 1:"), edPrecisaoMinima);
    auto* inputs = new QHBoxLayout;
    inputs->addLayout(start);
    inputs->addSpacing(24);
    inputs->addLayout(limits);
    inputs->addStretch();

    lbResumo = new QLabel(this);
    lbResumo->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbResumo->setAlignment(Qt::AlignTop | Qt::AlignLeft);

    unadjustedModel_ = new ReportTableModel(this);
    adjustedModel_ = new ReportTableModel(this);
    tbSemAjuste = ReportView(unadjustedModel_, this);
    tbAjustada = ReportView(adjustedModel_, this);
    auto* tables = new QSplitter(Qt::Horizontal, this);
    tables->addWidget(Titled(QStringLiteral("Coordenadas calculadas (sem ajuste)"), tbSemAjuste, tables));
    tables->addWidget(Titled(QStringLiteral("Coordenadas ajustadas"), tbAjustada, tables));

    const report_output::ExportButtons exports =
        report_output::MakeExportButtons(this, [this] { return Report(); }, QStringLiteral("fechamento"));
    btnTexto = exports.text;
    btnOdt = exports.odt;
    btnPdf = exports.pdf;
    btnImprimir = exports.print;
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {btnTexto, btnOdt, btnPdf, btnImprimir}) buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(fechar);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(inputs);
    layout->addWidget(lbResumo);
    layout->addWidget(tables, 1);
    layout->addLayout(buttons);
    resize(1100, 680);

    // A new start moves every vertex: computed when the box is left, not per key.
    for (QLineEdit* box : {edInicioE, edInicioN}) connect(box, &QLineEdit::editingFinished, this, [this] { Update(); });
    for (QLineEdit* box : {edAreaDeclarada, edToleranciaLinear, edPrecisaoMinima}) {
        connect(box, &QLineEdit::textChanged, this, [this] { Update(); });
    }
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
}

void ClosureDialog::ReadInputs() {
    std::optional<geometry::Extended> east, north, area, linear, precision;
    inputsValid_ = ReadOptional(edInicioE, east) & ReadOptional(edInicioN, north) &
                   ReadOptional(edAreaDeclarada, area) & ReadOptional(edToleranciaLinear, linear) &
                   ReadOptional(edPrecisaoMinima, precision);
    if (precision && !Precision(precision)) {
        edPrecisaoMinima->setStyleSheet(kInvalidBox);
        inputsValid_ = false;
    }
    if (!inputsValid_) return;
    options_.startEast = east.value_or(0);
    options_.startNorth = north.value_or(0);
    options_.declaredArea = area;
    options_.linearTolerance = linear;
    options_.precisionTolerance = Precision(precision);
    QSettings settings = ProgramSettings();
    settings.setValue(QString::fromLatin1(kLinearToleranceKey), edToleranciaLinear->text().trimmed());
    settings.setValue(QString::fromLatin1(kPrecisionToleranceKey), edPrecisaoMinima->text().trimmed());
}

void ClosureDialog::Update() {
    ReadInputs();
    if (inputsValid_ && (computedEast_ != options_.startEast || computedNorth_ != options_.startNorth)) Compute();
    ShowReport();
}

void ClosureDialog::Compute() {
    closure_ = closure::ComputeClosure(grid_, options_.startEast, options_.startNorth);
    computedEast_ = options_.startEast;
    computedNorth_ = options_.startNorth;
}

report::Document ClosureDialog::Report() const { return closure::ClosureReport(closure_, options_); }

void ClosureDialog::ShowReport() {
    for (QPushButton* button : {btnTexto, btnOdt, btnPdf, btnImprimir}) button->setEnabled(inputsValid_);
    if (!inputsValid_) {
        lbResumo->setText(QStringLiteral("<span style='color:#b00000'>Há um valor que não é número nos campos em "
                                         "vermelho: corrija-o para ver o relatório.</span>"));
        return;
    }
    const report::Document document = Report();
    QStringList lines;
    std::vector<report::Table> tables;
    for (const report::Block& block : document.blocks) {
        if (const auto* paragraph = std::get_if<report::Paragraph>(&block)) {
            QString line = QString::fromStdString(paragraph->text).toHtmlEscaped();
            if (line.contains(QStringLiteral("fora da tolerância"))) {
                line = QStringLiteral("<span style='color:#b00000'><b>%1</b></span>").arg(line);
            } else if (line.contains(QStringLiteral("dentro da tolerância"))) {
                line = QStringLiteral("<span style='color:#006000'><b>%1</b></span>").arg(line);
            }
            lines << line;
        } else if (const auto* table = std::get_if<report::Table>(&block)) {
            tables.push_back(*table);
        }
    }
    lbResumo->setText(lines.join(QStringLiteral("<br>")));
    unadjustedModel_->SetTable(tables.size() > 0 ? tables[0] : report::Table{});
    adjustedModel_->SetTable(tables.size() > 1 ? tables[1] : report::Table{});
}

bool ClosureDialog::ExportTo(report_output::Format format, const QString& path) {
    return report_output::ExportTelling(this, Report(), format, path);
}
