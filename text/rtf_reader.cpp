#include "text/rtf_reader.h"

#include <algorithm>
#include <optional>
#include <set>
#include <utility>

#include "text/ascii.h"
#include "text/code_page_1252.h"

namespace rtf {

std::string Paragraph::Text() const {
    std::string text;
    for (const Run& run : runs) text += run.text;
    return text;
}

std::string Cell::Text() const {
    std::string text;
    for (size_t i = 0; i < paragraphs.size(); ++i) {
        if (i > 0) text += '\n';
        text += paragraphs[i].Text();
    }
    return text;
}

namespace {

using ascii::HexValue;
using ascii::IsDigit;
using text_encoding::AppendUtf8;
using text_encoding::FromCp1252;

bool IsLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// Destinations whose content is not part of the text.
const std::set<std::string_view> kSkippedDestinations = {
    "colortbl", "stylesheet", "info",   "header",  "footer", "headerl",  "headerr", "footerl",
    "footerr",  "pict",       "object", "listtable", "listoverridetable", "themedata", "datastore"};

enum class Destination { Body, FontTable, Skipped };

struct CharacterState {
    bool bold = false;
    int font = 0;
    int halfPoints = 24;
};

struct GroupState {
    CharacterState characters;
    Destination destination = Destination::Body;
    int unicodeFallback = 1;  // characters that stand in for each \uN
};

struct CellDefinition {
    int right;
    bool verticallyCentred;
};

class Reader {
public:
    Document Read(std::string_view text);

private:
    void OpenGroup();
    void CloseGroup();
    void ControlWord(std::string_view word, std::optional<long> parameter);
    void Character(char32_t c);
    void MarkParagraphEnd();
    void EndParagraph();
    void EndCell();
    void MakeCell();  // a cell of the paragraphs read since the last one
    void EndRow();
    void CloseTable();

    Document document_;
    std::vector<GroupState> stack_;
    GroupState state_;
    bool groupStart_ = false;      // no control word read yet in the group just opened
    bool starredGroup_ = false;    // the group began with \*
    int defaultFont_ = 0;
    int fallbackToSkip_ = 0;

    Paragraph paragraph_;
    bool inTable_ = false;
    std::vector<Paragraph> cellParagraphs_;
    std::vector<Cell> rowCells_;
    std::vector<CellDefinition> cellDefinitions_;
    bool nextCellCentred_ = false;
    std::optional<Table> table_;

