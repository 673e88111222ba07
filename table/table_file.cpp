#include "table/table_file.h"

#include "table/text_exchange.h"
#include "table/traverse.h"
#include "text/code_page_1252.h"

namespace table {

namespace {

constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

std::string FromCp1252(std::string_view bytes) {
    std::string text;
    text.reserve(bytes.size() + bytes.size() / 8);
    for (const char byte : bytes) {
        text_encoding::AppendUtf8(text, text_encoding::FromCp1252(static_cast<unsigned char>(byte)));
    }
    return text;
}

}  // namespace

std::string TableFileText(std::string_view bytes) {
    if (!text_encoding::IsValidUtf8(bytes)) return FromCp1252(bytes);
    if (bytes.starts_with(kByteOrderMark)) bytes.remove_prefix(kByteOrderMark.size());
    return std::string(bytes);
}

StringGrid TableFromFileText(std::string_view text) {
    StringGrid grid = NewTraverseTable();
    PasteTraverseText(grid, text);
    return grid;
}

}  // namespace table
