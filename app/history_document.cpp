#include "app/history_document.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextTable>
#include <QFontMetricsF>

#include <algorithm>

namespace {

constexpr double kTwipsPerPixel = 15.0;  // at 96 dots per inch

QTextCharFormat RunFormat(const rtf::Run& run, const std::map<int, std::string>& fonts) {
    QTextCharFormat format;
    const auto font = fonts.find(run.font);
    format.setFontFamilies({QString::fromStdString(font != fonts.end() ? font->second : "Arial")});
    format.setFontPointSize(run.halfPoints / 2.0);
    format.setFontWeight(run.bold ? QFont::Bold : QFont::Normal);
    format.setForeground(Qt::black);
    return format;
}

// Writes a paragraph into the block the cursor stands in.
void WriteParagraph(QTextCursor& cursor, const rtf::Paragraph& paragraph, const std::map<int, std::string>& fonts) {
    cursor.setBlockCharFormat(RunFormat(paragraph.mark, fonts));
    for (const rtf::Run& run : paragraph.runs) cursor.insertText(QString::fromStdString(run.text), RunFormat(run, fonts));
}

void WriteParagraphs(QTextCursor cursor, const std::vector<rtf::Paragraph>& paragraphs,
                     const std::map<int, std::string>& fonts) {
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) cursor.insertBlock();
        WriteParagraph(cursor, paragraphs[i], fonts);
    }
}

QVector<QTextLength> ColumnWidths(const rtf::Row& widest) {
    QVector<QTextLength> widths;
    int left = 0;
    for (const rtf::Cell& cell : widest.cells) {
        widths.push_back(QTextLength(QTextLength::FixedLength, std::max(cell.right - left, 15) / kTwipsPerPixel));
        left = std::max(cell.right, left);
    }
    return widths;
}

void InsertTable(QTextCursor& cursor, const rtf::Table& source, const std::map<int, std::string>& fonts) {
    std::vector<const rtf::Row*> rows;
    for (const rtf::Row& row : source.rows) {
        if (!row.cells.empty()) rows.push_back(&row);
    }
    if (rows.empty()) return;
    const rtf::Row* widest = *std::max_element(rows.begin(), rows.end(), [](const rtf::Row* a, const rtf::Row* b) {
        return a->cells.size() < b->cells.size();
    });
    const int columns = static_cast<int>(widest->cells.size());

    QTextTableFormat format;
    format.setCellPadding(0);
    format.setCellSpacing(0);
    format.setBorder(0);
    format.setAlignment(Qt::AlignLeft);
    format.setColumnWidthConstraints(ColumnWidths(*widest));
    QTextTable* table = cursor.insertTable(static_cast<int>(rows.size()), columns, format);

    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const std::vector<rtf::Cell>& cells = rows[r]->cells;
        for (int c = 0; c < static_cast<int>(cells.size()); ++c) {
            if (c == static_cast<int>(cells.size()) - 1 && c < columns - 1) table->mergeCells(r, c, 1, columns - c);
            QTextTableCell cell = table->cellAt(r, c);
            if (cells[c].verticallyCentred) {
                QTextCharFormat cellFormat = cell.format();
                cellFormat.setVerticalAlignment(QTextCharFormat::AlignMiddle);
                cell.setFormat(cellFormat);
            }
            WriteParagraphs(cell.firstCursorPosition(), cells[c].paragraphs, fonts);
        }
    }
}

// Qt lays an empty block between two tables out with no height; a margin of
// one line gives it the height of the empty line it stands for.
void KeepEmptyLineHeight(QTextCursor& cursor, const rtf::Paragraph& paragraph, const std::map<int, std::string>& fonts) {
    QTextBlockFormat format = cursor.blockFormat();
    format.setTopMargin(QFontMetricsF(RunFormat(paragraph.mark, fonts).font()).lineSpacing());
    cursor.setBlockFormat(format);
}

}  // namespace

void BuildTextDocument(const rtf::Document& source, QTextDocument& target) {
    target.clear();
    QTextCursor cursor(&target);
    bool freshBlock = true;  // the cursor stands in an empty block nothing was written to
    bool afterTable = false;
    for (const rtf::Block& block : source.blocks) {
        if (const auto* paragraph = std::get_if<rtf::Paragraph>(&block)) {
            if (!freshBlock) cursor.insertBlock();
            WriteParagraph(cursor, *paragraph, source.fonts);
            if (afterTable && paragraph->runs.empty()) KeepEmptyLineHeight(cursor, *paragraph, source.fonts);
            freshBlock = false;
            afterTable = false;
        } else {
            if (!freshBlock) cursor.insertBlock();  // a table goes in a block of its own
            InsertTable(cursor, std::get<rtf::Table>(block), source.fonts);
            cursor.movePosition(QTextCursor::End);
            freshBlock = true;
            afterTable = true;
        }
    }
}
