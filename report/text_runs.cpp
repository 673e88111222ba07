#include "report/text_runs.h"

#include <algorithm>

#include "report/page_layout.h"
#include "text/code_page_1252.h"

namespace report {

std::u32string Characters(std::string_view utf8) {
    std::u32string characters;
    characters.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t c = text_encoding::NextUtf8(utf8, i);
        if (c == '\t') c = ' ';
        const bool control = c < 0x20 || (c >= 0x7F && c < 0xA0);
        if (c == '\n' || !control) characters += c;
    }
    return characters;
}

std::string Utf8(const std::u32string& text, std::size_t begin, std::size_t end) {
    std::string utf8;
    utf8.reserve(end - begin);
    for (std::size_t i = begin; i < end; ++i) text_encoding::AppendUtf8(utf8, text[i]);
    return utf8;
}

double Width(const std::u32string& text, std::size_t begin, std::size_t end, Face face, double size,
             const TextMetrics& metrics) {
    double em = 0;
    for (std::size_t i = begin; i < end; ++i) em += metrics.Advance(face, text[i]);
    return em * size;
}

std::vector<LineSpan> Wrap(const std::u32string& text, Face face, double size, double width,
                           const TextMetrics& metrics) {
    std::vector<LineSpan> lines;
    const double space = metrics.Advance(face, ' ') * size;
    std::size_t start = 0;
    for (;;) {  // each piece between line breaks
        const std::size_t stop = std::min(text.find(U'\n', start), text.size());
        std::size_t i = start;
        while (i < stop && text[i] == ' ') ++i;  // spaces that open the piece are kept
        LineSpan line{start, i, space * static_cast<double>(i - start), static_cast<int>(i - start), false};
        bool hasWord = false;
        while (i < stop) {
            std::size_t j = i;
            double word = 0;
            while (j < stop && text[j] != ' ') word += metrics.Advance(face, text[j++]) * size;
            const std::size_t gap = i - line.end;
            if (!hasWord) {
                if (line.width + word <= width) {
                    line.end = j;
                    line.width += word;
                } else {
                    // Wider than a line: broken where it reaches the edge, a
                    // character at least on each line.
                    for (std::size_t k = i; k < j; ++k) {
                        const double advance = metrics.Advance(face, text[k]) * size;
                        if (line.width + advance > width && line.end > line.begin) {
                            lines.push_back(line);
                            line = {k, k, 0, 0, false};
                        }
                        line.end = k + 1;
                        line.width += advance;
                    }
                }
                hasWord = true;
            } else if (line.width + space * static_cast<double>(gap) + word <= width) {
                line.spaces += static_cast<int>(gap);
                line.width += space * static_cast<double>(gap) + word;
                line.end = j;
            } else {
                line.justify = true;
                lines.push_back(line);
                line = {i, i, 0, 0, false};
                hasWord = false;
                continue;  // the word again, first on the new line
            }
            i = j;
            while (i < stop && text[i] == ' ') ++i;
        }
        lines.push_back(line);
        if (stop == text.size()) break;
        start = stop + 1;
    }
    return lines;
}

Extent MeasureExtent(const std::u32string& text, Face face, double size, const TextMetrics& metrics) {
    Extent extent;
    double line = 0, word = 0;
    for (const char32_t c : text) {
        if (c == '\n') {
            line = word = 0;
            continue;
        }
        const double advance = metrics.Advance(face, c) * size;
        line += advance;
        word = c == ' ' ? 0 : word + advance;
        extent.widestLine = std::max(extent.widestLine, line);
        extent.widestWord = std::max(extent.widestWord, word);
    }
    return extent;
}

std::u32string FitWithEllipsis(const std::u32string& text, Face face, double size, double width,
                               const TextMetrics& metrics) {
    if (Width(text, 0, text.size(), face, size, metrics) <= width) return text;
    const double ellipsis = metrics.Advance(face, U'…') * size;
    double used = 0;
    std::size_t end = 0;
    while (end < text.size()) {
        const double advance = metrics.Advance(face, text[end]) * size;
        if (used + advance + ellipsis > width) break;
        used += advance;
        ++end;
    }
    while (end > 0 && text[end - 1] == ' ') --end;
    if (end == 0) return {};
    return text.substr(0, end) + U'…';
}

}  // namespace report
