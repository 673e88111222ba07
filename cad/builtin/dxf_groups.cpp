/*
 * Splits a DXF file, text or binary, into groups of a code and a value, and turns values into
 * numbers on request. GroupReader works on a window of bytes, either the content it is given or a
 * buffer that More refills from the file block by block. Next reads one group in the format
 * detected at construction, and the group's text points into the window, so it holds only until
 * the next read. Real and Integer parse that text, or hand back the number a binary group already
 * carries. Input that cannot be read ends in Fail, which throws DxfError naming the line or byte
 * where the group began.
 */
#include "cad/builtin/dxf_groups.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>

#include "cad/builtin/dxf.h"
#include "text/ascii.h"

namespace cad::builtin::dxf {

namespace {

// The length is given because the sentinel ends in a NUL, which a plain literal would lose.
constexpr std::string_view kBinarySentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);
constexpr size_t kBlock = 1 << 20;

// Text shown in a message: short, one line.
std::string Shown(std::string_view text) {
    std::string shown;
    // Compared as unsigned, since bytes from 0x80 up could be negative as char and would turn into
    // '?' as well.
    for (char c : text.substr(0, 40)) shown += static_cast<unsigned char>(c) < 0x20 ? '?' : c;
    return text.size() > 40 ? shown + "..." : shown;
}

// How a binary file stores the value of each group code.
enum class BinaryValue { Text, Chunk, Int16, Int32, Int64, Double, Byte };

// Binary groups have no separators, so the code alone tells how many bytes to take; one wrong
// range would put the reader out of step for the rest of the file. Codes not listed hold text
// ended by a NUL.
BinaryValue BinaryValueOf(int code) {
    auto in = [code](int from, int to) { return code >= from && code <= to; };
    if (in(310, 319) || code == 1004) return BinaryValue::Chunk;
    if (in(60, 79) || in(170, 179) || in(270, 289) || in(370, 389) || in(400, 409) || in(1060, 1070)) {
        return BinaryValue::Int16;
    }
    if (in(90, 99) || in(420, 429) || in(440, 459) || code == 1071) return BinaryValue::Int32;
    if (in(160, 169)) return BinaryValue::Int64;
    if (in(10, 59) || in(110, 149) || in(210, 239) || in(460, 469) || in(1010, 1059)) return BinaryValue::Double;
    if (in(290, 299)) return BinaryValue::Byte;
    return BinaryValue::Text;
}

// Builds the value from the highest byte down, whatever the byte order or alignment of the
// machine. It shifts an unsigned value, and the last cast brings the sign back: bytes FE FF make
// 0xFFFE, which is -2 as an int16.
template <typename T>
T LittleEndian(const char* bytes) {
    std::make_unsigned_t<T> value = 0;
    for (size_t i = sizeof(T); i-- > 0;) value = static_cast<decltype(value)>((value << 8) | static_cast<unsigned char>(bytes[i]));
    return static_cast<T>(value);
}

double DoubleAt(const char* bytes) {
    const std::uint64_t bits = LittleEndian<std::uint64_t>(bytes);
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

// from_chars takes no leading '+', so it is removed first. The whole text must be used up: "12a",
// an empty text and a value out of range give nothing.
std::optional<double> FromChars(std::string_view text) {
    if (!text.empty() && text[0] == '+') text.remove_prefix(1);
    double value = 0;
    const auto result = std::from_chars(text.data(), text.data() + text.size(), value);
    if (result.ec != std::errc() || result.ptr != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// A real as written; writers run under a comma-decimal locale put a comma
// for the point ("-6,25"), which reads as what they meant.
std::optional<double> ParseReal(std::string_view text) {
    text = Trimmed(text);
    if (const auto value = FromChars(text)) return value;
    const size_t comma = text.find(',');
    // Just one comma and no point may stand for a decimal comma: "1,5" is 1.5, while "1,234.5" and
    // "1,2,3" are refused. The length limit spares a copy of a long text that is no number.
    if (comma == std::string_view::npos || text.find_first_of(".,", comma + 1) != std::string_view::npos ||
        text.find('.') != std::string_view::npos || text.size() > 64) {
        return std::nullopt;
    }
    std::string pointed(text);
    pointed[comma] = '.';
    return FromChars(pointed);
}

// The first LF or CR from `at`, or `end`. Eight bytes a step: a byte equal
// to one of them turns to zero under the XOR, and the lowest zero byte of a
// word is found exactly by the borrow trick.
const char* LineEnd(const char* at, const char* end) {
    constexpr std::uint64_t kOnes = 0x0101010101010101, kHighs = 0x8080808080808080;
    while (end - at >= 8) {
        std::uint64_t word;
        std::memcpy(&word, at, sizeof word);
        const std::uint64_t lf = word ^ (kOnes * '\n'), cr = word ^ (kOnes * '\r');
        // Each matching byte gets its high bit set. With "AB" and then an LF, the lowest bit set
        // is 23, and 23 / 8 = 2 is the offset of the LF. A borrow can mark bytes above a true
        // match but none below it, so the lowest mark is right. Counting from the low end relies
        // on a little-endian machine.
        const std::uint64_t found = (((lf - kOnes) & ~lf) | ((cr - kOnes) & ~cr)) & kHighs;
        if (found != 0) return at + std::countr_zero(found) / 8;
        at += 8;
    }
    while (at < end && *at != '\n' && *at != '\r') ++at;
    return at;
}

// Where the line ending at `at` (an LF or CR) is followed by the next one;
// null when the window ends between a CR and what follows it.
const char* NextLine(const char* at, const char* end) {
    if (*at == '\n') return at + 1;
    // A CR at the very end may have its LF in the next block; null sends NextText to its slower
    // path, which loads more.
    if (at + 1 >= end) return nullptr;
    return at[1] == '\n' ? at + 2 : at + 1;
}

// A group code as written: up to five digits (codes run from 0 to 1071);
// -1 when it is none.
int GroupCode(std::string_view text) {
    // The length limit also keeps the value within an int, at most 99999.
    if (text.empty() || text.size() > 5) return -1;
    int value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return -1;
        value = value * 10 + (c - '0');
    }
    return value;
}

bool IsBinaryDxf(std::string_view start) { return start.substr(0, kBinarySentinel.size()) == kBinarySentinel; }

}  // namespace

// Loads enough to see the sentinel. The result of Ensure is not tested, because a file shorter
// than that does not match and is read as text. The stream must outlive the reader, which keeps a
// pointer to it.
GroupReader::GroupReader(std::ifstream& file) : file_(&file) {
    Ensure(kBinarySentinel.size() + 2);
    binary_ = IsBinaryDxf(window_.substr(pos_));
}

// The content is viewed in place and must outlive the reader and the groups it gives.
GroupReader::GroupReader(std::string_view content) : window_(content) { binary_ = IsBinaryDxf(content); }

// Drops the bytes already read and appends the next block. This moves the window, so pointers and
// views taken before the call are no longer valid, while offsets from pos_ still are. consumed_
// grows by what is dropped, which keeps consumed_ + pos_ the position in the file. False means
// that nothing was added.
bool GroupReader::More() {
    if (file_ == nullptr || !*file_) return false;
    buffer_.erase(0, pos_);
    consumed_ += pos_;
    pos_ = 0;
    const size_t have = buffer_.size();
    buffer_.resize(have + kBlock);
    file_->read(buffer_.data() + have, static_cast<std::streamsize>(kBlock));
    buffer_.resize(have + static_cast<size_t>(file_->gcount()));
    window_ = buffer_;
    return buffer_.size() > have;
}

// Makes n bytes from pos_ on available in one piece, or returns false when the input ends first.
// It may call More, so take pointers into the window after it, not before.
bool GroupReader::Ensure(size_t n) {
    while (window_.size() - pos_ < n) {
        if (!More()) return false;
    }
    return true;
}

// Gives the distance from pos_ to the next NUL, or to the next LF or CR when kNul is false. When
// the input ends first, it gives the number of bytes left, and the caller must tell the two cases
// apart.
template <bool kNul>
size_t GroupReader::Find() {
    auto scan = [](const char* at, const char* end) {
        if constexpr (kNul) {
            const void* nul = std::memchr(at, '\0', static_cast<size_t>(end - at));
            return nul != nullptr ? static_cast<const char*>(nul) : end;
        } else {
            return LineEnd(at, end);
        }
    };
    // Kept as an offset because More moves the bytes; after a refill the search goes on from here
    // and does not scan a long value again.
    size_t scanned = 0;
    for (;;) {
        const char* begin = window_.data() + pos_;
        const char* end = window_.data() + window_.size();
        const char* at = scan(begin + scanned, end);
        scanned = static_cast<size_t>(at - begin);
        if (at < end || !More()) return scanned;
    }
}

// Reads one line without its ending, which may be LF, CR or CR LF. A last line with no ending
// still counts; false means that nothing was left.
bool GroupReader::Line(std::string_view& line) {
    const size_t length = Find<false>();
    if (length == 0 && pos_ >= window_.size()) return false;
    size_t next = length;
    if (pos_ + length < window_.size()) {
        next = length + 1;
        // For "70" with CR LF, length is 2 and next becomes 4. Ensure brings in the byte after a
        // CR that ends the window; otherwise its LF would read as an empty line.
        if (window_[pos_ + length] == '\r' && Ensure(length + 2) && window_[pos_ + length + 1] == '\n') ++next;
    }
    // Taken after Ensure, which may have moved the window.
    line = std::string_view(window_.data() + pos_, length);
    pos_ += next;
    ++line_;
    return true;
}

bool GroupReader::Next(Group& group) { return binary_ ? NextBinary(group) : NextText(group); }

// Tries first to take a whole group from the window, without a call to Line. pos_ and line_ change
// only when that succeeds, so the slower path below starts from the same place.
bool GroupReader::NextText(Group& group) {
    // The usual group, its two lines whole in the window: a code of digits
    // (blanks before them) and its value.
    const char* begin = window_.data() + pos_;
    const char* end = window_.data() + window_.size();
    const char* at = begin;
    while (at < end && *at == ' ') ++at;
    const char* digits = at;
    int number = 0;
    while (at < end && ascii::IsDigit(*at) && at - digits < 5) number = number * 10 + (*at++ - '0');
    if (at > digits && at < end && (*at == '\n' || *at == '\r')) {
        const char* value = NextLine(at, end);
        const char* valueEnd = value != nullptr ? LineEnd(value, end) : end;
        const char* next = valueEnd < end ? NextLine(valueEnd, end) : nullptr;
        // For "  0" and "SECTION", both ended by CR LF, the code is 0, the text is "SECTION" and
        // pos_ moves on by 14.
        if (next != nullptr) {
            group.code = number;
            group.binaryNumber = false;
            group.text = std::string_view(value, static_cast<size_t>(valueEnd - value));
            // The line of the group's code, the first after those already read.
            groupStart_ = line_ + 1;
            line_ += 2;
            pos_ += static_cast<size_t>(next - begin);
            return true;
        }
    }
    std::string_view code;
    if (!Line(code)) return false;
    // Line has already counted the code's line, so nothing is added here.
    groupStart_ = line_;
    code = Trimmed(code);
    if (code.empty()) {  // blank lines at the very end are no group
        std::string_view rest;
        while (Line(rest)) {
            if (!Trimmed(rest).empty()) Fail("linha vazia no lugar de um código de grupo");
        }
        return false;
    }
    // Parsed before the value is read, since that read may load a block and move the bytes that
    // code points to.
    group.code = GroupCode(code);  // blanks after it, or the window ended inside the group
    if (group.code < 0) Fail("código de grupo inválido '" + Shown(code) + "'");
    group.binaryNumber = false;
    if (!Line(group.text)) Fail("o arquivo termina no meio de um grupo");
    return true;
}

// Reads the code, then as many bytes as BinaryValueOf says its value takes. binaryNumber stays
// true for numbers and is cleared for texts and chunks, which Real and Integer then parse as text.
bool GroupReader::NextBinary(Group& group) {
    // Steps over the sentinel, once, before the first group.
    if (pos_ == 0 && consumed_ == 0) pos_ = kBinarySentinel.size();
    if (!Ensure(1)) return false;
    groupStart_ = consumed_ + pos_;
    if (consumed_ + pos_ == kBinarySentinel.size()) {
        // The first group, 0 SECTION, shows the width of the codes: one byte
        // (255 before a two-byte code) up to R12, two bytes from R13.
        twoByteCodes_ = Ensure(2) && window_[pos_] == 0 && window_[pos_ + 1] == 0;
    }
    auto need = [this](size_t n) {
        if (!Ensure(n)) Fail("o arquivo termina no meio de um grupo");
    };
    if (twoByteCodes_) {
        need(2);
        group.code = LittleEndian<std::uint16_t>(window_.data() + pos_);
        pos_ += 2;
    } else {
        const auto first = static_cast<unsigned char>(window_[pos_++]);
        group.code = first;
        // Bytes FF E8 03 give the code 0x03E8, which is 1000.
        if (first == 255) {
            need(2);
            group.code = LittleEndian<std::uint16_t>(window_.data() + pos_);
            pos_ += 2;
        }
    }
    group.binaryNumber = true;
    group.text = {};
    // The pointer returned holds until the next call that may load a block.
    auto fixed = [&](size_t n) {
        need(n);
        const char* bytes = window_.data() + pos_;
        pos_ += n;
        return bytes;
    };
    switch (BinaryValueOf(group.code)) {
        case BinaryValue::Int16: group.integer = LittleEndian<std::int16_t>(fixed(2)); break;
        case BinaryValue::Int32: group.integer = LittleEndian<std::int32_t>(fixed(4)); break;
        case BinaryValue::Int64: group.integer = LittleEndian<std::int64_t>(fixed(8)); break;
        case BinaryValue::Byte: group.integer = static_cast<unsigned char>(*fixed(1)); break;
        case BinaryValue::Double: {
            group.number = DoubleAt(fixed(8));
            // Casting a real beyond the range of int64 is undefined, so such values, infinities
            // and NaN give 0; 9e18 lies just under the limit of about 9.22e18.
            group.integer = std::isfinite(group.number) && std::fabs(group.number) < 9e18
                                ? static_cast<std::int64_t>(group.number) : 0;
            return true;
        }
        case BinaryValue::Chunk: {
            // One byte gives the length, so a chunk has at most 255 bytes. It is read out before
            // the second call of fixed, which may move the window.
            const size_t length = static_cast<unsigned char>(*fixed(1));
            group.text = std::string_view(fixed(length), length);
            group.binaryNumber = false;
            return true;
        }
        case BinaryValue::Text: {
            const size_t length = Find<true>();
            // No NUL was found before the input ended.
            if (pos_ + length >= window_.size()) Fail("o arquivo termina no meio de um texto");
            const size_t end = pos_ + length;
            group.text = window_.substr(pos_, end - pos_);
            group.binaryNumber = false;
            pos_ = end + 1;
            return true;
        }
    }
    // Reached by the integer kinds alone, so that Real works on them too.
    group.number = static_cast<double>(group.integer);
    return true;
}

// The line of the group's code in a text file, or the offset of its first byte in a binary one.
std::string GroupReader::Where() const {
    return (binary_ ? "no byte " : "na linha ") + std::to_string(groupStart_);
}

// Always throws. A bad real gives, for example, "Arquivo DXF inválido: número inválido 'abc' na
// linha 12".
void GroupReader::Fail(const std::string& what) const { throw DxfError("Arquivo DXF inválido: " + what + " " + Where()); }

// Call it before the next group is read: the text points into the window, and an error names the
// group read last.
double GroupReader::Real(const Group& group) const {
    if (group.binaryNumber) return group.number;
    if (const auto value = ParseReal(group.text)) return *value;
    Fail("número inválido '" + Shown(group.text) + "'");
}

// Tries the text as a plain whole number first, all of it, after removing a '+' that from_chars
// would refuse. An empty text fails both attempts and ends in Fail.
std::int64_t GroupReader::Integer(const Group& group) const {
    if (group.binaryNumber) return group.integer;
    const std::string_view text = Trimmed(group.text);
    std::int64_t value = 0;
    const char* begin = text.data() + (!text.empty() && text[0] == '+' ? 1 : 0);
    const auto result = std::from_chars(begin, text.data() + text.size(), value);
    if (result.ec == std::errc() && result.ptr == text.data() + text.size() && begin != text.data() + text.size()) {
        return value;
    }
    // Some writers put a real where an integer belongs.
    if (const auto real = ParseReal(text); real && std::isfinite(*real) && std::fabs(*real) < 9e18) {
        // The fraction is dropped: "7.0" gives 7 and "2.9" gives 2.
        return static_cast<std::int64_t>(*real);
    }
    Fail("número inteiro inválido '" + Shown(group.text) + "'");
}

}  // namespace cad::builtin::dxf
