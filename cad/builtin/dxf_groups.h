#pragma once

#include <cstdint>
#include <fstream>
#include <string>
#include <string_view>

// The groups of a DXF file, text or binary: a code and a value each. Lines
// may be of any length and end in LF, CR LF or CR alone; the file is read in
// blocks, never whole, and no count in it sizes anything.
namespace cad::builtin::dxf {

struct Group {
    int code = 0;
    std::string_view text;  // the value as written; a binary file's strings too
    bool binaryNumber = false;  // a binary file's number, held in `number` and `integer`
    double number = 0;
    std::int64_t integer = 0;
};

class GroupReader {
public:
    // Reads the file at path (the caller has opened it), or text in memory
    // that must outlive the reader.
    explicit GroupReader(std::ifstream& file);
    explicit GroupReader(std::string_view content);

    // The next group; false at the end of the input. A malformed group is a
    // DxfError saying what and where.
    bool Next(Group& group);

    // A group's value as a number; a DxfError saying where when it is none.
    double Real(const Group& group) const;
    std::int64_t Integer(const Group& group) const;

private:
    // Where the last group read starts: "na linha N" or "no byte N".
    std::string Where() const;
    // Another block of the file into the window; false at its end.
    bool More();
    // At least n bytes from pos_ in the window, unless the input ends first.
    bool Ensure(size_t n);
    // How many bytes from pos_ come before the first line end (or the
    // first NUL, for a binary file's strings), or before the end of the input.
    template <bool kNul>
    size_t Find();
    // The next line's text without its end; false at the end of the input.
    bool Line(std::string_view& line);
    bool NextText(Group& group);
    bool NextBinary(Group& group);
    [[noreturn]] void Fail(const std::string& what) const;

    std::ifstream* file_ = nullptr;
    std::string buffer_;       // the window over a file
    std::string_view window_;  // buffer_, or the whole content in memory
    size_t pos_ = 0;
    std::uint64_t consumed_ = 0;  // bytes of the input before the window
    std::uint64_t line_ = 0;      // lines read
    std::uint64_t groupStart_ = 0;  // line (text) or byte offset (binary) of the last group
    bool binary_ = false;
    bool twoByteCodes_ = false;
};

// The text without the blanks and tabs around it, as values are compared.
inline std::string_view Trimmed(std::string_view text) {
    size_t first = 0, last = text.size();
    while (first < last && (text[first] == ' ' || text[first] == '\t')) ++first;
    while (last > first && (text[last - 1] == ' ' || text[last - 1] == '\t')) --last;
    return text.substr(first, last - first);
}

}  // namespace cad::builtin::dxf
