#include "memorial/direction_text.h"

#include <array>
#include <string>
#include <vector>

#include "geometry/brazilian.h"
#include "geometry/number_text.h"
#include "text/ascii.h"
#include "geometry/sexagesimal.h"

namespace memorial {

namespace {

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
    const std::string angle = geometry::AzimuthText(direction.degrees);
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
    if (numbers.size() == 1) {
        direction.degrees = geometry::DmsToDegrees(numbers[0]);  // the table's form, 45.3015 for 45°30'15"
    } else {
        Extended parts[3] = {0, 0, 0};
        for (size_t i = 0; i < numbers.size(); ++i) parts[i] = geometry::ParseNumber(numbers[i]);
        if (numbers[0].find('.') != std::string::npos || parts[1] >= 60 || parts[2] >= 60) return std::nullopt;
        direction.degrees = parts[0] + parts[1] / 60 + parts[2] / 3600;
    }
    const Extended largest = direction.kind == DirectionKind::Bearing ? 90 : 360;
    const bool inRange = direction.kind == DirectionKind::Bearing ? direction.degrees <= largest : direction.degrees < largest;
    if (!inRange) return std::nullopt;
    return direction;
}

}  // namespace memorial
