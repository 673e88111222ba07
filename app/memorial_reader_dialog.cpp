#include "app/memorial_reader_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QClipboard>
#include <QFileDialog>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

#include "app/background_reading.h"
#include "app/error_reporter.h"
#include "app/memorial_source.h"
#include "geometry/brazilian.h"
#include "memorial/direction_text.h"

namespace {

constexpr int kReadPauseMs = 300;
// A text this long takes the reader long enough to say that it is reading.
constexpr size_t kLongText = 200 * 1024;
enum LegColumn { kFrom, kTo, kDirection, kDistance, kNeighbour, kLegColumns };

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string Utf8(const QString& text) { return text.toStdString(); }

// What could not be read (red) and what asks for the user's eye (yellow),
// in the text, in the list of stretches and in the table of legs.
const QColor kUnreadBackground(0xFF, 0xB4, 0xB4), kUnreadText(0x90, 0x00, 0x00);
const QColor kVerifyBackground(0xFF, 0xE4, 0x3A), kVerifyText(0x5C, 0x45, 0x00);

// The colour each kind of piece is marked with in the text; none is near
// the red and yellow of the stretches above.
QColor PieceColour(memorial::PieceKind kind) {
    switch (kind) {
    case memorial::PieceKind::FromVertex:
    case memorial::PieceKind::ToVertex:
        return QColor(0xE4, 0xD8, 0xF5);
    case memorial::PieceKind::Direction:
        return QColor(0xCF, 0xE2, 0xFF);
    case memorial::PieceKind::Distance:
        return QColor(0xD2, 0xF0, 0xD2);
    case memorial::PieceKind::Neighbour:
        return QColor(0xCC, 0xEE, 0xEA);
    case memorial::PieceKind::Coordinates:
        return QColor(0xE6, 0xE6, 0xE6);
    }
    return Qt::white;
}


QString DistanceText(geometry::Extended distance) { return Text(geometry::FormatBrazilian(distance, 2)); }

QString Percent(const memorial::Comparison& comparison) {
    const std::optional<geometry::Extended> percent = comparison.Percent();
    return percent ? QStringLiteral(" (%1%)").arg(Text(geometry::FormatBrazilian(*percent, 2))) : QString();
}

}  // namespace

MemorialReaderDialog::MemorialReaderDialog(QWidget* parent)
    : QDialog(parent),
      reading_(std::make_unique<BackgroundReading>(
          this, [this](std::shared_ptr<BackgroundReading::Result> result) {
              RunHandler(this, [this, result] { if (result->request == request_) Apply(std::move(*result)); });
          })) {
    setWindowTitle(QStringLiteral("Ler Memorial"));
    CreateControls();
    Read();
}

MemorialReaderDialog::~MemorialReaderDialog() = default;

