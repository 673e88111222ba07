#pragma once

#include <QSettings>
#include <QStandardPaths>
#include <QString>

// The user's settings of the program (recent files, tolerances, the
// memorial's header), the same store for every window.
inline QSettings ProgramSettings() { return QSettings(QStringLiteral("Quorvel"), QStringLiteral("Quorvel")); }

// The program's folder among the user's data: the recovery copies and the
// record of the files the running programs have open.
inline QString DataFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quorvel");
}
