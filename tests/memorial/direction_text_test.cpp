#include <gtest/gtest.h>

#include <optional>

#include "memorial/direction_text.h"

namespace memorial {
namespace {

using geometry::Quadrant;
using geometry::Side;

TEST(DirectionText, WritesAndReadsBack) {
    struct Case {
        Direction direction;
        const char* text;
    };
    const Case cases[] = {
        {{DirectionKind::Azimuth, 45 + 31 / 60.0L + 7 / 3600.0L}, "45°31'07\""},
        {{DirectionKind::Azimuth, 359 + 59 / 60.0L + 59.7L / 3600}, "0°00'00\""},  // whole seconds, with carry
        {{DirectionKind::Bearing, 45 + 30 / 60.0L + 15 / 3600.0L, Quadrant::SouthWest}, "45°30'15\" SO"},
        {{DirectionKind::Deflection, 12.5L, Quadrant::NorthEast, Side::Left}, "12°30'00\" E"},
        {{DirectionKind::Azimuth, 0}, "0°00'00\""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(DirectionText(c.direction), c.text);
        if (c.direction.degrees > 359) continue;  // shown as 0°
        const std::optional<Direction> read = ParseDirectionText(c.text);
        ASSERT_TRUE(read.has_value()) << c.text;
        EXPECT_EQ(read->kind, c.direction.kind) << c.text;
        EXPECT_NEAR(read->degrees, c.direction.degrees, 1e-12L) << c.text;
        if (c.direction.kind == DirectionKind::Bearing) {
            EXPECT_EQ(read->quadrant, c.direction.quadrant) << c.text;
        }
        if (c.direction.kind == DirectionKind::Deflection) {
            EXPECT_EQ(read->side, c.direction.side) << c.text;
        }
    }
}

TEST(ParseDirectionText, TypedForms) {
    struct Case {
        const char* text;
        std::optional<DirectionKind> kind;
        Extended degrees;
    };
    const Case cases[] = {
        {"45 30 15 ne", DirectionKind::Bearing, 45.504166666666667L},
        {"45°30'15\"NW", DirectionKind::Bearing, 45.504166666666667L},
        {"90", DirectionKind::Azimuth, 90},
        {"45.3015", DirectionKind::Azimuth, 45.504166666666667L},  // the table's form
        {"12,30 D", DirectionKind::Deflection, 12.5L},
        {"45°30'07,5\"", DirectionKind::Azimuth, 45 + 30 / 60.0L + 7.5L / 3600},
        {"12°30' d", DirectionKind::Deflection, 12.5L},
        {"45°75'00\"", std::nullopt, 0},  // minutes past 59
        {"45°30'60\"", std::nullopt, 0},
        {"", std::nullopt, 0},
        {"norte", std::nullopt, 0},
        {"1 2 3 4", std::nullopt, 0},
        {"12,5°30'", std::nullopt, 0},  // decimal degrees take no minutes
        {"95°00'00\" SE", std::nullopt, 0},  // a bearing over 90°
        {"90°00'00\" SE", DirectionKind::Bearing, 90},
        {"360°00'00\"", std::nullopt, 0},
        {"400", std::nullopt, 0},
        {"359°59'59\" E", DirectionKind::Deflection, 359 + 59 / 60.0L + 59 / 3600.0L},
    };
    for (const Case& c : cases) {
        const std::optional<Direction> read = ParseDirectionText(c.text);
        ASSERT_EQ(read.has_value(), c.kind.has_value()) << c.text;
        if (!read) continue;
        EXPECT_EQ(read->kind, *c.kind) << c.text;
        EXPECT_NEAR(read->degrees, c.degrees, 1e-12L) << c.text;
    }
}

}  // namespace
}  // namespace memorial