void MemorialReaderDialog::CreateControls() {
    btnAbrir = new QPushButton(QStringLiteral("Abrir arquivo..."), this);
    btnColar = new QPushButton(QStringLiteral("Colar"), this);
    auto* sourceButtons = new QHBoxLayout;
    sourceButtons->addWidget(btnAbrir);
    sourceButtons->addWidget(btnColar);
    sourceButtons->addStretch();

    mmTexto = new QPlainTextEdit(this);
    mmTexto->setPlaceholderText(
        QStringLiteral("Cole aqui o texto do memorial descritivo, ou abra um arquivo (.txt, .rtf, .odt%1).")
            .arg(memorial_source::ReadsPdf() ? QStringLiteral(", .pdf") : QString()));
    lbNaoLidos = new QListWidget(this);
    lbNaoLidos->setWordWrap(true);  // a stretch's whole text, on as many lines as it takes
    lbNaoLidos->setResizeMode(QListView::Adjust);
    lbNaoLidos->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(sourceButtons);
    leftLayout->addWidget(mmTexto, 3);
    leftLayout->addWidget(new QLabel(QStringLiteral("<b>Trechos não lidos e a verificar</b>"), left));
    leftLayout->addWidget(lbNaoLidos, 1);

    tbLados = new QTableWidget(0, kLegColumns, this);
    tbLados->setHorizontalHeaderLabels({QStringLiteral("De"), QStringLiteral("Até"), QStringLiteral("Direção"),
                                        QStringLiteral("Distância (m)"), QStringLiteral("Confrontante")});
    tbLados->horizontalHeader()->setStretchLastSection(true);
    tbLados->verticalHeader()->setDefaultSectionSize(20);
    lbVerificacao = new QLabel(this);
    lbVerificacao->setTextInteractionFlags(Qt::TextSelectableByMouse);
    lbVerificacao->setWordWrap(true);
    cbInicio = new QCheckBox(this);
    cbInicio->setChecked(true);
    auto* right = new QWidget(this);
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->addWidget(new QLabel(QStringLiteral("<b>Lados lidos</b> (corrija nas células se preciso)"), right));
    rightLayout->addWidget(tbLados, 3);
    rightLayout->addWidget(lbVerificacao);
    rightLayout->addWidget(cbInicio);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(right);
    splitter->setSizes({560, 620});

    btnInserir = new QPushButton(QStringLiteral("Inserir na Tabela"), this);
    auto* cancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnInserir);
    buttons->addWidget(cancelar);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(splitter, 1);
    layout->addLayout(buttons);
    resize(1200, 720);

    readTimer_ = new QTimer(this);
    readTimer_->setSingleShot(true);
    readTimer_->setInterval(kReadPauseMs);
    connect(readTimer_, &QTimer::timeout, this, Guarded(this, [this] { ReadInBackground(); }));
    connect(mmTexto, &QPlainTextEdit::textChanged, readTimer_, qOverload<>(&QTimer::start));
    mmTexto->viewport()->installEventFilter(this);  // a larger view shows more marks
    for (QScrollBar* bar : {mmTexto->verticalScrollBar(), mmTexto->horizontalScrollBar()}) {
        connect(bar, &QScrollBar::valueChanged, this, Guarded(this, [this] { ShowMarksInView(); }));
    }
    connect(btnAbrir, &QPushButton::clicked, this, Guarded(this, [this] { ChooseFile(); }));
    connect(btnColar, &QPushButton::clicked, this,
            Guarded(this, [this] { mmTexto->setPlainText(QGuiApplication::clipboard()->text()); }));
    connect(tbLados, &QTableWidget::cellChanged, this,
            [this](int row, int column) { RunHandler(this, [this, row, column] { LegEdited(row, column); }); });
    connect(lbNaoLidos, &QListWidget::currentRowChanged, this,
            [this](int row) { RunHandler(this, [this, row] { SelectFinding(row); }); });
    connect(btnInserir, &QPushButton::clicked, this, Guarded(this, [this] {
        if (readTimer_->isActive() || request_ != applied_) {  // the text changed since it was read: show what it gives first
            Read();
            return;
        }
        accept();
    }));
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void MemorialReaderDialog::SelectFinding(int row) {
    if (row < 0 || row >= static_cast<int>(findings_.size())) return;
    const memorial::Span span = findings_[row].span;
    if (span.end > text_.size()) return;
    QTextCursor cursor(mmTexto->document());
    cursor.setPosition(positions_[span.begin]);
    cursor.setPosition(positions_[span.end], QTextCursor::KeepAnchor);
    mmTexto->setTextCursor(cursor);
    mmTexto->centerCursor();
}

void MemorialReaderDialog::SetText(const std::string& utf8) {
    mmTexto->setPlainText(Text(utf8));
    Read();
}

bool MemorialReaderDialog::OpenFile(const QString& path) {
    QString error;
    const std::optional<std::string> text = memorial_source::Read(path, &error);
    if (!text) {
        QMessageBox::warning(this, windowTitle(), error);
        return false;
    }
    SetText(*text);
    return true;
}

