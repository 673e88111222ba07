#include "report/page_layout.h"

#include <algorithm>
#include <cmath>

#include "report/text_runs.h"
#include "text/code_page_1252.h"

namespace report {

namespace {

constexpr double kTitleSize = 15, kHeadingSize = 11.5, kBodySize = 10, kTableSize = 9, kFooterSize = 8;
constexpr double kHeadingSpace = 12, kParagraphSpace = 2, kTableSpace = 4, kSignatureSpace = 48;
constexpr double kBorderWidth = 0.5, kFooterRuleWidth = 0.5;
constexpr double kBorderGrey = 128.0 / 255, kCaptionGrey = 232.0 / 255, kBlack = 0;
constexpr double kFooterGap = 8;  // between the footer's title and its page number
constexpr std::size_t kSignatureRule = 38;  // underscores of the line to sign on

// The Latin of the reports, below U+0250, by direct look-up.
constexpr char32_t kDirect = 0x250;

class Standard final : public TextMetrics {
public:
    Standard() {
        for (const Face face : {Face::Regular, Face::Bold}) {
            const double question = *StandardAdvance(face, '?');
            for (char32_t c = 0; c < kDirect; ++c) direct_[Index(face)][c] = StandardAdvance(face, c).value_or(question);
            question_[Index(face)] = question;
        }
    }
    double Advance(Face face, char32_t c) const override {
        if (c < kDirect) return direct_[Index(face)][c];
        return StandardAdvance(face, c).value_or(question_[Index(face)]);
    }
    VerticalMetrics Vertical(Face face) const override { return StandardVerticalMetrics(face); }

private:
    static int Index(Face face) { return face == Face::Bold ? 1 : 0; }
    double direct_[2][kDirect];
    double question_[2];
};

std::optional<char32_t> Lacking(const std::string& utf8, Face face) {
    for (std::size_t i = 0; i < utf8.size();) {
        if (static_cast<unsigned char>(utf8[i]) < 0x80) {  // ASCII, which the typeface has whole
            ++i;
            continue;
        }
        const char32_t c = text_encoding::NextUtf8(utf8, i);
        const bool control = c < 0xA0;  // dropped when set
        if (!control && c != 0xFFFD && !StandardAdvance(face, c)) return c;  // a broken byte shows as "?"
    }
    return std::nullopt;
}

}  // namespace

// Widths for columns that need `need` each but together more than `room`:
// a column that needs less than an even share has what it needs, the others
// share what is left in proportion to their needs.
std::vector<double> Shared(const std::vector<double>& need, double room) {
    std::vector<double> widths(need.size(), -1);
    for (bool settled = false; !settled;) {
        settled = true;
        double left = room, wanting = 0;
        std::size_t open = 0;
        for (std::size_t c = 0; c < need.size(); ++c) {
            if (widths[c] >= 0) {
                left -= widths[c];
            } else {
                ++open;
                wanting += need[c];
            }
        }
        if (open == 0) break;
        const double share = left / static_cast<double>(open);
        for (std::size_t c = 0; c < need.size(); ++c) {
            if (widths[c] < 0 && need[c] <= share) {
                widths[c] = need[c];
                settled = false;
            }
        }
        if (settled) {
            for (std::size_t c = 0; c < need.size(); ++c) {
                if (widths[c] < 0) widths[c] = wanting > 0 ? left * need[c] / wanting : share;
            }
        }
    }
    return widths;
}

// The widths of a table's columns: each as wide as its widest text where the
// page has room, all widened alike to the page's width; narrowed towards
// their widest words where it has not, and a column whose word is wider than
// the page made to share it with the others.
std::vector<double> ColumnWidths(const Table& table, const TextMetrics& metrics, double available) {
    const std::size_t columns = table.columns.size();
    std::vector<double> natural(columns, 0), least(columns, 0);
    const auto take = [&](std::size_t column, const std::string& text, Face face) {
        const Extent extent = MeasureExtent(Characters(text), face, kTableSize, metrics);
        natural[column] = std::max(natural[column], extent.widestLine);
        least[column] = std::max(least[column], extent.widestWord);
    };
    for (std::size_t c = 0; c < columns; ++c) take(c, table.columns[c].caption, Face::Bold);
    for (const std::vector<std::string>& row : table.rows) {
        for (std::size_t c = 0; c < columns && c < row.size(); ++c) take(c, row[c], Face::Regular);
    }
    const double content = std::max(0.0, available - static_cast<double>(columns) * 2 * kCellPadding);
    double sumNatural = 0, sumLeast = 0;
    for (std::size_t c = 0; c < columns; ++c) {
        sumNatural += natural[c];
        sumLeast += least[c];
    }
    if (sumLeast > content) return Shared(least, content);
    std::vector<double> widths(columns);
    for (std::size_t c = 0; c < columns; ++c) {
        if (sumNatural <= content) {
            widths[c] = sumNatural > 0 ? natural[c] * content / sumNatural : content / static_cast<double>(columns);
        } else {
            widths[c] = least[c] + (natural[c] - least[c]) * (content - sumLeast) / (sumNatural - sumLeast);
        }
    }
    return widths;
}

const TextMetrics& StandardMetrics() {
    static const Standard standard;
    return standard;
}

std::optional<char32_t> FirstLackingCharacter(const Document& document) {
    if (const auto c = Lacking(document.title, Face::Bold)) return c;
    for (const Block& block : document.blocks) {
        std::optional<char32_t> c;
        if (const auto* heading = std::get_if<Heading>(&block)) {
            c = Lacking(heading->text, Face::Bold);
        } else if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
            c = Lacking(paragraph->text, Face::Regular);
        } else if (const auto* table = std::get_if<Table>(&block)) {
            for (const Column& column : table->columns) {
                if (!c) c = Lacking(column.caption, Face::Bold);
            }
            for (const std::vector<std::string>& row : table->rows) {
                for (const std::string& cell : row) {
                    if (!c) c = Lacking(cell, Face::Regular);
                }
                if (c) break;
            }
        } else {
            for (const std::string& line : std::get<Signature>(block).lines) {
                if (!c) c = Lacking(line, Face::Regular);
            }
        }
        if (c) return c;
    }
    return std::nullopt;
}

