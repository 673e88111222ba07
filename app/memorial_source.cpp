#include "app/memorial_source.h"

#include <QFile>

#include "memorial/memorial_file.h"

namespace memorial_source {

QString FileFilter() {
    return ReadsPdf() ? QStringLiteral("Memoriais (*.txt *.rtf *.odt *.pdf);;Todos os arquivos (*)")
                      : QStringLiteral("Memoriais (*.txt *.rtf *.odt);;Todos os arquivos (*)");
}

bool ReadsPdf() { return memorial::ReadsPdf(); }

std::optional<std::string> Read(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // One byte past the largest memorial is enough for the decoding to refuse
    // a bigger file, without reading all of it.
    const QByteArray bytes = file.read(static_cast<qint64>(memorial::kLargestMemorialFile) + 1);
    std::string reason;
    std::optional<std::string> text = memorial::MemorialFileText(
        std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), path.toStdString(), &reason);
    if (!text) *error = QString::fromStdString(reason);
    return text;
}

}  // namespace memorial_source
