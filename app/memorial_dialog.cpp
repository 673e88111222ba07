#include "app/memorial_dialog.h"

#include <QCheckBox>
#include <QClipboard>
#include <QDate>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QTextBrowser>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>
#include <utility>

#include "app/program_settings.h"
#include "app/report_output.h"

namespace {

constexpr int kPreviewPauseMs = 250;

std::string Utf8(const QLineEdit* box) { return box->text().trimmed().toStdString(); }

// "18 de dezembro de 2026", whatever the system's language.
QString TodayInWords() {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(QDate::currentDate(), QStringLiteral("d 'de' MMMM 'de' yyyy"));
}

// The header's boxes, each with its field and the key the settings keep it under.
struct HeaderBox {
    QLineEdit* MemorialDialog::*box;
    std::string report::MemorialHeader::*field;
    const char* key;
};
const HeaderBox kHeaderBoxes[] = {
    {&MemorialDialog::edImovel, &report::MemorialHeader::property, "imovel"},
    {&MemorialDialog::edProprietario, &report::MemorialHeader::owner, "proprietario"},
    {&MemorialDialog::edMunicipio, &report::MemorialHeader::municipality, "municipio"},
    {&MemorialDialog::edComarca, &report::MemorialHeader::registryDistrict, "comarca"},
    {&MemorialDialog::edMatricula, &report::MemorialHeader::registration, "matricula"},
    {&MemorialDialog::edCodigoIncra, &report::MemorialHeader::incraCode, "codigoIncra"},
    {&MemorialDialog::edResponsavel, &report::MemorialHeader::technician, "responsavel"},
    {&MemorialDialog::edConselho, &report::MemorialHeader::council, "conselho"},
    {&MemorialDialog::edLocal, &report::MemorialHeader::place, "local"},
};
const char* const kReferenceKey = "referencia";

QString Key(const char* name) { return QStringLiteral("memorial/") + QLatin1String(name); }

}  // namespace

report::MemorialHeader RememberedMemorialHeader() {
    const QSettings settings = ProgramSettings();
    report::MemorialHeader header;
    for (const HeaderBox& box : kHeaderBoxes) {
        header.*box.field = settings.value(Key(box.key)).toString().trimmed().toStdString();
    }
    if (header != report::MemorialHeader{}) header.date = TodayInWords().toStdString();
    return header;
}

MemorialDialog::MemorialDialog(const table::StringGrid& grid, geometry::Extended startEast,
                               geometry::Extended startNorth, QWidget* parent)
    : QDialog(parent), grid_(grid), startEast_(startEast), startNorth_(startNorth) {
    memorial::MemorialText(grid_, {.ring = {.startEast = startEast_, .startNorth = startNorth_}});  // throws early
    setWindowTitle(QStringLiteral("Memorial Descritivo"));
    CreateControls();
    ShowPreview();
}

