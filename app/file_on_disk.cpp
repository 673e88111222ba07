#include "app/file_on_disk.h"

#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>

namespace {

QByteArray HashOf(QByteArrayView content) { return QCryptographicHash::hash(content, QCryptographicHash::Sha256); }

}  // namespace

FileOnDisk FileOnDisk::OfContent(QByteArrayView content, const QString& path) {
    return {content.size(), HashOf(content), QFileInfo(path).lastModified()};
}

std::optional<QDateTime> ChangedOnDisk(const QString& path, const FileOnDisk& known) {
    if (!known.Known()) return std::nullopt;
    const QFileInfo info(path);
    if (!info.isFile()) return std::nullopt;
    if (info.size() != known.size) return info.lastModified();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file)) return std::nullopt;
    if (hash.result() == known.hash) return std::nullopt;
    return info.lastModified();
}
