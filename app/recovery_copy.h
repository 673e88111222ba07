#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QThreadPool>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "app/file_on_disk.h"
#include "app/program_lock.h"

// How long ago, for the user: "há menos de um minuto", "há 5 minutos",
// "há 1 hora", "há 3 dias".
QString AgeText(qint64 seconds);

// A copy of the unsaved table in the user's data folder (DataFolder()),
// written by a thread of its own after each change so that typing never waits
// for the disk, and removed once the table is saved or discarded. Each running
// program has its own copy, beside a lock file it holds while it runs
// (ProgramLock); a copy whose program ended without removing it (a crash, a
// killed process, a machine that went down) is offered at the next start.
class RecoveryCopy {
public:
    // A copy left by a program that did not end normally, held (by its lock)
    // while this program offers it, so that no other program offers it too.
    struct Left {
        std::string tableText;  // the table's copy text, UTF-8
        QString filePath;       // the file the table came from or was saved to; empty for none
        FileOnDisk fileOnDisk;  // that file as the program last read or wrote it
        QDateTime written;      // when the copy was written
        QString copyPath;
        std::shared_ptr<ProgramLock> lock;  // not held where the folder cannot be written
    };

    // `tell` hears on this thread, once, why a copy could not be written
    // ("disco cheio"), and an empty text once a copy is written again or is
    // no longer needed.
    explicit RecoveryCopy(std::function<void(const QString& problem)> tell = {});
    RecoveryCopy(const RecoveryCopy&) = delete;
    RecoveryCopy& operator=(const RecoveryCopy&) = delete;
    // Waits for the copy being written; the copy stays until Remove.
    ~RecoveryCopy();

    // The newest copy no running program holds; none when there is none.
    // Removes first what programs that ended left beside their copies: their
    // locks, and the temporary files of a copy they were writing.
    static std::optional<Left> FindLeft();
    // Removes a copy left behind, once the user refused it.
    static void Forget(Left& left);

    // Makes a restored copy this program's own, so that a copy of the table is
    // on disk all along: it becomes this program's copy, or where that cannot
    // be, it stays until this program's copy is written or Remove.
    void Adopt(Left left);
    // Queues the table's text to be written as this program's copy.
    void Write(std::string tableText, const QString& filePath, const FileOnDisk& fileOnDisk);
    // Removes this program's copy (after a save, or when the user discards).
    void Remove();

private:
    bool Lock();
    void Written(int generation, const QString& problem);

    QString copyPath_;
    std::unique_ptr<ProgramLock> lock_;
    std::function<void(const QString&)> tell_;
    std::optional<Left> adopted_;
    bool failing_ = false;
    int generation_ = 0;        // counts Remove calls: what a write before one tells is old
    QObject receiver_;          // the writes' results come to this thread through it
    QThreadPool writer_;
};
