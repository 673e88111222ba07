#include "geometry/trigonometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/expect_extended.h"

namespace geometry {
namespace {

TEST(SinCos, AgreesWithTheLibraryOverTheAzimuths) {
    for (int tenth = -3600; tenth <= 7200; ++tenth) {
        const Extended radians = tenth / 10.0L * kPi / 180;
        const SineCosine result = SinCos(radians);
        EXPECT_TRUE(testing_extended::Near(result.sine, std::sin(radians), 1e-18L)) << tenth;
        EXPECT_TRUE(testing_extended::Near(result.cosine, std::cos(radians), 1e-18L)) << tenth;
    }
}

TEST(SinCos, ArgumentsBeyondTheInstructionGoToTheLibrary) {
    for (volatile Extended radians : {1e19L, -1e30L, 4611686018427387904.0L}) {  // not folded at compile time
        EXPECT_EQ(SinCos(radians).sine, std::sin(radians));
        EXPECT_EQ(SinCos(radians).cosine, std::cos(radians));
    }
    EXPECT_TRUE(std::isnan(SinCos(std::numeric_limits<Extended>::infinity()).sine));
    EXPECT_TRUE(std::isnan(SinCos(std::numeric_limits<Extended>::quiet_NaN()).cosine));
}

TEST(SinCos, KeepsTheX87StackBalanced) {
    // A slot left on the register stack would soon overflow it and turn later
    // extended arithmetic into NaNs.
    Extended fromInstruction = 0;
    Extended fromLibrary = 0;
    for (int i = 0; i < 20; ++i) {
        const SineCosine result = SinCos(i);
        fromInstruction += result.sine * result.cosine;
        fromLibrary += std::sin(2.0L * i) / 2;
    }
    EXPECT_TRUE(testing_extended::Near(fromInstruction, fromLibrary, 1e-17L));
}

}  // namespace
}  // namespace geometry