// One pass over the document, page by page: counting the pages, or handing
// each one over with the count known.
class PageLayout::Paginator {
public:
    Paginator(PageLayout& layout, const PageSink* sink, int count)
        : layout_(layout), metrics_(layout.metrics_), sink_(sink), count_(count) {
        const PageGeometry& g = layout.geometry_;
        left_ = g.left;
        top_ = g.top;
        bodyWidth_ = std::max(1.0, g.width - g.left - g.right);
        bodyHeight_ = std::max(1.0, g.height - g.top - g.bottom - g.footer);
    }

    // False when the sink stopped it.
    bool Run() {
        const Document& document = layout_.document_;
        if (!document.title.empty()) Lines(Characters(document.title), Face::Bold, kTitleSize, Align::Centre, 0, 0);
        for (std::size_t i = 0; i < document.blocks.size() && !stopped_; ++i) {
            const Block& block = document.blocks[i];
            if (const auto* heading = std::get_if<Heading>(&block)) {
                const double next = i + 1 < document.blocks.size() ? FirstPartHeight(i + 1) : 0;
                Lines(Characters(heading->text), Face::Bold, kHeadingSize, Align::Left, kHeadingSpace, next);
            } else if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
                Lines(Characters(paragraph->text), Face::Regular, kBodySize, Align::Justify, kParagraphSpace, 0);
            } else if (const auto* table = std::get_if<Table>(&block)) {
                TableBlock(*table, layout_.columnWidths_[i]);
            } else {
                SignatureBlock(std::get<Signature>(block));
            }
        }
        if (!stopped_) FinishPage();
        return !stopped_;
    }

    int Pages() const { return number_; }

