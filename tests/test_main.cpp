/*
 * Runs the GoogleTest suite, or exits with 1 if the locale check fails.
 */
#include <gtest/gtest.h>

#include "tests/comma_locale.h"

int main(int argc, char** argv) {
    if (!testing_support::CommaLocaleInForceWhenRequired()) return 1;
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
