#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QString>

#include <optional>

// What a table file held when this program last read or wrote it, to tell
// before saving over it whether another program (or another window of this
// one) changed it since.
struct FileOnDisk {
    qint64 size = -1;     // -1: nothing known (no file, or a copy that did not say)
    QByteArray hash;      // SHA-256 of the content
    QDateTime modified;   // the file's time then, to tell the user

    bool Known() const { return size >= 0; }
    static FileOnDisk OfContent(QByteArrayView content, const QString& path);
};

// When the file at `path` holds other content than `known`: its modification
// time. A file of another size has changed; one of the same size is compared
// by its content's hash, so a save within the file system's time resolution
// is seen and a file touched without a change is not. None when it holds the
// same, when nothing is known, or when it is gone or cannot be read (a save
// then makes it anew or says why).
std::optional<QDateTime> ChangedOnDisk(const QString& path, const FileOnDisk& known);
