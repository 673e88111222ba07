#pragma once

#include <optional>
#include <string_view>

#include "geometry/extended.h"
#include "memorial/reasons.h"

// The numbers of a memorial, as Brazilian texts write them.
namespace memorial {

// The value of a number's digits and separators (a Number token's key), as
// geometry::ReadBrazilianNumber reads them; none beyond 12 whole digits, more
// than any distance or coordinate.
std::optional<geometry::Extended> ReadDecimal(std::string_view digits);

// How a text writes its decimals, judged from the numbers whose marks say it
// alone ("110,54", "583412.215"): a decimal comma, a decimal point, or either
// or none.
enum class DecimalMark { Unknown, Comma, Point };

// Whether the number's own marks say it has a decimal comma or point.
std::optional<DecimalMark> OwnDecimalMark(std::string_view digits);

// A measure read from the text, and why the user should look at it.
struct Measure {
    geometry::Extended value = 0;
    std::optional<Reason> verify;
};

// A measure's number as the text's convention reads it: "1.154" is a
// thousand and more in a text of decimal commas, and to be verified in
// another (read so, or as a decimal in a text of decimal points); a dot
// typed for the decimal comma after thousands ("1.334.87") is read as meant
// and to be verified. None when the number is none of these.
std::optional<Measure> ReadMeasure(std::string_view digits, DecimalMark textMark);

// The value of a Portuguese number word without accents ("duas" 2, "trinta"
// 30, "cento" 100, "mil" 1000); none for any other word.
std::optional<int> NumberWordValue(std::string_view word);

}  // namespace memorial
