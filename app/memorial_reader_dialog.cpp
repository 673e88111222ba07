#include "app/memorial_reader_dialog.h"

#include <QCheckBox>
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
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableWidget>
#include <QTextBlock>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "app/memorial_source.h"
#include "closure/closure.h"
#include "geometry/brazilian.h"
#include "memorial/direction_text.h"
#include "memorial/table_entry.h"
#include "table/traverse.h"

namespace {

constexpr int kReadPauseMs = 300;
enum LegColumn { kFrom, kTo, kDirection, kDistance, kNeighbour, kLegColumns };

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }
std::string Utf8(const QString& text) { return text.toStdString(); }

// The colour each kind of piece is marked with in the text.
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
        return QColor(0xFF, 0xF1, 0xB8);
    case memorial::PieceKind::Coordinates:
        return QColor(0xE6, 0xE6, 0xE6);
    }
    return Qt::white;
}

// Where each byte of a UTF-8 text falls in its UTF-16 form, for the text box's
// positions: one entry per byte, and one past the end.
std::vector<int> Utf16Positions(const std::string& utf8) {
    std::vector<int> positions(utf8.size() + 1);
    int position = 0;
    for (size_t i = 0; i < utf8.size(); ++i) {
        positions[i] = position;
        const unsigned char byte = static_cast<unsigned char>(utf8[i]);
        if ((byte & 0xC0) != 0x80) position += byte >= 0xF0 ? 2 : 1;  // four-byte sequences are surrogate pairs
    }
    positions[utf8.size()] = position;
    return positions;
}

QString DistanceText(geometry::Extended distance) { return Text(geometry::FormatBrazilian(distance, 2)); }

QString Percent(geometry::Extended part, geometry::Extended whole) {
    return whole == 0 ? QString() : QStringLiteral(" (%1%)").arg(Text(geometry::FormatBrazilian(part / whole * 100, 2)));
}

}  // namespace

MemorialReaderDialog::MemorialReaderDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Ler Memorial"));
    CreateControls();
    Read();
}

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
    auto* left = new QWidget(this);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    leftLayout->addLayout(sourceButtons);
    leftLayout->addWidget(mmTexto, 3);
    leftLayout->addWidget(new QLabel(QStringLiteral("<b>Trechos não lidos</b>"), left));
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
    connect(readTimer_, &QTimer::timeout, this, [this] { Read(); });
    connect(mmTexto, &QPlainTextEdit::textChanged, readTimer_, qOverload<>(&QTimer::start));
    connect(btnAbrir, &QPushButton::clicked, this, [this] { ChooseFile(); });
    connect(btnColar, &QPushButton::clicked, this,
            [this] { mmTexto->setPlainText(QGuiApplication::clipboard()->text()); });
    connect(tbLados, &QTableWidget::cellChanged, this, [this](int row, int column) { LegEdited(row, column); });
    connect(lbNaoLidos, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row < 0 || row >= static_cast<int>(memorial_.unread.size())) return;
        QTextCursor cursor(mmTexto->document());
        cursor.setPosition(positions_[memorial_.unread[row].span.begin]);
        cursor.setPosition(positions_[memorial_.unread[row].span.end], QTextCursor::KeepAnchor);
        mmTexto->setTextCursor(cursor);
        mmTexto->centerCursor();
    });
    connect(btnInserir, &QPushButton::clicked, this, [this] {
        if (readTimer_->isActive()) {  // the text changed since it was read: show what it gives first
            Read();
            return;
        }
        accept();
    });
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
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
    text_ = Utf8(mmTexto->toPlainText());
    positions_ = Utf16Positions(text_);
    memorial_ = memorial::ReadMemorial(text_);
    legs_ = memorial_.legs;
    badCells_.clear();
    MarkText();
    FillLegs();
    lbNaoLidos->clear();
    for (const memorial::Unread& unread : memorial_.unread) {
        lbNaoLidos->addItem(
            QStringLiteral("%1: %2").arg(Text(std::string(memorial::ReasonText(unread.reason))), Text(memorial::SpanText(text_, unread.span))));
    }
    ShowCheck();
}