void MemorialDialog::CreateControls() {
    const QSettings settings = ProgramSettings();
    for (const HeaderBox& header : kHeaderBoxes) {
        this->*header.box = new QLineEdit(settings.value(Key(header.key)).toString(), this);
    }
    edReferencia = new QLineEdit(settings.value(Key(kReferenceKey)).toString(), this);
    edData = new QLineEdit(TodayInWords(), this);
    cbAjustado = new QCheckBox(QStringLiteral("Coordenadas ajustadas (compensação proporcional às distâncias)"), this);
    cbNorte = new QCheckBox(QStringLiteral("Iniciar no vértice mais ao norte"), this);
    cbAjustado->setChecked(settings.value(Key("ajustado"), false).toBool());
    cbNorte->setChecked(settings.value(Key("norte"), false).toBool());

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Imóvel:"), edImovel);
    form->addRow(QStringLiteral("Proprietário:"), edProprietario);
    form->addRow(QStringLiteral("Município/UF:"), edMunicipio);
    form->addRow(QStringLiteral("Comarca:"), edComarca);
    form->addRow(QStringLiteral("Matrícula:"), edMatricula);
    form->addRow(QStringLiteral("Código INCRA (SNCR/CCIR):"), edCodigoIncra);
    form->addRow(QStringLiteral("Responsável técnico:"), edResponsavel);
    form->addRow(QStringLiteral("Conselho e registro:"), edConselho);
    form->addRow(QStringLiteral("Local:"), edLocal);
    form->addRow(QStringLiteral("Data:"), edData);
    form->addRow(QStringLiteral("Referência das coordenadas:"), edReferencia);
    form->addRow(cbAjustado);
    form->addRow(cbNorte);
    edConselho->setPlaceholderText(QStringLiteral("CREA-SP 5061234567"));
    edReferencia->setPlaceholderText(QStringLiteral("SIRGAS 2000, UTM fuso 23 S"));

    tbPrevia = new QTextBrowser(this);
    tbPrevia->setMinimumWidth(520);
    auto* top = new QHBoxLayout;
    top->addLayout(form);
    top->addWidget(tbPrevia, 1);

    btnCopiar = new QPushButton(QStringLiteral("Copiar"), this);
    const report_output::ExportButtons exports =
        report_output::MakeExportButtons(this, [this] { return Memorial(); }, QStringLiteral("memorial"));
    auto* fechar = new QPushButton(QStringLiteral("Fechar"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(btnCopiar);
    for (QPushButton* button : exports.All()) buttons->addWidget(button);
    buttons->addStretch();
    buttons->addWidget(fechar);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(1180, 700);

    previewTimer_ = new QTimer(this);
    previewTimer_->setSingleShot(true);
    previewTimer_->setInterval(kPreviewPauseMs);
    connect(previewTimer_, &QTimer::timeout, this, [this] { ShowPreview(); });
    for (const HeaderBox& header : kHeaderBoxes) {
        connect(this->*header.box, &QLineEdit::textChanged, previewTimer_, qOverload<>(&QTimer::start));
    }
    for (QLineEdit* box : {edData, edReferencia}) {
        connect(box, &QLineEdit::textChanged, previewTimer_, qOverload<>(&QTimer::start));
    }
    for (QCheckBox* option : {cbAjustado, cbNorte}) connect(option, &QCheckBox::toggled, this, [this] { ShowPreview(); });

    connect(btnCopiar, &QPushButton::clicked, this, [this] {
        QGuiApplication::clipboard()->setText(QString::fromStdString(report::PlainText(Memorial())));
    });
    connect(fechar, &QPushButton::clicked, this, &QDialog::accept);
    connect(this, &QDialog::finished, this, [this] { RememberHeader(); });
}

memorial::MemorialOptions MemorialDialog::Options() const {
    memorial::MemorialOptions options;
    for (const HeaderBox& header : kHeaderBoxes) options.header.*header.field = Utf8(this->*header.box);
    options.header.date = Utf8(edData);
    options.ring = {.startEast = startEast_,
                    .startNorth = startNorth_,
                    .adjusted = cbAjustado->isChecked(),
                    .start = cbNorte->isChecked() ? memorial::RingStart::Northernmost : memorial::RingStart::FirstVertex};
    options.coordinateReference = Utf8(edReferencia);
    return options;
}

report::Document MemorialDialog::Memorial() const { return memorial::MemorialDocument(grid_, Options()); }

void MemorialDialog::ShowPreview() {
    previewTimer_->stop();
    const int scrolled = tbPrevia->verticalScrollBar()->value();
    std::unique_ptr<QTextDocument> preview = report_output::TextDocument(Memorial());
    preview->setParent(tbPrevia);  // which lets the preview before go
    tbPrevia->setDocument(preview.release());
    tbPrevia->verticalScrollBar()->setValue(scrolled);
}

void MemorialDialog::RememberHeader() const {
    QSettings settings = ProgramSettings();
    for (const HeaderBox& header : kHeaderBoxes) settings.setValue(Key(header.key), (this->*header.box)->text());
    settings.setValue(Key(kReferenceKey), edReferencia->text());
    settings.setValue(Key("ajustado"), cbAjustado->isChecked());
    settings.setValue(Key("norte"), cbNorte->isChecked());
}