    int fontNumber_ = 0;
    std::string fontName_;
};

Document Reader::Read(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        const char c = text[i++];
        if (c == '{') {
            OpenGroup();
        } else if (c == '}') {
            CloseGroup();
        } else if (c == '\\') {
            if (i >= text.size()) break;
            const char next = text[i];
            if (IsLetter(next)) {
                const size_t begin = i;
                while (i < text.size() && IsLetter(text[i])) ++i;
                const std::string_view word = text.substr(begin, i - begin);
                std::optional<long> parameter;
                if (i < text.size() && (IsDigit(text[i]) || (text[i] == '-' && i + 1 < text.size() && IsDigit(text[i + 1])))) {
                    const bool negative = text[i] == '-';
                    if (negative) ++i;
                    long value = 0;
                    while (i < text.size() && IsDigit(text[i])) value = std::min(value * 10 + (text[i++] - '0'), 1'000'000'000L);
                    parameter = negative ? -value : value;
                }
                if (i < text.size() && text[i] == ' ') ++i;  // the delimiter belongs to the word
                ControlWord(word, parameter);
            } else if (next == '\'') {
                const int high = i + 1 < text.size() ? HexValue(text[i + 1]) : -1;
                const int low = i + 2 < text.size() ? HexValue(text[i + 2]) : -1;
                if (high < 0 || low < 0) {
                    i += high < 0 ? 1 : 2;  // a broken escape is dropped with its one good digit
                    continue;
                }
                i += 3;
                Character(FromCp1252(static_cast<unsigned char>(high * 16 + low)));
            } else {
                ++i;
                switch (next) {
                    case '\\': case '{': case '}': Character(static_cast<unsigned char>(next)); break;
                    case '~': Character(0xA0); break;
                    case '_': Character('-'); break;
                    case '*': starredGroup_ = groupStart_; break;
                    case '\n': case '\r': ControlWord("par", std::nullopt); break;
                    default: break;  // optional hyphen and other symbols
                }
            }
        } else if (c != '\r' && c != '\n') {
            Character(static_cast<unsigned char>(c) < 0x80 ? static_cast<char32_t>(c)
                                                           : FromCp1252(static_cast<unsigned char>(c)));
        }
    }
    if (!paragraph_.runs.empty() && !inTable_) EndParagraph();
    CloseTable();  // also keeps a cell or row left open
    return std::move(document_);
}

void Reader::OpenGroup() {
    stack_.push_back(state_);
    groupStart_ = true;
    starredGroup_ = false;
}

void Reader::CloseGroup() {
    if (stack_.empty()) return;  // an unbalanced brace
    if (state_.destination == Destination::FontTable && !fontName_.empty()) {
        document_.fonts[fontNumber_] = fontName_;
        fontName_.clear();
    }
    state_ = stack_.back();
    stack_.pop_back();
    groupStart_ = false;
}

void Reader::ControlWord(std::string_view word, std::optional<long> parameter) {
    const bool firstInGroup = groupStart_;
    groupStart_ = false;
    if (state_.destination == Destination::Skipped) return;
    if (firstInGroup && (starredGroup_ || kSkippedDestinations.count(word) > 0)) {
        state_.destination = Destination::Skipped;  // \* marks destinations a reader may ignore
        return;
    }
    const int value = static_cast<int>(parameter.value_or(0));
    if (word == "fonttbl") {
        state_.destination = Destination::FontTable;
    } else if (word == "f") {
        if (state_.destination == Destination::FontTable) {
            fontNumber_ = value;
        } else {
            state_.characters.font = value;
        }
    } else if (state_.destination == Destination::FontTable) {
        return;  // the font's family, character set and pitch
    } else if (word == "deff") {
        defaultFont_ = value;
        state_.characters.font = value;
    } else if (word == "plain") {
        state_.characters = {false, defaultFont_, 24};
    } else if (word == "b") {
        state_.characters.bold = !parameter || *parameter != 0;
    } else if (word == "fs") {
        if (value > 0) state_.characters.halfPoints = value;
    } else if (word == "par") {
        EndParagraph();
    } else if (word == "pard") {
        inTable_ = false;
    } else if (word == "intbl") {
        inTable_ = true;
    } else if (word == "cell") {
        EndCell();
    } else if (word == "row") {
        EndRow();
    } else if (word == "trowd") {
        cellDefinitions_.clear();
        nextCellCentred_ = false;
    } else if (word == "clvertalc") {
        nextCellCentred_ = true;
    } else if (word == "cellx") {
        cellDefinitions_.push_back({value, nextCellCentred_});
        nextCellCentred_ = false;
    } else if (word == "uc") {
        state_.unicodeFallback = std::max(value, 0);
    } else if (word == "u") {
        Character(static_cast<char32_t>(value < 0 ? value + 65536 : value));
        fallbackToSkip_ = state_.unicodeFallback;
    } else if (word == "tab") {
        Character('\t');
    }
}

void Reader::Character(char32_t c) {
    groupStart_ = false;
    if (fallbackToSkip_ > 0) {
        --fallbackToSkip_;
        return;
    }
    if (c == 0) c = 0xFFFD;
    switch (state_.destination) {
        case Destination::Skipped:
            return;
        case Destination::FontTable:
            if (c == ';') {
                document_.fonts[fontNumber_] = fontName_;
                fontName_.clear();
            } else {
                AppendUtf8(fontName_, c);
            }
            return;
        case Destination::Body:
            break;
    }
    const CharacterState& now = state_.characters;
    if (paragraph_.runs.empty() || paragraph_.runs.back().bold != now.bold ||
        paragraph_.runs.back().font != now.font || paragraph_.runs.back().halfPoints != now.halfPoints) {
        paragraph_.runs.push_back({{}, now.bold, now.font, now.halfPoints});
    }
    AppendUtf8(paragraph_.runs.back().text, c);
}

void Reader::MarkParagraphEnd() {
    const CharacterState& now = state_.characters;
    paragraph_.mark = {{}, now.bold, now.font, now.halfPoints};
}

void Reader::EndParagraph() {
    MarkParagraphEnd();
    if (inTable_) {
        cellParagraphs_.push_back(std::move(paragraph_));
    } else {
        CloseTable();
        document_.blocks.emplace_back(std::move(paragraph_));
    }
    paragraph_ = {};
}

void Reader::EndCell() {
    MarkParagraphEnd();
    cellParagraphs_.push_back(std::move(paragraph_));
    paragraph_ = {};
    MakeCell();
}

void Reader::MakeCell() {
    Cell cell;
    cell.paragraphs = std::move(cellParagraphs_);
    cellParagraphs_.clear();
    if (rowCells_.size() < cellDefinitions_.size()) {
        cell.right = cellDefinitions_[rowCells_.size()].right;
        cell.verticallyCentred = cellDefinitions_[rowCells_.size()].verticallyCentred;
    }
    rowCells_.push_back(std::move(cell));
}

void Reader::EndRow() {
    // A cell left open: its paragraph being written, or paragraphs already ended.
    if (!paragraph_.runs.empty()) {
        EndCell();
    } else if (!cellParagraphs_.empty()) {
        MakeCell();
    }
    if (rowCells_.empty()) return;
    if (!table_) table_ = Table{};
    table_->rows.push_back({std::move(rowCells_)});
    rowCells_.clear();
}

void Reader::CloseTable() {
    if (!rowCells_.empty() || !cellParagraphs_.empty() || (inTable_ && !paragraph_.runs.empty())) EndRow();
    if (table_) document_.blocks.emplace_back(std::move(*table_));
    table_.reset();
}

}  // namespace

Document Read(std::string_view text) { return Reader().Read(text); }

}  // namespace rtf
