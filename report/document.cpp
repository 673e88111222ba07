#include "report/document.h"

#include <algorithm>

namespace report {

namespace {

constexpr size_t kSignatureRule = 40;

std::string TableText(const Table& table) {
    std::vector<size_t> widths(table.columns.size());
    for (size_t col = 0; col < table.columns.size(); ++col) widths[col] = Utf8Width(table.columns[col].caption);
    for (const std::vector<std::string>& row : table.rows) {
        for (size_t col = 0; col < widths.size() && col < row.size(); ++col) {
            widths[col] = std::max(widths[col], Utf8Width(row[col]));
        }
    }
    const auto line = [&](auto cellOf) {
        std::string text;
        for (size_t col = 0; col < widths.size(); ++col) {
            const std::string cell = cellOf(col);
            const std::string padding(widths[col] - Utf8Width(cell), ' ');
            if (col > 0) text += "  ";
            text += table.columns[col].align == Align::Right ? padding + cell : cell + padding;
        }
        text.erase(text.find_last_not_of(' ') + 1);  // the last column is not padded
        return text + "\n";
    };
    std::string text = line([&](size_t col) { return table.columns[col].caption; });
    for (const std::vector<std::string>& row : table.rows) {
        text += line([&](size_t col) { return col < row.size() ? row[col] : std::string(); });
    }
    return text;
}

std::string SignatureText(const Signature& signature) {
    std::string text = "\n\n" + std::string(kSignatureRule, '_') + "\n";
    for (const std::string& line : signature.lines) text += line + "\n";
    return text;
}

}  // namespace

size_t Utf8Width(const std::string& text) {
    return static_cast<size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::string PlainText(const Document& document) {
    std::string text = document.title.empty() ? "" : document.title + "\n";
    for (const Block& block : document.blocks) {
        if (const auto* heading = std::get_if<Heading>(&block)) {
            text += (text.empty() ? "" : "\n") + heading->text + "\n";
        } else if (const auto* paragraph = std::get_if<Paragraph>(&block)) {
            text += paragraph->text + "\n";
        } else if (const auto* table = std::get_if<Table>(&block)) {
            text += TableText(*table);
        } else {
            text += SignatureText(std::get<Signature>(block));
        }
    }
    return text;
}

}  // namespace report