private:
    enum class Align { Left, Right, Centre, Justify };

    double LineHeight(Face face, double size) const {
        const VerticalMetrics v = metrics_.Vertical(face);
        return (v.ascent + v.descent + v.lineGap) * size;
    }
    bool Emitting() const { return sink_ != nullptr; }

    // The height the block at `index` needs on the page it starts on, which
    // the heading before it keeps it company with.
    double FirstPartHeight(std::size_t index) const {
        const Block& block = layout_.document_.blocks[index];
        if (std::holds_alternative<Heading>(block)) return kHeadingSpace + LineHeight(Face::Bold, kHeadingSize);
        if (std::holds_alternative<Paragraph>(block)) return kParagraphSpace + LineHeight(Face::Regular, kBodySize);
        if (std::holds_alternative<Table>(block)) {
            return kTableSpace + 2 * (2 * kCellPadding + LineHeight(Face::Regular, kTableSize));
        }
        return SignatureHeight(std::get<Signature>(block));
    }

    void Text(double x, double yTop, Face face, double size, const std::u32string& text, const LineSpan& line,
              double wordSpacing) {
        if (!Emitting() || line.begin == line.end) return;
        const double baseline = top_ + yTop + metrics_.Vertical(face).ascent * size;
        page_.texts.push_back({x, baseline, face, size, wordSpacing, Utf8(text, line.begin, line.end)});
    }
    void HorizontalRule(double y, double from, double to, double width, double grey) {
        if (Emitting()) page_.rules.push_back({from, top_ + y, to, top_ + y, width, grey});
    }

    void NewPage() {
        FinishPage();
        page_ = Page{};
        ++number_;
        y_ = 0;
    }

    void FinishPage() {
        if (!Emitting()) return;
        page_.number = number_;
        page_.count = count_;
        Footer();
        if (!(*sink_)(page_)) stopped_ = true;
    }

    // Under the text: a rule, the title at the left and "Página i de n" at
    // the right, the title cut short where the two would meet.
    void Footer() {
        const double footer = layout_.geometry_.footer;
        const double ruleY = bodyHeight_ + footer / 4;
        HorizontalRule(ruleY, left_, left_ + bodyWidth_, kFooterRuleWidth, kBlack);
        const double baseline =
            top_ + bodyHeight_ + footer - metrics_.Vertical(Face::Regular).descent * kFooterSize;
        const std::u32string number =
            Characters("Página " + std::to_string(number_) + " de " + std::to_string(count_));
        const double numberWidth = Width(number, 0, number.size(), Face::Regular, kFooterSize, metrics_);
        page_.texts.push_back({left_ + bodyWidth_ - numberWidth, baseline, Face::Regular, kFooterSize, 0,
                               Utf8(number, 0, number.size())});
        std::u32string title = Characters(layout_.document_.title);
        std::replace(title.begin(), title.end(), U'\n', U' ');
        const std::u32string shown =
            FitWithEllipsis(title, Face::Regular, kFooterSize, bodyWidth_ - numberWidth - kFooterGap, metrics_);
        if (!shown.empty()) {
            page_.texts.push_back({left_, baseline, Face::Regular, kFooterSize, 0, Utf8(shown, 0, shown.size())});
        }
    }

    // A text in lines across the page; `keep` more points of what follows
    // must fit on the same page (a heading's section).
    void Lines(const std::u32string& text, Face face, double size, Align align, double spaceBefore, double keep) {
        const std::vector<LineSpan> lines = Wrap(text, face, size, bodyWidth_, metrics_);
        const double lineHeight = LineHeight(face, size);
        const double whole = spaceBefore + static_cast<double>(lines.size()) * lineHeight + keep;
        if (y_ > 0 && keep > 0 && y_ + whole > bodyHeight_ && whole <= bodyHeight_) NewPage();
        if (y_ > 0) y_ += spaceBefore;  // no space at the top of a page
        for (const LineSpan& line : lines) {
            if (stopped_) return;
            if (y_ > 0 && y_ + lineHeight > bodyHeight_) NewPage();
            double x = left_, spacing = 0;
            if (align == Align::Centre) x += (bodyWidth_ - line.width) / 2;
            if (align == Align::Right) x += bodyWidth_ - line.width;
            if (align == Align::Justify && line.justify && line.spaces > 0 && line.width < bodyWidth_) {
                spacing = (bodyWidth_ - line.width) / line.spaces;
            }
            Text(x, y_, face, size, text, line, spacing);
            y_ += lineHeight;
        }
    }

    double SignatureHeight(const Signature& signature) const {
        return kSignatureSpace + static_cast<double>(1 + signature.lines.size()) * LineHeight(Face::Regular, kBodySize);
    }

    // The space to sign in, the line and the signer's lines under it, on one
    // page where one holds them.
    void SignatureBlock(const Signature& signature) {
        const double height = SignatureHeight(signature);
        if (y_ > 0 && y_ + height > bodyHeight_ && height <= bodyHeight_) NewPage();
        y_ += kSignatureSpace;  // kept at the top of a page too: it is where the signature goes
        Lines(std::u32string(kSignatureRule, U'_'), Face::Regular, kBodySize, Align::Centre, 0, 0);
        for (const std::string& line : signature.lines) {
            Lines(Characters(line), Face::Regular, kBodySize, Align::Centre, 0, 0);
        }
    }

    // A cell's text and its lines at the column's width.
    struct Cell {
        std::u32string text;
        std::vector<LineSpan> lines;
    };

    std::vector<Cell> RowCells(const std::vector<std::string>& texts, const std::vector<double>& widths, Face face) const {
        std::vector<Cell> cells(widths.size());
        for (std::size_t c = 0; c < widths.size(); ++c) {
            if (c < texts.size()) cells[c].text = Characters(texts[c]);
            cells[c].lines = Wrap(cells[c].text, face, kTableSize, widths[c], metrics_);
        }
        return cells;
    }

    static std::size_t LineCount(const std::vector<Cell>& cells) {
        std::size_t count = 1;
        for (const Cell& cell : cells) count = std::max(count, cell.lines.size());
        return count;
    }

    // The table a page at a time: the caption row at the top of each part,
    // rows kept whole unless one is taller than a page, which continues on
    // the next.
    void TableBlock(const Table& table, const std::vector<double>& widths) {
        if (widths.empty()) return;
        const double lineHeight = LineHeight(Face::Regular, kTableSize);
        table_.x.assign(1, left_);
        for (const double width : widths) table_.x.push_back(table_.x.back() + width + 2 * kCellPadding);
        std::vector<std::string> captions;
        for (const Column& column : table.columns) captions.push_back(column.caption);
        table_.caption = RowCells(captions, widths, Face::Bold);
        table_.captionHeight = 2 * kCellPadding + static_cast<double>(LineCount(table_.caption)) * lineHeight;

        if (y_ > 0) y_ += kTableSpace;
        // The caption row goes where the first row goes with it: the row
        // whole, or its first line when no page holds it whole.
        double firstRow = 2 * kCellPadding + lineHeight;
        if (!table.rows.empty()) {
            const double whole = 2 * kCellPadding +
                                 static_cast<double>(LineCount(RowCells(table.rows.front(), widths, Face::Regular))) *
                                     lineHeight;
            if (table_.captionHeight + whole <= bodyHeight_) firstRow = whole;
        }
        if (y_ > 0 && y_ + table_.captionHeight + firstRow > bodyHeight_) NewPage();
        StartPart(table);
        for (const std::vector<std::string>& texts : table.rows) {
            if (stopped_) return;
            const std::vector<Cell> cells = RowCells(texts, widths, Face::Regular);
            const std::size_t lines = LineCount(cells);
            const double height = 2 * kCellPadding + static_cast<double>(lines) * lineHeight;
            if (y_ + height > bodyHeight_ && table_.rowsInPart > 0 && table_.captionHeight + height <= bodyHeight_) {
                NextPart(table);
            }
            std::size_t from = 0;
            while (from < lines && !stopped_) {
                const double room = bodyHeight_ - y_ - 2 * kCellPadding;
                std::size_t fit = room > 0 ? static_cast<std::size_t>(std::floor(room / lineHeight + 1e-9)) : 0;
                if (fit == 0 && table_.rowsInPart == 0) fit = 1;  // a page that holds no line at all
                if (fit == 0) {
                    NextPart(table);
                    continue;
                }
                const std::size_t to = std::min(lines, from + fit);
                PlaceRow(table, cells, from, to, lineHeight);
                from = to;
                if (from < lines) NextPart(table);
            }
        }
        EndPart();
    }

    void StartPart(const Table& table) {
        table_.top = y_;
        table_.rowsInPart = 0;
        HorizontalRule(y_, table_.x.front(), table_.x.back(), kBorderWidth, kBorderGrey);
        if (Emitting()) {
            page_.fills.push_back({table_.x.front(), top_ + y_, table_.x.back() - table_.x.front(),
                                   table_.captionHeight, kCaptionGrey});
        }
        PlaceCells(table, table_.caption, 0, LineCount(table_.caption), Face::Bold,
                   LineHeight(Face::Bold, kTableSize));
        y_ += table_.captionHeight;
        HorizontalRule(y_, table_.x.front(), table_.x.back(), kBorderWidth, kBorderGrey);
    }

    void EndPart() {
        if (!Emitting()) return;
        for (const double x : table_.x) {
            page_.rules.push_back({x, top_ + table_.top, x, top_ + y_, kBorderWidth, kBorderGrey});
        }
    }

    void NextPart(const Table& table) {
        EndPart();
        NewPage();
        if (!stopped_) StartPart(table);
    }

    void PlaceRow(const Table& table, const std::vector<Cell>& cells, std::size_t from, std::size_t to,
                  double lineHeight) {
        PlaceCells(table, cells, from, to, Face::Regular, lineHeight);
        y_ += 2 * kCellPadding + static_cast<double>(to - from) * lineHeight;
        HorizontalRule(y_, table_.x.front(), table_.x.back(), kBorderWidth, kBorderGrey);
        ++table_.rowsInPart;
    }

    // Lines [from, to) of each cell, in the row that starts at the current height.
    void PlaceCells(const Table& table, const std::vector<Cell>& cells, std::size_t from, std::size_t to, Face face,
                    double lineHeight) {
        if (!Emitting()) return;
        for (std::size_t c = 0; c < cells.size(); ++c) {
            const bool right = table.columns[c].align == report::Align::Right;
            const double width = table_.x[c + 1] - table_.x[c] - 2 * kCellPadding;
            for (std::size_t l = from; l < to && l < cells[c].lines.size(); ++l) {
                const LineSpan& line = cells[c].lines[l];
                const double x = table_.x[c] + kCellPadding + (right ? width - line.width : 0);
                Text(x, y_ + kCellPadding + static_cast<double>(l - from) * lineHeight, face, kTableSize,
                     cells[c].text, line, 0);
            }
        }
    }

    PageLayout& layout_;
    const TextMetrics& metrics_;
    const PageSink* sink_;
    int count_;
    double left_ = 0, top_ = 0, bodyWidth_ = 0, bodyHeight_ = 0;
    double y_ = 0;  // the height used of the current page's body
    Page page_;
    int number_ = 1;
    bool stopped_ = false;
    struct {
        std::vector<double> x;  // the column edges
        std::vector<Cell> caption;
        double captionHeight = 0;
        double top = 0;  // where the part on this page starts
        std::size_t rowsInPart = 0;
    } table_;
};

PageLayout::PageLayout(const Document& document, const TextMetrics& metrics, PageGeometry geometry)
    : document_(document), metrics_(metrics), geometry_(geometry) {
    const double bodyWidth = std::max(1.0, geometry_.width - geometry_.left - geometry_.right);
    columnWidths_.resize(document.blocks.size());
    for (std::size_t i = 0; i < document.blocks.size(); ++i) {
        if (const auto* table = std::get_if<Table>(&document.blocks[i])) {
            columnWidths_[i] = ColumnWidths(*table, metrics, bodyWidth);
        }
    }
}

PageLayout::~PageLayout() = default;

int PageLayout::PageCount() {
    if (!pageCount_) {
        Paginator counting(*this, nullptr, 0);
        counting.Run();
        pageCount_ = counting.Pages();
    }
    return *pageCount_;
}

bool PageLayout::LayOut(const PageSink& sink) {
    Paginator paginator(*this, &sink, PageCount());
    return paginator.Run();
}

}  // namespace report
