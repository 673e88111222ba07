#pragma once

#include <QLocale>
#include <QStandardPaths>
#include <QTest>

#include <cstdio>

#include "tests/comma_locale.h"

namespace testing_support {

// The window suites' guard: the C locale as the library suites check it, and
// the locale Qt shows numbers in, both with the decimal comma when required.
inline bool WindowLocaleInForceWhenRequired() {
    if (!CommaLocaleInForceWhenRequired()) return false;
    if (std::getenv("QUORVEL_REQUIRE_COMMA_LOCALE") == nullptr) return true;
    if (QLocale::system().decimalPoint() == QStringLiteral(",")) return true;
    std::fprintf(stderr, "Qt's system locale does not write the decimal comma\n");
    return false;
}

}  // namespace testing_support

// QTEST_MAIN with that guard run once the application exists, and the
// standard folders (the recovery copies, the settings) those of Qt's test
// mode, away from the user's own.
#define QUORVEL_WINDOW_TEST_MAIN(TestObject)                                    \
    QTEST_MAIN_WRAPPER(TestObject, QTEST_MAIN_SETUP();                          \
                       if (!testing_support::WindowLocaleInForceWhenRequired()) \
                           return 1;                                            \
                       QStandardPaths::setTestModeEnabled(true);)
