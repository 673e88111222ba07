#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "report/document.h"
#include "report/font_widths.h"

// A report laid out on pages, for the PDF and the printer: the title, the
// headings and paragraphs (justified) wrapped to the page, the tables with
// columns as wide as their texts need and their caption row again at the top
// of every page they continue on, the signature kept on one page, and under
// each page the title and "Página i de n". The layout knows nothing of the
// device: it hands each page over as text runs, rules and fills in points
// from the page's top left corner, one page at a time, so a report of
// thousands of pages never sits in memory whole; time grows with the text.
// No Qt.
namespace report {

// The widths the layout measures text with.
class TextMetrics {
public:
    virtual ~TextMetrics() = default;
    // The advance of `c` in em.
    virtual double Advance(Face face, char32_t c) const = 0;
    virtual VerticalMetrics Vertical(Face face) const = 0;
};

// Liberation Sans's (Helvetica's) widths; a character the typeface lacks
// measures as "?", which FirstLackingCharacter finds beforehand.
const TextMetrics& StandardMetrics();

// The first character of the document's texts that the standard typeface
// does not have (what the PDF's fonts cannot show); none when all are there.
std::optional<char32_t> FirstLackingCharacter(const Document& document);

// The widths of a table's columns in points, without the cells' padding,
// for a table `available` points wide.
std::vector<double> ColumnWidths(const Table& table, const TextMetrics& metrics, double available);

// The padding inside each cell of a table, in points.
inline constexpr double kCellPadding = 2.5;

// A page and its margins, in points. A4 with 20 mm margins and 10 mm for the
// footer under the text by default.
struct PageGeometry {
    double width = 595.2756, height = 841.8898;
    double left = 56.6929, top = 56.6929, right = 56.6929, bottom = 56.6929;
    double footer = 28.3465;
};

// One line of text: its start and baseline, its face and size (points), and
// the extra width of each space (justified lines).
struct TextRun {
    double x, baseline;
    Face face;
    double size;
    double wordSpacing;
    std::string text;  // UTF-8, printable characters and spaces only
};

// A straight line `width` points wide in a grey from 0 (black) to 1 (white).
struct Rule {
    double x1, y1, x2, y2, width, grey;
};

// A filled rectangle, grey as a rule's.
struct Fill {
    double x, y, width, height, grey;
};

// What a page shows, drawn fills first, then rules, then texts.
struct Page {
    int number = 0, count = 0;  // from 1; of the whole document
    std::vector<Fill> fills;
    std::vector<Rule> rules;
    std::vector<TextRun> texts;
};

// Given each page in order; false stops the layout.
using PageSink = std::function<bool(const Page& page)>;

class PageLayout {
public:
    // `document` and `metrics` must outlive the layout.
    PageLayout(const Document& document, const TextMetrics& metrics, PageGeometry geometry = {});
    PageLayout(Document&&, const TextMetrics&, PageGeometry = {}) = delete;
    ~PageLayout();
    PageLayout(const PageLayout&) = delete;
    PageLayout& operator=(const PageLayout&) = delete;

    // How many pages the document takes (laid out once for the count).
    int PageCount();

    // Lays every page out and hands it to `sink`; false when the sink stopped.
    bool LayOut(const PageSink& sink);

private:
    class Paginator;
    const Document& document_;
    const TextMetrics& metrics_;
    PageGeometry geometry_;
    std::vector<std::vector<double>> columnWidths_;  // per block; empty for blocks that are no table
    std::optional<int> pageCount_;
};

}  // namespace report
