#pragma once

#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The words, numbers and marks of a memorial's text, each with its bytes in
// the text, for the reader to recognise the legs in. Text copied from a PDF
// breaks lines anywhere: a word broken by a hyphen at a line end and a number
// broken across a line are one token again.
namespace memorial {

enum class TokenKind {
    Word,     // letters; a hyphen between letters joins them ("chega-se")
    Number,   // digits with '.' and ',' between them
    Degree,   // ° º ˚
    Minute,   // ' ’ ′ ´ ‘ `
    Second,   // " ” ″ “, and two minute marks in a row ('' ’’)
    Squared,  // ²
    Dash,     // - – — and the other dashes
    Punct,    // any other ASCII mark: . , ; : ( ) = / ...
    Other,    // anything else, broken UTF-8 included
};

struct Token {
    TokenKind kind = TokenKind::Other;
    size_t begin = 0, end = 0;  // bytes [begin, end) of the text
    // Word: lower-case ASCII, accents and hyphens dropped ("chegase", "vertice");
    // Number: its digits and separators, line breaks left out; Punct: the mark.
    std::string key;
    bool accented = false;     // a word with a letter beyond ASCII: "à", "há"
    bool capital = false;      // a word that starts with a capital letter
    bool allCapitals = false;  // a word whose letters are all capitals
    bool glued = false;        // nothing between this token and the one before
    bool paragraph = false;    // a blank line before this token
    bool letterO = false;      // a number with a letter O read as a zero ("1O5")
    bool spaceGrouped = false;  // a number whose thousands a space separates ("24 518,73")
};

// Reads a text's tokens one after the other.
class Tokenizer {
public:
    explicit Tokenizer(std::string_view text);
    // The next token; none at the end of the text.
    std::optional<Token> Next();

private:
    std::string_view text_;
    size_t at_ = 0;
    std::optional<size_t> lastEnd_;  // of the token read last
};

// All of a text's tokens.
std::vector<Token> Tokenize(std::string_view text);

// A text's tokens by their index, as a reader walks them: read on demand as
// far ahead as it looks, and forgotten behind where it says, so a long text
// takes memory for the tokens around the reader only.
class TokenStream {
public:
    explicit TokenStream(std::string_view text);
    // Whether token i exists and is kept (not forgotten).
    bool Has(size_t i) const;
    // Token i; an empty token of kind Other where Has(i) is false.
    const Token& operator[](size_t i) const;
    // The first token kept.
    size_t First() const { return first_; }
    // The tokens before `before` are no longer needed.
    void Forget(size_t before);

private:
    mutable Tokenizer tokenizer_;
    mutable std::deque<Token> window_;
    size_t first_ = 0;  // the index of window_.front()
    mutable bool ended_ = false;
};

// The bytes [begin, end) of the text on one line, as valid UTF-8: every run of
// spaces and line breaks one space, a word broken by a hyphen at a line end
// joined again, broken UTF-8 as U+FFFD.
std::string OneLine(std::string_view text, size_t begin, size_t end);

// A vertex name as written from `begin`: "M-104", "0=PP", "P002", "V-01";
// the characters up to a space or a mark that ends it (, ; : ( ) quotes), a
// final full stop or hyphen left out, a line break after a hyphen skipped.
// None when it starts with no letter or digit, has neither a digit nor only
// capitals ("inicial", "cravado"), or runs past 40 bytes.
struct WrittenName {
    std::string name;
    size_t end = 0;  // the byte after its last character
};
std::optional<WrittenName> NameAt(std::string_view text, size_t begin);

}  // namespace memorial
