#include "app/vertex_list_dialog.h"

#include <QCheckBox>
#include <QClipboard>
#include <QFileDialog>
#include <QFont>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include <utility>

#include "app/program_settings.h"
#include "app/report_output.h"
#include "geometry/brazilian.h"

namespace {

QString Key(const char* name) { return QStringLiteral("vertices/") + QLatin1String(name); }

// The number boxes, each with its key and the option it sets.
const std::pair<QLineEdit * VertexListDialog::*, const char*> kNumberBoxes[] = {
    {&VertexListDialog::edSigmaE, "sigmaE"},
    {&VertexListDialog::edSigmaN, "sigmaN"},
    {&VertexListDialog::edAltitude, "altitude"},
    {&VertexListDialog::edSigmaH, "sigmaH"},
};
const std::pair<QLineEdit * VertexListDialog::*, const char*> kTextBoxes[] = {
    {&VertexListDialog::edMetodo, "metodo"},
    {&VertexListDialog::edTipoLimite, "tipoLimite"},
    {&VertexListDialog::edCns, "cns"},
    {&VertexListDialog::edMatricula, "matricula"},
};

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// Runs `action` on every box the settings keep, with its key.
template <typename Action>
void ForEachBox(const VertexListDialog& dialog, Action action) {
    for (const auto& [box, key] : kNumberBoxes) action(dialog.*box, key);
    for (const auto& [box, key] : kTextBoxes) action(dialog.*box, key);
}

}  // namespace

VertexListDialog::VertexListDialog(const table::StringGrid& grid, geometry::Extended startEast,
                                   geometry::Extended startNorth, QWidget* parent)
    : QDialog(parent), grid_(grid), startEast_(startEast), startNorth_(startNorth) {
    memorial::VertexListText(grid_, {.ring = {.startEast = startEast_, .startNorth = startNorth_}});  // throws early
    setWindowTitle(QStringLiteral("Lista de Vértices (SIGEF)"));
    CreateControls();
    ShowList();
}

void VertexListDialog::CreateControls() {
    const QSettings settings = ProgramSettings();
    const memorial::VertexListOptions defaults;
    const QString numbers[] = {Text(geometry::FormatBrazilian(defaults.sigmaEast, 2)),
                               Text(geometry::FormatBrazilian(defaults.sigmaNorth, 2)),
                               Text(geometry::FormatBrazilian(defaults.altitude, 2)),
                               Text(geometry::FormatBrazilian(defaults.sigmaAltitude, 2))};
    const QString texts[] = {Text(defaults.method), Text(defaults.limitType), Text(defaults.cns),
                             Text(defaults.registration)};
    for (size_t i = 0; i < std::size(kNumberBoxes); ++i) {
        this->*kNumberBoxes[i].first =
            new QLineEdit(settings.value(Key(kNumberBoxes[i].second), numbers[i]).toString(), this);
    }
    for (size_t i = 0; i < std::size(kTextBoxes); ++i) {
        this->*kTextBoxes[i].first =
            new QLineEdit(settings.value(Key(kTextBoxes[i].second), texts[i]).toString(), this);
    }
    cbAjustado = new QCheckBox(QStringLiteral("Coordenadas ajustadas"), this);
    cbNorte = new QCheckBox(QStringLiteral("Iniciar no vértice mais ao norte"), this);
    cbAjustado->setChecked(settings.value(QStringLiteral("memorial/ajustado"), false).toBool());
    cbNorte->setChecked(settings.value(QStringLiteral("memorial/norte"), false).toBool());

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Sigma E (m):"), edSigmaE);
    form->addRow(QStringLiteral("Sigma N (m):"), edSigmaN);
    form->addRow(QStringLiteral("Altitude (m):"), edAltitude);
    form->addRow(QStringLiteral("Sigma h (m):"), edSigmaH);
    form->addRow(QStringLiteral("Método de posicionamento:"), edMetodo);
    form->addRow(QStringLiteral("Tipo de limite:"), edTipoLimite);
    form->addRow(QStringLiteral("CNS:"), edCns);
    form->addRow(QStringLiteral("Matrícula:"), edMatricula);
    form->addRow(cbAjustado);
    form->addRow(cbNorte);

    mmLista = new QPlainTextEdit(this);
    mmLista->setReadOnly(true);
    mmLista->setLineWrapMode(QPlainTextEdit::NoWrap);
    mmLista->setFont(QFont(QStringLiteral("Liberation Mono"), 9));
    mmLista->setTabStopDistance(90);
    auto* top = new QHBoxLayout;
    top->addLayout(form);
    top->addWidget(mmLista, 1);

    btnCopiar = new QPushButton(QStringLiteral("Copiar"), this);
    btnSalvar = new QPushButton(QStringLiteral("Salvar..."), this);
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCopiar);
    buttons->addWidget(btnSalvar);
    buttons->addStretch();
    buttons->addWidget(fechar);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(1100, 560);

    ForEachBox(*this, [this](QLineEdit* box, const char*) {
        connect(box, &QLineEdit::textChanged, this, [this] { ShowList(); });
    });
    for (QCheckBox* option : {cbAjustado, cbNorte}) connect(option, &QCheckBox::toggled, this, [this] { ShowList(); });
    connect(btnCopiar, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(mmLista->toPlainText()); });
    connect(btnSalvar, &QPushButton::clicked, this, [this] {
        const QString path = QFileDialog::getSaveFileName(
            this, QStringLiteral("Salvar lista de vértices"), QStringLiteral("vertices.txt"),
            QStringLiteral("Texto separado por tabulações (*.txt *.tsv)"));
        if (!path.isEmpty()) SaveTo(path);
    });
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(this, &QDialog::finished, this, [this] { Remember(); });
}

