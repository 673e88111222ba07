#pragma once

#include <optional>
#include <string_view>

#include "geometry/extended.h"

// The numbers of a memorial, as Brazilian texts write them.
namespace memorial {

// The value of a number's digits and separators (a Number token's key), as
// geometry::ReadBrazilianNumber reads them; none beyond 12 whole digits, more
// than any distance or coordinate.
std::optional<geometry::Extended> ReadDecimal(std::string_view digits);

// The value of a Portuguese number word without accents ("duas" 2, "trinta"
// 30, "cento" 100, "mil" 1000); none for any other word.
std::optional<int> NumberWordValue(std::string_view word);

}  // namespace memorial
