#pragma once

#include <QLockFile>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>

// The files in `folder` of each program's entry named "<prefix><id>...": its
// lock "<prefix><id>.lock", its content "<prefix><id>.txt" and what an
// interrupted save of that left ("<prefix><id>.txt.~1a2b3c4d"), by id.
QMap<QString, QStringList> FilesByProgram(const QString& folder, const QString& prefix);

// Whether the program of the lock at `lockPath` still runs; when it does not,
// the lock is removed, and so are `files`, what the program left.
bool ProgramRuns(const QString& lockPath, const QStringList& files);

// The table files that the running programs have open, kept in a folder
// (the user's data folder) so that opening a file another program has open
// can be asked about. Each program has an entry of two files: "aberto-<id>.lock",
// a QLockFile held while the program runs, and "aberto-<id>.txt", the path of
// its table file. An entry counts only while its lock is held: the lock of a
// program that crashed or was killed names a process that is gone, so its
// entry counts for nothing, and the next look removes it.
class OpenFileRegistry {
public:
    explicit OpenFileRegistry(const QString& folder);
    ~OpenFileRegistry();  // removes the entry
    OpenFileRegistry(const OpenFileRegistry&) = delete;
    OpenFileRegistry& operator=(const OpenFileRegistry&) = delete;

    // This program's table file from now on; none for an empty path. Without
    // a lock (a folder that cannot be written) nothing is recorded.
    void SetFile(const QString& path);

    // Whether another running program has the file at `path` open.
    bool OpenElsewhere(const QString& path) const;

private:
    QString folder_;
    QString entryPath_;
    QString file_;  // as recorded
    std::unique_ptr<QLockFile> lock_;
};
