#pragma once

#include <string>
#include <string_view>

namespace geometry {

// The text without leading and trailing characters of code 32 or below
// (blanks and control characters), as table cells are read.
std::string_view TrimBlanks(std::string_view text);

// Shapes a value into a table cell of `width` characters.
//   alignment 0: no filling, only cut to the width
//             1: left-aligned, filled with spaces on the right
//             2: no filling; a field that ends up as "********" becomes "0.0000  "
//             3: right-aligned; a field that ends up as "********" becomes a
//                zero with the field's decimals
//   decimals  0: a text field, shaped as it is;
//            >0: a number field, written in fixed point with that many decimals
//                (a text that is no number counts as 0).
// An empty value becomes a run of spaces (text) or of "*" (number); a lone "-"
// in a number field becomes "*". Widths count characters (UTF-8 code points).
// Never throws.
std::string FormatField(std::string_view text, int width, int alignment, int decimals);

}  // namespace geometry
