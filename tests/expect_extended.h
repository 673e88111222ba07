#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "geometry/extended.h"
#include "geometry/number_text.h"

namespace testing_extended {

// EXPECT_NEAR would compare in double; this compares extended values as they are.
inline ::testing::AssertionResult Near(geometry::Extended actual, geometry::Extended expected,
                                       geometry::Extended tolerance) {
    if (std::fabs(actual - expected) <= tolerance) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << geometry::FormatFixed(actual, 18, 18) << " is not within "
                                         << geometry::FormatGeneral(tolerance) << " of "
                                         << geometry::FormatFixed(expected, 18, 18);
}

}  // namespace testing_extended