std::optional<memorial::VertexListOptions> VertexListDialog::Options() const {
    memorial::VertexListOptions options;
    options.ring = {.startEast = startEast_,
                    .startNorth = startNorth_,
                    .adjusted = cbAjustado->isChecked(),
                    .start = cbNorte->isChecked() ? memorial::RingStart::Northernmost : memorial::RingStart::FirstVertex};
    geometry::Extended* const numbers[] = {&options.sigmaEast, &options.sigmaNorth, &options.altitude,
                                           &options.sigmaAltitude};
    bool valid = true;
    for (size_t i = 0; i < std::size(kNumberBoxes); ++i) {
        QLineEdit* box = this->*kNumberBoxes[i].first;
        const std::optional<geometry::Extended> value = geometry::ParseBrazilian(box->text().toStdString());
        box->setStyleSheet(value ? QString() : QStringLiteral("QLineEdit { background: #ffd6d6; }"));
        if (value) *numbers[i] = *value;
        valid = valid && value;
    }
    std::string* const texts[] = {&options.method, &options.limitType, &options.cns, &options.registration};
    for (size_t i = 0; i < std::size(kTextBoxes); ++i)
        *texts[i] = (this->*kTextBoxes[i].first)->text().trimmed().toStdString();
    if (!valid) return std::nullopt;
    return options;
}

void VertexListDialog::ShowList() {
    const std::optional<memorial::VertexListOptions> options = Options();
    btnCopiar->setEnabled(options.has_value());
    btnSalvar->setEnabled(options.has_value());
    mmLista->setPlainText(options ? Text(memorial::VertexListText(grid_, *options))
                                  : QStringLiteral("Há um valor que não é número nos campos em vermelho."));
}

bool VertexListDialog::SaveTo(const QString& path) {
    const std::optional<memorial::VertexListOptions> options = Options();
    if (!options) return false;
    const std::string text = memorial::VertexListText(grid_, *options);
    QString error;
    if (report_output::WriteWhole(path, QByteArray(text.data(), static_cast<qsizetype>(text.size())), &error)) return true;
    QMessageBox::warning(this, windowTitle(), error);
    return false;
}

void VertexListDialog::Remember() const {
    QSettings settings = ProgramSettings();
    ForEachBox(*this, [&](QLineEdit* box, const char* key) { settings.setValue(Key(key), box->text()); });
    settings.setValue(QStringLiteral("memorial/ajustado"), cbAjustado->isChecked());
    settings.setValue(QStringLiteral("memorial/norte"), cbNorte->isChecked());
}
