#include "memorial/tokens.h"

#include "text/ascii.h"
#include "text/code_page_1252.h"

namespace memorial {

namespace {

enum class CharClass {
    Space, LineBreak, Letter, Digit, Degree, Minute, Second, Squared, Dash, SoftHyphen, Punct, Other
};

struct Char {
    char32_t code = 0;
    size_t end = 0;  // the byte after it
};

// The character at `at`; U+FFFD for a broken sequence, and for an overlong
// one or a surrogate, which would pass for another character ("\xC0\xB0"
// for '0').
Char Decode(std::string_view text, size_t at) {
    size_t next = at;
    char32_t code = text_encoding::NextUtf8(text, next);
    const size_t length = next - at;
    const char32_t shortest = length == 2 ? 0x80 : length == 3 ? 0x800 : length == 4 ? 0x10000 : 0;
    if (code < shortest || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF) code = 0xFFFD;
    return {code, next};
}

bool IsSpace(char32_t c) {
    return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c < 0x20 || c == 0x7F || (c >= 0x80 && c <= 0xA0) ||
           c == 0x1680 || (c >= 0x2000 && c <= 0x200B) || c == 0x202F || c == 0x205F || c == 0x3000 || c == 0xFEFF;
}

// The lower-case ASCII of the letters of Latin-1 from U+00C0; none for × and ÷.
constexpr const char* kLatin1Letters[64] = {
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "ss",
    "a", "a", "a", "a", "a", "a", "ae", "c", "e", "e", "e", "e", "i", "i", "i", "i",
    "d", "n", "o", "o", "o", "o", "o", nullptr, "o", "u", "u", "u", "u", "y", "th", "y"};

struct Letter {
    const char* folded = nullptr;  // none: not a letter
    bool capital = false;
};

Letter LetterOf(char32_t c) {
    static constexpr const char* kAscii[26] = {"a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m",
                                               "n", "o", "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z"};
    if (c >= 'a' && c <= 'z') return {kAscii[c - 'a'], false};
    if (c >= 'A' && c <= 'Z') return {kAscii[c - 'A'], true};
    if (c == 0xAA) return {"a", false};  // ª
    if (c >= 0xC0 && c <= 0xFF) return {kLatin1Letters[c - 0xC0], c < 0xDF};
    if (c >= 0x100 && c <= 0x17F) return {"_", c % 2 == 0};  // Latin Extended-A: a letter, never a key word
    return {};
}

CharClass Classify(char32_t c) {
    if (c == '\n' || c == '\r' || c == 0x85 || c == 0x2028 || c == 0x2029) return CharClass::LineBreak;
    if (c == 0xAD) return CharClass::SoftHyphen;
    if (IsSpace(c)) return CharClass::Space;
    if (c >= '0' && c <= '9') return CharClass::Digit;
    if (LetterOf(c).folded != nullptr) return CharClass::Letter;
    switch (c) {
        case 0xB0: case 0xBA: case 0x2DA: return CharClass::Degree;
        case '\'': case '`': case 0xB4: case 0x2018: case 0x2019: case 0x2032: return CharClass::Minute;
        case '"': case 0x201C: case 0x201D: case 0x2033: return CharClass::Second;
        case 0xB2: return CharClass::Squared;
        case '-': case 0x2010: case 0x2011: case 0x2012: case 0x2013: case 0x2014: case 0x2015: case 0x2212:
            return CharClass::Dash;
        default: break;
    }
    return c < 0x80 ? CharClass::Punct : CharClass::Other;
}

// A hyphen that may join the parts of a word: not the longer dashes.
bool IsHyphen(char32_t c) { return c == '-' || c == 0x2010 || c == 0x2011; }

bool IsSpaceClass(CharClass k) { return k == CharClass::Space || k == CharClass::LineBreak; }

// The spaces and line breaks from `at`: where they end and how many line
// breaks they hold (CR LF counts once).
struct Gap {
    size_t end = 0;
    int lineBreaks = 0;
};

Gap SkipSpaces(std::string_view text, size_t at) {
    Gap gap{at, 0};
    while (gap.end < text.size()) {
        const Char c = Decode(text, gap.end);
        const CharClass k = Classify(c.code);
        if (!IsSpaceClass(k)) break;
        if (k == CharClass::LineBreak && !(c.code == '\r' && c.end < text.size() && text[c.end] == '\n')) {
            ++gap.lineBreaks;
        }
        gap.end = c.end;
    }
    return gap;
}

CharClass ClassAt(std::string_view text, size_t at) {
    return at < text.size() ? Classify(Decode(text, at).code) : CharClass::Space;
}

bool IsLowerLetterAt(std::string_view text, size_t at) {
    if (at >= text.size()) return false;
    const Letter letter = LetterOf(Decode(text, at).code);
    return letter.folded != nullptr && !letter.capital;
}

bool IsDigitAt(std::string_view text, size_t at) { return at < text.size() && ascii::IsDigit(text[at]); }

// After a hyphen that ends at `at`: where the word goes on when a line break
// and a lower-case letter follow it (a word the line end broke), else none.
std::optional<size_t> BrokenWordGoesOn(std::string_view text, size_t at) {
    const Gap gap = SkipSpaces(text, at);
    if (gap.lineBreaks == 1 && IsLowerLetterAt(text, gap.end)) return gap.end;
    return std::nullopt;
}

size_t ScanWord(std::string_view text, size_t at, Token& token) {
    token.kind = TokenKind::Word;
    bool anyLower = false, anyCapital = false, first = true;
    size_t end = at;
    while (at < text.size()) {
        const Char c = Decode(text, at);
        const CharClass k = Classify(c.code);
        if (k == CharClass::Letter) {
            const Letter letter = LetterOf(c.code);
            token.key += letter.folded;
            token.accented = token.accented || c.code >= 0x80;
            if (first) token.capital = letter.capital;
            first = false;
            (letter.capital ? anyCapital : anyLower) = true;
            at = end = c.end;
            continue;
        }
        if (k == CharClass::SoftHyphen || IsHyphen(c.code)) {
            if (ClassAt(text, c.end) == CharClass::Letter) {
                at = c.end;
                continue;
            }
            if (const std::optional<size_t> next = BrokenWordGoesOn(text, c.end)) {
                at = *next;
                continue;
            }
        }
        break;
    }
    token.allCapitals = anyCapital && !anyLower;
    return end;
}

bool IsMarkAt(std::string_view text, size_t at) {
    const CharClass k = ClassAt(text, at);
    return at < text.size() && (k == CharClass::Degree || k == CharClass::Minute || k == CharClass::Second);
}

// A letter O inside a number, where a scan or a typist put it for a zero:
// a capital O after a digit and before a digit, a separator and a digit, or
// an angle's mark ("1O5°", "7O°", "1O,00 m"); a small o only before digits
// that a degree mark follows ("1o5°"), as "87o41'" writes the degree mark so.
bool LetterOForZeroAt(std::string_view text, size_t at) {
    if (at >= text.size() || (text[at] != 'O' && text[at] != 'o')) return false;
    const size_t next = at + 1;
    if (text[at] == 'o') {
        size_t digits = next;
        while (IsDigitAt(text, digits)) ++digits;
        return digits > next && ClassAt(text, digits) == CharClass::Degree;
    }
    const bool separatorAndDigit =
        next < text.size() && (text[next] == ',' || text[next] == '.') && IsDigitAt(text, next + 1);
    return IsDigitAt(text, next) || IsMarkAt(text, next) || separatorAndDigit;
}

size_t ScanDigits(std::string_view text, size_t at, Token& token, int& groupDigits) {
    while (IsDigitAt(text, at) || (groupDigits > 0 && LetterOForZeroAt(text, at))) {
        token.letterO = token.letterO || !IsDigitAt(text, at);
        token.key += IsDigitAt(text, at) ? text[at] : '0';
        ++at;
        ++groupDigits;
    }
    return at;
}

// Digits with '.' and ',' between them. A line break goes inside the number
// after a separator, before one, or where a thousands group is not yet whole
// ("7.749.93" then "6,42" on the next line).
size_t ScanNumber(std::string_view text, size_t at, Token& token) {
    token.kind = TokenKind::Number;
    int groupDigits = 0;
    char lastSeparator = 0;
    at = ScanDigits(text, at, token, groupDigits);
    size_t end = at;
    while (at < text.size()) {
        const char c = text[at];
        if (c == '.' || c == ',') {
            size_t digits = at + 1;
            if (!IsDigitAt(text, digits)) {
                const Gap gap = SkipSpaces(text, digits);
                if (gap.lineBreaks != 1 || !IsDigitAt(text, gap.end)) break;
                digits = gap.end;
            }
            token.key += c;
            lastSeparator = c;
            groupDigits = 0;
            at = end = ScanDigits(text, digits, token, groupDigits);
            continue;
        }
        if (!IsSpaceClass(ClassAt(text, at))) break;
        const Gap gap = SkipSpaces(text, at);
        if (gap.lineBreaks != 1 || gap.end >= text.size()) break;
        const char next = text[gap.end];
        if ((next == '.' || next == ',') && IsDigitAt(text, gap.end + 1)) {
            at = gap.end;
            continue;
        }
        if (!IsDigitAt(text, gap.end) || lastSeparator != '.' || groupDigits >= 3) break;
        at = end = ScanDigits(text, gap.end, token, groupDigits);
    }
    return end;
}

// "24 518,73 m²": a space for the thousands separator. After a number of one
// to three digits, groups of three digits behind a single space are the same
// number when a decimal comma or a unit of measure ends it; the token's end
// and key grow to hold them.
void JoinGroupsAfterSpaces(std::string_view text, Token& token) {
    if (token.key.empty() || token.key.size() > 3 || token.key.find_first_of(".,") != std::string::npos) return;
    std::string key = token.key;
    size_t at = token.end, end = token.end;
    while (at < text.size()) {
        const Char space = Decode(text, at);
        if (Classify(space.code) != CharClass::Space) break;
        size_t digits = space.end;
        while (IsDigitAt(text, digits)) ++digits;
        if (digits - space.end != 3) break;
        key.append(text.substr(space.end, 3));
        at = end = digits;
    }
    if (end == token.end) return;
    const bool decimals = at + 1 < text.size() && text[at] == ',' && IsDigitAt(text, at + 1);
    size_t unit = at;
    while (unit < text.size() && text[unit] == ' ') ++unit;
    const std::string_view after = text.substr(unit, 2);
    const bool measure = after.starts_with("m") || after.starts_with("ha");
    if (!decimals && !measure) return;
    token.key = key;
    token.end = end;
    token.spaceGrouped = true;
    if (decimals) {
        Token rest;
        int groupDigits = 0;
        rest.key = ",";
        token.end = ScanDigits(text, at + 1, rest, groupDigits);
        token.key += rest.key;
    }
}

TokenKind MarkKind(CharClass k) {
    switch (k) {
        case CharClass::Degree: return TokenKind::Degree;
        case CharClass::Minute: return TokenKind::Minute;
        case CharClass::Second: return TokenKind::Second;
        case CharClass::Squared: return TokenKind::Squared;
        case CharClass::Dash: return TokenKind::Dash;
        case CharClass::Punct: return TokenKind::Punct;
        default: return TokenKind::Other;
    }
}

// One mark; two minute marks in a row are a second mark.
size_t ScanMark(std::string_view text, const Char& c, CharClass k, Token& token) {
    token.kind = MarkKind(k);
    if (k == CharClass::Minute && ClassAt(text, c.end) == CharClass::Minute) {
        token.kind = TokenKind::Second;
        return Decode(text, c.end).end;
    }
    if (k == CharClass::Punct) token.key.assign(1, static_cast<char>(c.code));
    if (k == CharClass::Dash) token.key.assign(1, '-');
    return c.end;
}

bool EndsName(const Char& c, CharClass k) {
    if (IsSpaceClass(k) || k == CharClass::Other || k == CharClass::Degree || k == CharClass::Minute ||
        k == CharClass::Second || k == CharClass::SoftHyphen) {
        return true;
    }
    if (k != CharClass::Punct) return false;
    return c.code != '=' && c.code != '.' && c.code != '/' && c.code != '_';
}

}  // namespace

Tokenizer::Tokenizer(std::string_view text) : text_(text) {}

std::optional<Token> Tokenizer::Next() {
    int lineBreaks = 0;
    while (at_ < text_.size()) {
        const Char c = Decode(text_, at_);
        const CharClass k = Classify(c.code);
        if (IsSpaceClass(k) || k == CharClass::SoftHyphen) {
            const Gap gap = SkipSpaces(text_, k == CharClass::SoftHyphen ? c.end : at_);
            lineBreaks += gap.lineBreaks;
            at_ = gap.end;
            continue;
        }
        Token token;
        token.begin = at_;
        token.glued = lastEnd_ == at_;
        token.paragraph = lineBreaks >= 2;
        if (k == CharClass::Letter) {
            token.end = ScanWord(text_, at_, token);
        } else if (k == CharClass::Digit) {
            token.end = ScanNumber(text_, at_, token);
            if (!token.glued) JoinGroupsAfterSpaces(text_, token);
        } else {
            token.end = ScanMark(text_, c, k, token);
        }
        at_ = token.end;
        lastEnd_ = token.end;
        return token;
    }
    return std::nullopt;
}

std::vector<Token> Tokenize(std::string_view text) {
    std::vector<Token> tokens;
    Tokenizer tokenizer(text);
    while (std::optional<Token> token = tokenizer.Next()) tokens.push_back(std::move(*token));
    return tokens;
}

TokenStream::TokenStream(std::string_view text) : tokenizer_(text) {}

bool TokenStream::Has(size_t i) const {
    while (!ended_ && first_ + window_.size() <= i) {
        std::optional<Token> token = tokenizer_.Next();
        if (!token) {
            ended_ = true;
            break;
        }
        window_.push_back(std::move(*token));
    }
    return i >= first_ && i < first_ + window_.size();
}

const Token& TokenStream::operator[](size_t i) const {
    static const Token kNone{};
    return Has(i) ? window_[i - first_] : kNone;
}

void TokenStream::Forget(size_t before) {
    while (first_ < before && !window_.empty()) {
        window_.pop_front();
        ++first_;
    }
}

std::string OneLine(std::string_view text, size_t begin, size_t end) {
    if (end > text.size()) end = text.size();
    const std::string_view part = text.substr(0, end);
    std::string line;
    bool space = false;
    for (size_t at = begin; at < end;) {
        const Char c = Decode(part, at);
        const CharClass k = Classify(c.code);
        if (IsSpaceClass(k)) {
            space = !line.empty();
            at = c.end;
            continue;
        }
        if (k == CharClass::SoftHyphen || IsHyphen(c.code)) {
            if (const std::optional<size_t> next = BrokenWordGoesOn(part, c.end)) {
                at = *next;
                continue;
            }
            if (k == CharClass::SoftHyphen) {
                at = c.end;
                continue;
            }
        }
        if (space) line += ' ';
        space = false;
        text_encoding::AppendUtf8(line, c.code);
        at = c.end;
        // A name ("M-" then "104") or number ("1.517," then "75") the line
        // end broke goes on without a space.
        if (k == CharClass::Dash || ((c.code == '.' || c.code == ',') && line.size() >= 2 &&
                                     ascii::IsDigit(line[line.size() - 2]))) {
            const Gap gap = SkipSpaces(part, at);
            const CharClass next = ClassAt(part, gap.end);
            const bool goesOn = next == CharClass::Digit || (k == CharClass::Dash && next == CharClass::Letter);
            if (gap.lineBreaks == 1 && goesOn) at = gap.end;
        }
    }
    return line;
}

std::optional<WrittenName> NameAt(std::string_view text, size_t begin) {
    constexpr size_t kLongestName = 40;
    const CharClass first = ClassAt(text, begin);
    if (first != CharClass::Letter && first != CharClass::Digit) return std::nullopt;
    WrittenName written{"", begin};
    size_t kept = 0;  // the name's length up to its last character that is neither a full stop nor a dash
    bool digit = false, letter = false, lower = false;
    for (size_t at = begin; at < text.size();) {
        const Char c = Decode(text, at);
        const CharClass k = Classify(c.code);
        at = c.end;
        if (k == CharClass::Dash) {
            // A line break after a dash inside the name ("M-" then "104") is skipped.
            const Gap gap = SkipSpaces(text, c.end);
            const CharClass next = ClassAt(text, gap.end);
            if (gap.lineBreaks == 1 && (next == CharClass::Letter || next == CharClass::Digit)) at = gap.end;
        } else if (EndsName(c, k)) {
            break;
        }
        text_encoding::AppendUtf8(written.name, c.code);
        if (written.name.size() > kLongestName) return std::nullopt;
        if (k == CharClass::Dash || c.code == '.') continue;
        kept = written.name.size();
        written.end = c.end;
        digit = digit || k == CharClass::Digit;
        const Letter l = LetterOf(c.code);
        letter = letter || l.folded != nullptr;
        lower = lower || (l.folded != nullptr && !l.capital);
    }
    written.name.resize(kept);
    if (!digit && (!letter || lower)) return std::nullopt;
    return written;
}

}  // namespace memorial