void MemorialReaderDialog::ChooseFile() {
    const QString path =
        QFileDialog::getOpenFileName(this, QStringLiteral("Abrir memorial"), QString(), memorial_source::FileFilter());
    if (!path.isEmpty()) OpenFile(path);
}

void MemorialReaderDialog::Read() {
    readTimer_->stop();
    Apply(BackgroundReading::Read(Utf8(mmTexto->toPlainText()), ++request_));
}

void MemorialReaderDialog::ReadInBackground() {
    std::string text = Utf8(mmTexto->toPlainText());
    if (text.size() >= kLongText) lbVerificacao->setText(QStringLiteral("Lendo o memorial…"));
    reading_->Request(std::move(text), ++request_);
}

void MemorialReaderDialog::Apply(BackgroundReading::Result result) {
    applied_ = result.request;
    if (result.error) {
        lbVerificacao->setText(QStringLiteral("<span style='color:#b00000'>%1</span>").arg(Text(*result.error)));
        return;
    }
    text_ = std::move(result.text);
    positions_ = std::move(result.positions);
    memorial_ = std::move(result.memorial);
    legs_ = memorial_.legs;
    badCells_.clear();
    FillLegs();
    ShowCheck();
}

void MemorialReaderDialog::MarkText() {
    marks_.clear();
    const auto mark = [&](memorial::Span span, const QColor& colour, const QColor& foreground = QColor()) {
        if (span.end <= span.begin || span.end > text_.size()) return;
        marks_.push_back({positions_[span.begin], positions_[span.end], colour, foreground});
    };
    const auto markLeg = [&](const memorial::Leg& leg) {
        for (const memorial::Piece& piece : leg.pieces) mark(piece.span, PieceColour(piece.kind));
    };
    for (const memorial::Leg& leg : memorial_.legs) markLeg(leg);
    if (memorial_.approach) markLeg(memorial_.approach->leg);
    mark(memorial_.start.nameSpan, PieceColour(memorial::PieceKind::FromVertex));
    if (memorial_.start.coordinates) mark(memorial_.start.coordinates->span, PieceColour(memorial::PieceKind::Coordinates));
    if (memorial_.area) mark(memorial_.area->span, QColor(0xFF, 0xD8, 0xA8));
    if (memorial_.perimeter) mark(memorial_.perimeter->span, QColor(0xFF, 0xD8, 0xA8));
    // Over the pieces: the stretches to verify, then those not read.
    for (const bool unread : {false, true}) {
        for (const memorial::Finding& finding : findings_) {
            if (finding.unread != unread) continue;
            mark(finding.span, unread ? kUnreadBackground : kVerifyBackground, unread ? kUnreadText : kVerifyText);
        }
    }
    ShowMarksInView();
}

// The text box draws the marks it holds on every paint, and placing each
// costs a walk of its paragraph: it holds those in view and a screen around
// them, placed again as the view moves, so a memorial of thousands of legs on
// one line scrolls as a short one does.
bool MemorialReaderDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == mmTexto->viewport() && event->type() == QEvent::Resize) {
        RunHandler(this, [this] { ShowMarksInView(); });
    }
    return QDialog::eventFilter(watched, event);
}

void MemorialReaderDialog::ShowMarksInView() {
    const QRect view = mmTexto->viewport()->rect();
    const int shown = mmTexto->cursorForPosition(view.bottomRight()).position() -
                      mmTexto->cursorForPosition(view.topLeft()).position();
    const int first = mmTexto->cursorForPosition(view.topLeft()).position() - shown - 1;
    const int last = mmTexto->cursorForPosition(view.bottomRight()).position() + shown + 1;
    QList<QTextEdit::ExtraSelection> selections;
    QTextCursor cursor(mmTexto->document());
    for (const Mark& mark : marks_) {
        if (mark.end < first || mark.begin > last) continue;
        QTextEdit::ExtraSelection selection;
        selection.cursor = cursor;
        selection.cursor.setPosition(mark.begin);
        selection.cursor.setPosition(mark.end, QTextCursor::KeepAnchor);
        selection.format.setBackground(mark.background);
        if (mark.foreground.isValid()) selection.format.setForeground(mark.foreground);
        selections << selection;
    }
    mmTexto->setExtraSelections(selections);
}

