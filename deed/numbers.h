#pragma once

#include <optional>
#include <string_view>

#include "geometry/extended.h"

// The numbers of a memorial, as Brazilian texts write them.
namespace deed {

// The value of a number's digits and separators (a Number token's key):
// "1.517,75" and "7.749.936,42" with thousands dots and a decimal comma,
// "110,54", "110.54" with a decimal point, "512,541.226" the English way,
// "1.517" a thousand (a single dot before three digits groups thousands, as
// in Brazil, unless the number starts with 0). None when the groups are not
// those of a number ("1.51,75") or it has more than 12 whole digits, more than
// any distance or coordinate.
std::optional<geometry::Extended> ReadDecimal(std::string_view digits);

// The value of a Portuguese number word without accents ("duas" 2, "trinta"
// 30, "cento" 100, "mil" 1000); none for any other word.
std::optional<int> NumberWordValue(std::string_view word);

}  // namespace deed
