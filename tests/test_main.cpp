#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Takes the locale from the environment, as the program does at start-up.
// With QUORVEL_REQUIRE_COMMA_LOCALE set, refuses to run unless that locale
// really is in force and writes "," as its decimal mark, so that a missing
// locale cannot let the run pass silently.
int main(int argc, char** argv) {
    const char* locale = std::setlocale(LC_ALL, "");
    if (std::getenv("QUORVEL_REQUIRE_COMMA_LOCALE") != nullptr) {
        if (locale == nullptr || std::strcmp(std::localeconv()->decimal_point, ",") != 0) {
            std::fprintf(stderr, "the comma-decimal locale requested by LC_ALL is not installed\n");
            return 1;
        }
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
