#pragma once

#include <QSettings>

// The user's settings of the program (recent files, tolerances, the
// memorial's header), the same store for every window.
inline QSettings ProgramSettings() { return QSettings(QStringLiteral("Quorvel"), QStringLiteral("Quorvel")); }
