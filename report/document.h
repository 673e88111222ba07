#pragma once

#include <string>
#include <variant>
#include <vector>

// A report as structure: a title and blocks of text and tables, which the
// program renders as plain text, ODT, PDF or print from the same content so
// that every form carries the same figures.
namespace report {

// A section's heading.
struct Heading {
    std::string text;
};

// A paragraph of running text, one line in plain text.
struct Paragraph {
    std::string text;
};

enum class Align { Left, Right };

struct Column {
    std::string caption;
    Align align = Align::Left;
};

// A table with a caption row; every row has one text per column.
struct Table {
    std::vector<Column> columns;
    std::vector<std::vector<std::string>> rows{};
};

// A place to sign: a line, and the signer's name and role under it.
struct Signature {
    std::vector<std::string> lines;
};

using Block = std::variant<Heading, Paragraph, Table, Signature>;

struct Document {
    std::string title;
    std::vector<Block> blocks{};
};

// The document as UTF-8 text with "\n" line ends: the title, each heading
// after an empty line, each paragraph on its line, each table in columns as
// wide as their widest text (two spaces apart, the last column unpadded).
std::string PlainText(const Document& document);

// The characters of a UTF-8 text: the bytes that do not continue one.
size_t Utf8Width(const std::string& text);

}  // namespace report