void MemorialReaderDialog::FillLegs() {
    filling_ = true;
    tbLados->setRowCount(static_cast<int>(legs_.size()));
    for (int row = 0; row < static_cast<int>(legs_.size()); ++row) {
        const memorial::Leg& leg = legs_[row];
        const QString cells[kLegColumns] = {Text(leg.from), Text(leg.to), Text(memorial::DirectionText(leg.direction)),
                                            DistanceText(leg.distance), Text(leg.neighbour)};
        for (int col = 0; col < kLegColumns; ++col) {
            auto* item = new QTableWidgetItem(cells[col]);
            if (col == kFrom) item->setFlags(item->flags() & ~Qt::ItemIsEditable);  // follows from the leg before
            if (col == kDistance) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            tbLados->setItem(row, col, item);
        }
    }
    tbLados->resizeColumnsToContents();
    filling_ = false;
}

void MemorialReaderDialog::LegEdited(int row, int column) {
    if (filling_ || row < 0 || row >= static_cast<int>(legs_.size())) return;
    QTableWidgetItem* item = tbLados->item(row, column);
    const std::string text = Utf8(item->text().trimmed());
    memorial::Leg& leg = legs_[row];
    bool valid = true;
    if (column == kTo) {
        leg.to = text;
        if (row + 1 < static_cast<int>(legs_.size())) {
            legs_[row + 1].from = text;
            const QSignalBlocker quiet(tbLados);
            tbLados->item(row + 1, kFrom)->setText(item->text().trimmed());
        }
    } else if (column == kNeighbour) {
        leg.neighbour = text;
    } else if (column == kDirection) {
        const std::optional<memorial::Direction> direction = memorial::ParseDirectionText(text);
        valid = direction.has_value();
        if (direction) leg.direction = *direction;
    } else if (column == kDistance) {
        const std::optional<geometry::Extended> distance = geometry::ParseBrazilian(text);
        valid = distance && *distance > 0;
        if (valid) leg.distance = *distance;
    }
    if (valid) {
        badCells_.erase({row, column});
    } else {
        badCells_.insert({row, column});
    }
    ShowCheck();
}

std::optional<std::vector<memorial::Leg>> MemorialReaderDialog::Legs() const {
    if (!badCells_.empty()) return std::nullopt;
    return legs_;
}

std::optional<memorial::Coordinates> MemorialReaderDialog::ReportStart() const {
    if (!cbInicio->isChecked()) return std::nullopt;  // none without stated coordinates
    return memorial_.start.coordinates;
}

