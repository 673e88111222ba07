#pragma once

#include <QLocale>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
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

// The settings in a folder of this run's own: the suites run side by side,
// and one clearing its settings must not clear another's. (On Windows the
// settings are in the registry, where the suites run one after another.)
inline void UseSettingsOfThisRun() {
    static QTemporaryDir folder;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, folder.path());
}

}  // namespace testing_support

// QTEST_MAIN with that guard run once the application exists, the standard
// folders (the recovery copies) those of Qt's test mode and the settings this
// run's own, away from the user's.
#define QUORVEL_WINDOW_TEST_MAIN(TestObject)                                    \
    QTEST_MAIN_WRAPPER(TestObject, QTEST_MAIN_SETUP();                          \
                       if (!testing_support::WindowLocaleInForceWhenRequired()) \
                           return 1;                                            \
                       QStandardPaths::setTestModeEnabled(true);                \
                       testing_support::UseSettingsOfThisRun();)
