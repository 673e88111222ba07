#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

#include "app/program_lock.h"

// The files in `folder` of each program's entry named "<prefix><id>...", by
// id: its own, and what an interrupted save of one left
// ("<prefix><id>.txt.~1a2b3c4d").
QMap<QString, QStringList> FilesByProgram(const QString& folder, const QString& prefix);

// Whether the program of the lock at `lockPath` still runs. When it does not,
// `leftovers` (what it left) are removed, and so is the lock.
bool ProgramRuns(const QString& lockPath, const QStringList& leftovers);

// The table files that the running programs have open, kept in a folder
// (the user's data folder) so that opening a file another program has open
// can be asked about. Each program's entry is "aberto-<id>.txt", which holds
// the path of its table file and which the program holds (ProgramLock) while
// it runs. An entry counts only while it is held: the system lets go of the
// entry of a program that crashed or was killed, so it counts for nothing,
// and the next look removes it.
class OpenFileRegistry {
public:
    explicit OpenFileRegistry(const QString& folder);

    // This program's table file from now on; none for an empty path. Without
    // an entry (a folder that cannot be written) nothing is recorded.
    void SetFile(const QString& path);

    // Whether another running program has the file at `path` open.
    bool OpenElsewhere(const QString& path) const;

private:
    QString folder_;
    QString id_;
    QString file_;  // as recorded
    std::unique_ptr<ProgramLock> entry_;
};
