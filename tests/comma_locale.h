#pragma once

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace testing_support {

// Takes the C locale from the environment, as the program's start-up does.
// With QUORVEL_REQUIRE_COMMA_LOCALE set, false (with a line on stderr) unless
// that locale really is in force and writes "," as its decimal mark, so that
// a missing locale cannot let a run pass silently.
inline bool CommaLocaleInForceWhenRequired() {
    const char* locale = std::setlocale(LC_ALL, "");
    if (std::getenv("QUORVEL_REQUIRE_COMMA_LOCALE") == nullptr) return true;
    if (locale != nullptr && std::strcmp(std::localeconv()->decimal_point, ",") == 0) return true;
    std::fprintf(stderr, "the comma-decimal locale requested by LC_ALL is not installed\n");
    return false;
}

}  // namespace testing_support
