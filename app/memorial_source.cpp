#include "app/memorial_source.h"

#include "files/file_read.h"
#include "memorial/memorial_file.h"

namespace memorial_source {

QString FileFilter() {
    return ReadsPdf() ? QStringLiteral("Memoriais (*.txt *.rtf *.odt *.pdf);;Todos os arquivos (*)")
                      : QStringLiteral("Memoriais (*.txt *.rtf *.odt);;Todos os arquivos (*)");
}

bool ReadsPdf() { return memorial::ReadsPdf(); }

std::optional<std::string> Read(const QString& path, QString* error) {
    std::string reason;
    const std::optional<std::string> bytes =
        files::ReadFileBytes(path.toStdString(), memorial::kLargestMemorialFile, &reason);
    if (!bytes) {
        *error = QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(path, QString::fromStdString(reason));
        return std::nullopt;
    }
    std::optional<std::string> text = memorial::MemorialFileText(*bytes, path.toStdString(), &reason);
    if (!text) *error = QString::fromStdString(reason);
    return text;
}

}  // namespace memorial_source
