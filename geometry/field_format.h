#pragma once

#include <string>
#include <string_view>

namespace geometry {

// The text without leading and trailing characters of code 32 or below
// (blanks and control characters), as table cells are read.
std::string_view TrimBlanks(std::string_view text);

// How FormatField fills a cell, and what it puts in place of a field that
// ends up as "********" (no value, or a four-decimal field cut to no number).
enum class Alignment {
    Unfilled,                 // no filling, only cut to the width
    Left,                     // left-aligned, filled with spaces on the right
    UnfilledZeroWhenInvalid,  // no filling; "********" becomes "0.0000  "
    RightZeroWhenInvalid,     // right-aligned; "********" becomes a zero with the field's decimals
};

// Shapes a value into a table cell of `width` characters, aligned as told.
//   decimals  0: a text field, shaped as it is;
//            >0: a number field, written in fixed point with that many decimals
//                (a text that is no number counts as 0).
// An empty value becomes a run of spaces (text) or of "*" (number); a lone "-"
// in a number field becomes "*". Widths count characters (UTF-8 code points).
// Never throws.
std::string FormatField(std::string_view text, int width, Alignment alignment, int decimals);

}  // namespace geometry