void MemorialReaderDialog::MarkText() {
    QList<QTextEdit::ExtraSelection> marks;
    const auto mark = [&](memorial::Span span, const QColor& colour, const QColor& foreground = QColor()) {
        if (span.end <= span.begin || span.end > text_.size()) return;
        QTextEdit::ExtraSelection selection;
        selection.cursor = QTextCursor(mmTexto->document());
        selection.cursor.setPosition(positions_[span.begin]);
        selection.cursor.setPosition(positions_[span.end], QTextCursor::KeepAnchor);
        selection.format.setBackground(colour);
        if (foreground.isValid()) selection.format.setForeground(foreground);
        marks << selection;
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
    for (const memorial::Unread& unread : memorial_.unread)
        mark(unread.span, QColor(0xFF, 0xB4, 0xB4), QColor(0x90, 0x00, 0x00));
    mmTexto->setExtraSelections(marks);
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
    item->setBackground(valid ? QBrush() : QBrush(QColor(0xFF, 0xB4, 0xB4)));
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
    btnInserir->setEnabled(legs && !legs->empty());
    const std::optional<memorial::Coordinates>& start = memorial_.start.coordinates;
    cbInicio->setVisible(start.has_value());
    if (start) {
        cbInicio->setText(QStringLiteral("Usar as coordenadas do vértice %1 (E %2, N %3) como início dos relatórios")
                              .arg(Text(memorial_.start.name), Text(geometry::FormatBrazilian(start->east, 3)),
                                   Text(geometry::FormatBrazilian(start->north, 3))));
    }
    if (!legs) {
        lbVerificacao->setText(
            QStringLiteral("<span style='color:#b00000'>Há uma célula inválida (em vermelho) na "
                           "tabela de lados.</span>"));
        return;
    }
    if (legs->empty()) {
        lbVerificacao->setText(memorial_.unread.empty()
                                   ? QStringLiteral("Nenhum lado lido.")
                                   : QStringLiteral("Nenhum lado lido: veja os trechos não lidos."));
        return;
    }
    table::StringGrid grid = table::NewTraverseTable();
    memorial::AppendLegs(grid, *legs);
    const geometry::Extended east = start ? start->east : 0, north = start ? start->north : 0;
    const closure::Closure result = closure::ComputeClosure(grid, east, north);
    QStringList lines;
    lines << QStringLiteral("<b>%1</b> (%2 lados)")
                 .arg(Text(closure::StatusLine(result)).toHtmlEscaped())
                 .arg(result.legs);
    if (memorial_.area) {
        const geometry::Extended difference = result.area - memorial_.area->value;
        lines << QStringLiteral("Área declarada %1 m², calculada %2 m²: diferença %3 m²%4")
                     .arg(Text(geometry::FormatBrazilian(memorial_.area->value, 2)),
                          Text(geometry::FormatBrazilian(result.area, 2)), Text(geometry::FormatBrazilian(difference, 2)),
                          Percent(difference, memorial_.area->value));
    }
    if (memorial_.perimeter) {
        const geometry::Extended difference = result.perimeter - memorial_.perimeter->value;
        lines << QStringLiteral("Perímetro declarado %1 m, calculado %2 m: diferença %3 m")
                     .arg(Text(geometry::FormatBrazilian(memorial_.perimeter->value, 2)),
                          Text(geometry::FormatBrazilian(result.perimeter, 2)),
                          Text(geometry::FormatBrazilian(difference, 2)));
    }
    // Each stated vertex against the end of its leg chained from the stated
    // start; chained from 0, 0 they would say nothing.
    geometry::Extended largest = -1;
    std::string worst;
    for (size_t i = 0; i < legs->size() && i + 1 < result.vertices.size(); ++i) {
        const std::optional<memorial::Coordinates>& stated = (*legs)[i].toCoordinates;
        if (!stated) continue;
        const closure::Vertex& computed = result.vertices[i + 1];
        const geometry::Extended difference = std::hypot(stated->east - computed.east, stated->north - computed.north);
        if (difference > largest) {
            largest = difference;
            worst = (*legs)[i].to;
        }
    }
    if (largest >= 0 && start) {
        lines << QStringLiteral("Maior diferença entre as coordenadas do texto e as calculadas: %1 m, no vértice %2")
                     .arg(Text(geometry::FormatBrazilian(largest, 3)), Text(worst).toHtmlEscaped());
    }
    if (!memorial_.unread.empty()) {
        lines << QStringLiteral(
                     "<span style='color:#b00000'>%1 trecho(s) não lido(s): confira-os antes de inserir.</span>")
                     .arg(memorial_.unread.size());
    }
    lbVerificacao->setText(lines.join(QStringLiteral("<br>")));
}
