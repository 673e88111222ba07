#pragma once

#include <QLockFile>
#include <QString>
#include <QThreadPool>

#include <memory>
#include <optional>
#include <string>

// A copy of the unsaved table in the user's data folder ("Quorvel" under the
// generic data location), written by a thread of its own after each change so
// that typing never waits for the disk, and removed once the table is saved
// or discarded. Each running program has its own copy, held by a lock file
// while it runs; a copy whose program ended without removing it (a crash, a
// killed process, a machine that went down) is offered at the next start.
class RecoveryCopy {
public:
    // A copy left by a program that did not end normally.
    struct Left {
        std::string tableText;  // the table's copy text, UTF-8
        QString filePath;       // the file the table came from or was saved to; empty for none
        QString copyPath;
    };

    RecoveryCopy();
    RecoveryCopy(const RecoveryCopy&) = delete;
    RecoveryCopy& operator=(const RecoveryCopy&) = delete;
    // Waits for the copy being written; the copy stays until Remove.
    ~RecoveryCopy();

    // The newest copy no running program holds; none when there is none.
    static std::optional<Left> FindLeft();
    // Removes a copy left behind, once it was restored or refused.
    static void Forget(const Left& left);

    // Queues the table's text to be written as this program's copy.
    void Write(std::string tableText, const QString& filePath);
    // Removes this program's copy (after a save, or when the user discards).
    void Remove();

private:
    static QString Folder();
    QString copyPath_;
    std::unique_ptr<QLockFile> lock_;
    QThreadPool writer_;
};
