#include "app/recovery_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUuid>

#include "cad/file_save.h"

namespace {

// A copy is a pair: "sessao-<id>.txt" holding the path of the table's file
// on its first line and the table's text after it, and "sessao-<id>.lock".
constexpr char kPrefix[] = "sessao-";

QString LockPathOf(const QString& copyPath) { return copyPath.chopped(4) + QStringLiteral(".lock"); }

}  // namespace

QString RecoveryCopy::Folder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Quorvel");
}

RecoveryCopy::RecoveryCopy() {
    writer_.setMaxThreadCount(1);  // the copies are written in the order they were made
    QDir().mkpath(Folder());
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    copyPath_ = Folder() + "/" + kPrefix + id + ".txt";
    lock_ = std::make_unique<QLockFile>(LockPathOf(copyPath_));
    lock_->setStaleLockTime(0);
    if (!lock_->tryLock(0)) lock_.reset();  // no lock, no copies: nothing is written then
}

RecoveryCopy::~RecoveryCopy() { writer_.waitForDone(); }

std::optional<RecoveryCopy::Left> RecoveryCopy::FindLeft() {
    // The locks of programs that ended with nothing to recover.
    for (const QFileInfo& lockFile : QDir(Folder()).entryInfoList({QString(kPrefix) + "*.lock"}, QDir::Files)) {
        const QString copyPath = lockFile.filePath().chopped(5) + QStringLiteral(".txt");
        if (QFile::exists(copyPath)) continue;
        QLockFile lock(lockFile.filePath());
        lock.setStaleLockTime(0);
        if (lock.tryLock(0)) lock.unlock();  // removes it
    }
    const QFileInfoList copies = QDir(Folder()).entryInfoList({QString(kPrefix) + "*.txt"}, QDir::Files, QDir::Time);
    for (const QFileInfo& copy : copies) {
        QLockFile lock(LockPathOf(copy.filePath()));
        lock.setStaleLockTime(0);
        if (!lock.tryLock(0)) continue;  // its program is still running
        lock.unlock();
        QFile file(copy.filePath());
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray content = file.readAll();
        const qsizetype lineEnd = content.indexOf('\n');
        if (lineEnd < 0) continue;
        return Left{content.mid(lineEnd + 1).toStdString(), QString::fromUtf8(content.left(lineEnd)), copy.filePath()};
    }
    return std::nullopt;
}

void RecoveryCopy::Forget(const Left& left) {
    QFile::remove(left.copyPath);
    QFile::remove(LockPathOf(left.copyPath));
}

void RecoveryCopy::Write(std::string tableText, const QString& filePath) {
    if (!lock_) return;
    std::string content = filePath.toStdString() + "\n" + std::move(tableText);
    writer_.start([path = copyPath_.toStdString(), content = std::move(content)] {
        try {
            cad::SaveFileContent(path, content);
        } catch (const std::exception&) {
            // A copy that cannot be written (a full disk) is no reason to stop the user.
        }
    });
}

void RecoveryCopy::Remove() {
    writer_.waitForDone();
    QFile::remove(copyPath_);
}
