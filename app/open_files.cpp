#include "app/open_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUuid>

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

bool ProgramRuns(const QString& lockPath, const QStringList& leftovers) {
    const ProgramLock lock(lockPath);  // taken, it is removed when it goes
    if (!lock.Held()) return lock.HeldByAnother();
    for (const QString& file : leftovers) {
        if (QFileInfo(file) != QFileInfo(lockPath)) QFile::remove(file);
    }
    return false;
}

OpenFileRegistry::OpenFileRegistry(const QString& folder)
    : folder_(folder), id_(QUuid::createUuid().toString(QUuid::WithoutBraces)) {
    QDir().mkpath(folder_);
    entry_ = std::make_unique<ProgramLock>(folder_ + "/" + kPrefix + id_ + ".txt");
    if (!entry_->Held()) entry_.reset();
}

void OpenFileRegistry::SetFile(const QString& path) {
    if (!entry_) return;
    const QString key = path.isEmpty() ? QString() : FileKey(path);
    if (key != file_ && entry_->Write(key.toUtf8())) file_ = key;
}

bool OpenFileRegistry::OpenElsewhere(const QString& path) const {
    const QString key = FileKey(path);
    bool open = false;
    const QMap<QString, QStringList> programs = FilesByProgram(folder_, kPrefix);
    for (auto program = programs.begin(); program != programs.end(); ++program) {
        if (program.key() == id_) continue;
        const QString entry = folder_ + "/" + kPrefix + program.key() + ".txt";
        if (!ProgramRuns(entry, program.value())) continue;
        QFile file(entry);
        if (file.open(QIODevice::ReadOnly) && QString::fromUtf8(file.readAll()) == key) open = true;
    }
    return open;
}
