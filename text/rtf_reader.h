#pragma once

#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A reader of the Rich Text Format the history document is written in:
// groups, the font table, bold, font and size, paragraphs, tables, code page
// 1252 escapes and \uN. Other control words and destinations are skipped.
// Malformed input gives what could be read; reading never fails. No Qt.
namespace rtf {

struct Run {
    std::string text;  // UTF-8
    bool bold = false;
    int font = 0;
    int halfPoints = 24;
};

struct Paragraph {
    std::vector<Run> runs;
    Run mark;  // the formatting at the paragraph's end, which an empty line is drawn in
    std::string Text() const;
};

struct Cell {
    int right = 0;  // the cell's right edge, in twips
    bool verticallyCentred = false;
    std::vector<Paragraph> paragraphs;
    std::string Text() const;  // the paragraphs' texts joined by "\n"
};

struct Row {
    std::vector<Cell> cells;
};

struct Table {
    std::vector<Row> rows;
};

using Block = std::variant<Paragraph, Table>;

struct Document {
    std::map<int, std::string> fonts;  // font number to name
    std::vector<Block> blocks;
};

Document Read(std::string_view text);

}  // namespace rtf