void MemorialReaderDialog::ShowCheck() {
    const std::optional<std::vector<memorial::Leg>> legs = Legs();
    btnInserir->setEnabled(legs && !legs->empty());  // items to verify are warnings: the insert stays on
    const std::optional<memorial::Coordinates>& start = memorial_.start.coordinates;
    cbInicio->setVisible(start.has_value());
    if (start) {
        cbInicio->setText(QStringLiteral("Usar as coordenadas do vértice %1 (E %2, N %3) como início dos relatórios")
                              .arg(Text(memorial_.start.name), Text(geometry::FormatBrazilian(start->east, 3)),
                                   Text(geometry::FormatBrazilian(start->north, 3))));
    }
    if (!legs) {  // what was found stays as the last valid legs gave it
        ColourLegs();
        lbVerificacao->setText(
            QStringLiteral("<span style='color:#b00000'>Há uma célula inválida (em vermelho) na "
                           "tabela de lados.</span>"));
        return;
    }
    check_ = memorial::CheckMemorial(text_, memorial_, *legs);
    ShowFindings();
    if (legs->empty()) {
        lbVerificacao->setText(memorial_.unread.empty()
                                   ? QStringLiteral("Nenhum lado lido.")
                                   : QStringLiteral("Nenhum lado lido: veja os trechos não lidos."));
        return;
    }
    QStringList lines;
    lines << QStringLiteral("<b>%1</b> (%2 lados)")
                 .arg(Text(check_.statusLine).toHtmlEscaped())
                 .arg(check_.closure.legs);
    if (check_.area) {
        lines << QStringLiteral("Área declarada %1 m², calculada %2 m²: diferença %3 m²%4")
                     .arg(Text(geometry::FormatBrazilian(check_.area->declared, 2)),
                          Text(geometry::FormatBrazilian(check_.area->computed, 2)),
                          Text(geometry::FormatBrazilian(check_.area->Difference(), 2)), Percent(*check_.area));
    }
    if (check_.perimeter) {
        lines << QStringLiteral("Perímetro declarado %1 m, calculado %2 m: diferença %3 m")
                     .arg(Text(geometry::FormatBrazilian(check_.perimeter->declared, 2)),
                          Text(geometry::FormatBrazilian(check_.perimeter->computed, 2)),
                          Text(geometry::FormatBrazilian(check_.perimeter->Difference(), 2)));
    }
    if (check_.largest) {
        lines << QStringLiteral("Maior diferença entre as coordenadas do texto e as calculadas: %1 m, no vértice %2")
                     .arg(Text(geometry::FormatBrazilian(check_.largest->distance, 3)),
                          Text(check_.largest->vertex).toHtmlEscaped());
    }
    if (!memorial_.unread.empty()) {
        lines << QStringLiteral(
                     "<span style='color:#b00000'>%1 trecho(s) não lido(s): confira-os antes de inserir.</span>")
                     .arg(memorial_.unread.size());
    }
    if (!check_.verify.empty()) {
        lines << QStringLiteral("<span style='color:%1'>%2 trecho(s) a verificar (em amarelo).</span>")
                     .arg(kVerifyText.name())
                     .arg(check_.verify.size());
    }
    lbVerificacao->setText(lines.join(QStringLiteral("<br>")));
}

// The stretches not read and those to verify, in the order of the text: in
// the list, marked in the text and, for a leg to verify, in its row.
void MemorialReaderDialog::ShowFindings() {
    findings_ = memorial::Findings(memorial_, check_);
    {
        const QSignalBlocker quiet(lbNaoLidos);
        lbNaoLidos->clear();
        for (const memorial::Finding& finding : findings_) {
            auto* item = new QListWidgetItem(Text(memorial::FindingLine(text_, finding)), lbNaoLidos);
            item->setBackground(finding.unread ? kUnreadBackground : kVerifyBackground);
            item->setForeground(finding.unread ? kUnreadText : kVerifyText);
        }
    }
    MarkText();
    ColourLegs();
}

// Red for a cell typed that is not valid, yellow for the row of a leg to
// verify.
void MemorialReaderDialog::ColourLegs() {
    std::vector<bool> toVerify(legs_.size());
    for (const memorial::Finding& finding : findings_) {
        if (finding.leg && *finding.leg < toVerify.size()) toVerify[*finding.leg] = true;
    }
    const QSignalBlocker quiet(tbLados);
    for (int row = 0; row < tbLados->rowCount() && row < static_cast<int>(legs_.size()); ++row) {
        for (int col = 0; col < kLegColumns; ++col) {
            QTableWidgetItem* item = tbLados->item(row, col);
            if (!item) continue;
            if (badCells_.count({row, col})) {
                item->setBackground(kUnreadBackground);
            } else if (toVerify[row]) {
                item->setBackground(kVerifyBackground);
            } else {
                item->setBackground(QBrush());
            }
        }
    }
}
