#include "app/recovery_copy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QUuid>

#include <string_view>

#include "app/open_files.h"
#include "app/program_settings.h"
#include "cad/file_save.h"

namespace {

// A copy is a pair: "sessao-<id>.txt" and "sessao-<id>.lock". The copy's
// first line holds the path of the table's file and, after a NUL each, that
// file's size and content hash as last read or written; the table's text
// follows.
constexpr char kPrefix[] = "sessao-";

QString LockPathOf(const QString& copyPath) { return copyPath.chopped(4) + QStringLiteral(".lock"); }

QString CopyPathOf(const QString& id) { return DataFolder() + "/" + kPrefix + id + ".txt"; }

QByteArray FirstLine(const QString& filePath, const FileOnDisk& fileOnDisk) {
    QByteArray line = filePath.toUtf8();
    if (fileOnDisk.Known()) line += '\0' + QByteArray::number(fileOnDisk.size) + '\0' + fileOnDisk.hash.toHex();
    return line + '\n';
}

// The file's path and what the copy knows of it, from the copy's first line.
void ReadFirstLine(const QByteArray& line, RecoveryCopy::Left& left) {
    const QList<QByteArray> fields = line.split('\0');
    left.filePath = QString::fromUtf8(fields[0]);
    if (fields.size() < 3) return;
    bool isNumber = false;
    const qint64 size = fields[1].toLongLong(&isNumber);
    if (!isNumber || size < 0) return;
    left.fileOnDisk.size = size;
    left.fileOnDisk.hash = QByteArray::fromHex(fields[2]);
}

// The reason of a failed save without the "Não foi possível salvar <path>: " before it.
QString ReasonOf(const cad::FileSaveError& error, const std::string& path) {
    const std::string_view message = error.what();
    const std::string before = "Não foi possível salvar " + path + ": ";
    return QString::fromStdString(std::string(message.starts_with(before) ? message.substr(before.size()) : message));
}

}  // namespace

QString AgeText(qint64 seconds) {
    const auto count = [](qint64 n, const char* one, const char* many) {
        return QStringLiteral("há %1 %2").arg(n).arg(QString::fromUtf8(n == 1 ? one : many));
    };
    if (seconds < 60) return QStringLiteral("há menos de um minuto");
    if (seconds < 3600) return count(seconds / 60, "minuto", "minutos");
    if (seconds < 86400) return count(seconds / 3600, "hora", "horas");
    return count(seconds / 86400, "dia", "dias");
}

RecoveryCopy::RecoveryCopy(std::function<void(const QString& problem)> tell) : tell_(std::move(tell)) {
    writer_.setMaxThreadCount(1);  // the copies are written in the order they were made
    copyPath_ = CopyPathOf(QUuid::createUuid().toString(QUuid::WithoutBraces));
    Lock();
}

RecoveryCopy::~RecoveryCopy() { writer_.waitForDone(); }

bool RecoveryCopy::Lock() {
    QDir().mkpath(DataFolder());
    lock_ = std::make_unique<ProgramLock>(LockPathOf(copyPath_));
    if (!lock_->Held()) lock_.reset();  // no lock, no copies
    return lock_ != nullptr;
}

std::optional<RecoveryCopy::Left> RecoveryCopy::FindLeft() {
    // What the programs that ended left beside their copies.
    const QMap<QString, QStringList> programs = FilesByProgram(DataFolder(), kPrefix);
    for (auto program = programs.begin(); program != programs.end(); ++program) {
        const QString copyPath = CopyPathOf(program.key());
        QStringList leftovers;
        for (const QString& file : program.value()) {
            if (QFileInfo(file) != QFileInfo(copyPath)) leftovers << file;
        }
        ProgramRuns(LockPathOf(copyPath), leftovers);
    }

    const QFileInfoList copies =
        QDir(DataFolder()).entryInfoList({QString(kPrefix) + "*.txt"}, QDir::Files, QDir::Time);
    for (const QFileInfo& copy : copies) {
        auto lock = std::make_shared<ProgramLock>(LockPathOf(copy.filePath()));
        if (lock->HeldByAnother()) continue;  // its program is still running, or another one offers it
        QFile file(copy.filePath());
        if (!file.open(QIODevice::ReadOnly)) continue;
        const QByteArray content = file.readAll();
        const qsizetype lineEnd = content.indexOf('\n');
        if (lineEnd < 0) continue;
        Left left;
        ReadFirstLine(content.left(lineEnd), left);
        left.tableText = content.mid(lineEnd + 1).toStdString();
        left.written = copy.lastModified();
        left.copyPath = copy.filePath();
        left.lock = std::move(lock);
        return left;
    }
    return std::nullopt;
}

void RecoveryCopy::Forget(Left& left) {
    QFile::remove(left.copyPath);
    left.lock.reset();  // removes the lock file
}

void RecoveryCopy::Adopt(Left left) {
    writer_.waitForDone();
    if (lock_ || Lock()) {
        // The restored copy becomes this program's in one step: it is on disk
        // all along, under the lock of one program or the other.
        QFile::remove(copyPath_);
        if (QFile::rename(left.copyPath, copyPath_)) return;  // its lock goes with `left`
    }
    if (adopted_) Forget(*adopted_);
    adopted_ = std::move(left);
}

void RecoveryCopy::Write(std::string tableText, const QString& filePath, const FileOnDisk& fileOnDisk) {
    if (!lock_ && !Lock()) {
        Written(generation_, QStringLiteral("a pasta %1 não pode ser usada").arg(QDir::toNativeSeparators(DataFolder())));
        return;
    }
    const QByteArray firstLine = FirstLine(filePath, fileOnDisk);
    std::string content(firstLine.constData(), static_cast<size_t>(firstLine.size()));
    content += tableText;
    writer_.start([this, generation = generation_, path = copyPath_.toStdString(), content = std::move(content)] {
        QString problem;
        try {
            cad::SaveFileContent(path, content);
        } catch (const cad::FileSaveError& error) {
            problem = ReasonOf(error, path);
        } catch (const std::exception&) {
            problem = QStringLiteral("memória insuficiente");
        }
        QMetaObject::invokeMethod(&receiver_, [this, generation, problem] { Written(generation, problem); },
                                  Qt::QueuedConnection);
    });
}

void RecoveryCopy::Written(int generation, const QString& problem) {
    if (generation != generation_) return;  // a copy no longer needed
    if (problem.isEmpty() && adopted_) {
        Forget(*adopted_);  // this program's own copy replaces it now
        adopted_.reset();
    }
    if (problem.isEmpty() == !failing_) return;  // said already
    failing_ = !problem.isEmpty();
    if (tell_) tell_(problem);
}

void RecoveryCopy::Remove() {
    writer_.waitForDone();
    ++generation_;
    QFile::remove(copyPath_);
    if (adopted_) {
        Forget(*adopted_);
        adopted_.reset();
    }
    if (failing_) {
        failing_ = false;
        if (tell_) tell_(QString());
    }
}
