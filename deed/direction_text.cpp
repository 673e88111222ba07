#include "deed/direction_text.h"

#include <array>
#include <string>
#include <vector>

#include "geometry/number_text.h"
#include "text/ascii.h"
#include "geometry/sexagesimal.h"

namespace deed {

namespace {

constexpr int kSecondsDecimals = 2;

struct Letters {
    std::string_view text;
    DirectionKind kind;
    geometry::Quadrant quadrant;
    geometry::Side side;
};

constexpr std::array<Letters, 8> kLetters = {{
    {"NE", DirectionKind::Bearing, geometry::Quadrant::NorthEast, geometry::Side::Right},
    {"SE", DirectionKind::Bearing, geometry::Quadrant::SouthEast, geometry::Side::Right},
    {"SO", DirectionKind::Bearing, geometry::Quadrant::SouthWest, geometry::Side::Right},
    {"SW", DirectionKind::Bearing, geometry::Quadrant::SouthWest, geometry::Side::Right},
    {"NO", DirectionKind::Bearing, geometry::Quadrant::NorthWest, geometry::Side::Right},
    {"NW", DirectionKind::Bearing, geometry::Quadrant::NorthWest, geometry::Side::Right},
    {"D", DirectionKind::Deflection, geometry::Quadrant::NorthEast, geometry::Side::Right},
    {"E", DirectionKind::Deflection, geometry::Quadrant::NorthEast, geometry::Side::Left},
}};

using ascii::IsDigit;

// Letters of ASCII alone: the bytes of "°" and other marks are none, whatever
// the C library's locale says.
bool IsLetter(char c) { return ascii::Lower(c) >= 'a' && ascii::Lower(c) <= 'z'; }

// ddd°mm'ss" from the DMS text with the seconds' decimals ("45.310750"),
// the decimals without trailing zeros.
std::string AngleText(Extended degrees) {
    const std::string dms = geometry::DegreesToDms(degrees, geometry::Decimals(4 + kSecondsDecimals));
    const size_t point = dms.find('.');
    std::string seconds = dms.substr(point + 3, 2);
    std::string decimals = dms.substr(point + 5);
    while (!decimals.empty() && decimals.back() == '0') decimals.pop_back();
    if (!decimals.empty()) seconds += "," + decimals;
    return dms.substr(0, point) + "°" + dms.substr(point + 1, 2) + "'" + seconds + "\"";
}

// Takes the letters at the end of `text` off; the direction they make.
Direction TakeLetters(std::string_view& text) {
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    for (const Letters& letters : kLetters) {
        if (text.size() < letters.text.size()) continue;
        const std::string_view end = text.substr(text.size() - letters.text.size());
        bool same = true;
        for (size_t i = 0; i < end.size(); ++i)
            same = same && ascii::Upper(end[i]) == letters.text[i];
        if (!same) continue;
        text.remove_suffix(letters.text.size());
        return {.kind = letters.kind, .quadrant = letters.quadrant, .side = letters.side};
    }
    return {};
}

// The numbers of the text: runs of digits, a decimal comma or point joining
// two runs into one.
std::vector<std::string> Numbers(std::string_view text) {
    std::vector<std::string> numbers;
    for (size_t i = 0; i < text.size();) {
        if (!IsDigit(text[i])) {
            ++i;
            continue;
        }
        std::string number;
        while (i < text.size() && IsDigit(text[i])) number += text[i++];
        if (i + 1 < text.size() && (text[i] == ',' || text[i] == '.') && IsDigit(text[i + 1])) {
            number += '.';
            ++i;
            while (i < text.size() && IsDigit(text[i])) number += text[i++];
        }
        numbers.push_back(number);
    }
    return numbers;
}

}  // namespace

std::string DirectionText(const Direction& direction) {
    const std::string angle = AngleText(direction.degrees);
    switch (direction.kind) {
    case DirectionKind::Azimuth:
        return angle;
    case DirectionKind::Bearing:
        return angle + " " + std::string(geometry::QuadrantLetters(direction.quadrant));
    case DirectionKind::Deflection:
        return angle + " " + std::string(geometry::SideLetter(direction.side));
    }
    return angle;
}

std::optional<Direction> ParseDirectionText(std::string_view text) {
    Direction direction = TakeLetters(text);
    for (char c : text) {
        if (IsLetter(c)) return std::nullopt;  // letters left over
    }
    const std::vector<std::string> numbers = Numbers(text);
    if (numbers.empty() || numbers.size() > 3) return std::nullopt;
    Extended parts[3] = {0, 0, 0};
    for (size_t i = 0; i < numbers.size(); ++i) parts[i] = geometry::ParseNumber(numbers[i]);
    if (numbers[0].find('.') != std::string::npos && numbers.size() > 1) return std::nullopt;
    if (parts[1] >= 60 || parts[2] >= 60) return std::nullopt;
    direction.degrees = parts[0] + parts[1] / 60 + parts[2] / 3600;
    return direction;
}

}  // namespace deed
