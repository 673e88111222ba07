#include "app/open_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

#include "cad/file_save.h"

namespace {

constexpr char kPrefix[] = "aberto-";

// The name two paths of one file share: links resolved, and on Windows
// letters of either case.
QString FileKey(const QString& path) {
    const QFileInfo info(path);
    QString key = info.canonicalFilePath();
    if (key.isEmpty()) key = info.absoluteFilePath();
#ifdef _WIN32
    key = key.toCaseFolded();
#endif
    return key;
}

QString LockPathOf(const QString& entryPath) { return entryPath.chopped(4) + QStringLiteral(".lock"); }

}  // namespace

QMap<QString, QStringList> FilesByProgram(const QString& folder, const QString& prefix) {
    QMap<QString, QStringList> files;
    for (const QFileInfo& file : QDir(folder).entryInfoList({prefix + "*"}, QDir::Files | QDir::Hidden)) {
        const QString name = file.fileName();
        const qsizetype dot = name.indexOf(QLatin1Char('.'), prefix.size());
        if (dot <= prefix.size()) continue;
        files[name.mid(prefix.size(), dot - prefix.size())] << file.filePath();
    }
    return files;
}

bool ProgramRuns(const QString& lockPath, const QStringList& files) {
    QLockFile lock(lockPath);
    lock.setStaleLockTime(0);  // stale only when its process is gone
    if (!lock.tryLock(0)) return lock.error() == QLockFile::LockFailedError;
    for (const QString& file : files) {
        if (QFileInfo(file) != QFileInfo(lockPath)) QFile::remove(file);
    }
    lock.unlock();  // removes it
    return false;
}

OpenFileRegistry::OpenFileRegistry(const QString& folder) : folder_(folder) {
    QDir().mkpath(folder_);
    entryPath_ = folder_ + "/" + kPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces) + ".txt";
    lock_ = std::make_unique<QLockFile>(LockPathOf(entryPath_));
    lock_->setStaleLockTime(0);  // stale only when its process is gone
    if (!lock_->tryLock(0)) lock_.reset();
}

OpenFileRegistry::~OpenFileRegistry() {
    if (lock_) QFile::remove(entryPath_);
}

void OpenFileRegistry::SetFile(const QString& path) {
    if (!lock_) return;
    const QString key = path.isEmpty() ? QString() : FileKey(path);
    if (key == file_) return;
    try {
        if (key.isEmpty()) {
            QFile::remove(entryPath_);
        } else {
            cad::SaveFileContent(entryPath_.toStdString(), key.toStdString());
        }
        file_ = key;
    } catch (const cad::FileSaveError&) {
        // Unrecorded, the file is only not asked about in another program.
    }
}

bool OpenFileRegistry::OpenElsewhere(const QString& path) const {
    const QString key = FileKey(path);
    const QString own = QFileInfo(entryPath_).fileName();
    bool open = false;
    const QMap<QString, QStringList> programs = FilesByProgram(folder_, kPrefix);
    for (auto program = programs.begin(); program != programs.end(); ++program) {
        const QString entry = folder_ + "/" + kPrefix + program.key() + ".txt";
        if (QFileInfo(entry).fileName() == own) continue;
        if (!ProgramRuns(LockPathOf(entry), program.value())) continue;
        QFile file(entry);
        if (file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()) == key) open = true;
    }
    return open;
}
