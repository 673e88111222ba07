#include "table/table_file.h"

#include <array>

#include "geometry/number_text.h"
#include "table/text_exchange.h"
#include "table/traverse.h"
#include "text/plain_text.h"

namespace table {

namespace {

bool IsNumber(std::string_view text) {
    try {
        geometry::ParseNumber(text);
        return true;
    } catch (const geometry::ConversionError&) {
        return false;
    }
}

// A bearing as the table writes it: a number, then the quadrant's letters.
bool IsBearing(std::string_view text) {
    constexpr std::array<std::string_view, 6> kQuadrants = {"NE", "SE", "SO", "NO", "SW", "NW"};
    if (text.size() < 3) return false;
    const std::string_view letters = text.substr(text.size() - 2);
    for (const std::string_view quadrant : kQuadrants) {
        if (letters == quadrant) return IsNumber(text.substr(0, text.size() - 2));
    }
    return false;
}

// The first line of a text, up to its first line break.
std::string_view FirstLine(std::string_view text) { return text.substr(0, text.find_first_of("\r\n")); }

// The field `index` of a line's TAB-separated fields; empty past the last.
std::string_view Field(std::string_view line, int index) {
    for (int i = 0; i < index; ++i) {
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return {};
        line.remove_prefix(tab + 1);
    }
    return line.substr(0, line.find('\t'));
}

bool IsLeg(std::string_view line) {
    return IsNumber(Field(line, kDistance)) && (IsNumber(Field(line, kAzimuth)) || IsBearing(Field(line, kBearing)));
}

}  // namespace

std::optional<std::string> TableFileText(std::string_view bytes, std::string* reason) {
    return text_encoding::ReadPlainText(bytes, reason);
}

StringGrid TableFromFileText(std::string_view text) {
    StringGrid grid = NewTraverseTable();
    PasteTraverseText(grid, text);
    return grid;
}

OpenedTable OpenTableText(std::string_view text) {
    if (!IsLeg(FirstLine(text))) return {TableFromFileText(text), false};
    const std::string captions = CopyTableText(NewTraverseTable());
    std::string withCaptions = captions.substr(0, captions.find("\r\n") + 2);
    withCaptions += text;
    return {TableFromFileText(withCaptions), true};
}

}  // namespace table
