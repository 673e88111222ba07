#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "report/font_widths.h"

// The pieces of text setting that the page layout, the PDF and the ODT
// share: a text's characters as they are set, its width, and its lines at a
// width. No Qt.
namespace report {

class TextMetrics;

// The characters of UTF-8 text as the reports set them: a tab is a space, a
// line break stays, a carriage return and the other control characters go
// (they show nothing and a PDF or an XML file cannot hold them all); a
// broken sequence is U+FFFD.
std::u32string Characters(std::string_view utf8);

std::string Utf8(const std::u32string& text, std::size_t begin, std::size_t end);

// The width of text[begin, end) in points.
double Width(const std::u32string& text, std::size_t begin, std::size_t end, Face face, double size,
             const TextMetrics& metrics);

// A line of a text: text[begin, end) without the spaces it was broken at,
// its width, how many spaces it holds, and whether it may be justified (it
// was broken for the width, not at the text's end or a line break).
struct LineSpan {
    std::size_t begin, end;
    double width;
    int spaces;
    bool justify;
};

// The text in lines of at most `width` points, broken at spaces, a word wider
// than a line broken where it reaches the edge, and at each line break; an
// empty text is one empty line.
std::vector<LineSpan> Wrap(const std::u32string& text, Face face, double size, double width,
                           const TextMetrics& metrics);

// How wide a text is without breaks, and its widest word, in points.
struct Extent {
    double widestLine = 0, widestWord = 0;
};
Extent MeasureExtent(const std::u32string& text, Face face, double size, const TextMetrics& metrics);

// The text, or as much of it as fits in `width` points followed by "…".
std::u32string FitWithEllipsis(const std::u32string& text, Face face, double size, double width,
                               const TextMetrics& metrics);

}  // namespace report
