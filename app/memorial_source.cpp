#include "app/memorial_source.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QXmlStreamReader>

// Qt reads ZIP files only through this private class, stable within the Qt
// version the program is built with (Debian's and the Windows build's alike).
#include <QtGui/private/qzipreader_p.h>

#include <algorithm>
#include <variant>

#include "text/rtf_reader.h"
#include "table/table_file.h"

#ifdef QUORVEL_HAVE_POPPLER
#include <poppler-document.h>
#include <poppler-page.h>

#include <memory>
#endif

namespace memorial_source {

namespace {

constexpr qsizetype kRtfLookahead = 64;  // room for a byte order mark and white space before "{\rtf"
constexpr qint64 kLargestFile = 64 * 1024 * 1024;  // a memorial is kilobytes; anything this big is not one

std::string Utf8(const QString& text) { return text.toStdString(); }

std::string RtfText(const QByteArray& bytes) {
    const rtf::Document document = rtf::Read(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
    std::string text;
    for (const rtf::Block& block : document.blocks) {
        if (const auto* paragraph = std::get_if<rtf::Paragraph>(&block)) {
            text += paragraph->Text() + "\n";
            continue;
        }
        for (const rtf::Row& row : std::get<rtf::Table>(block).rows) {
            for (const rtf::Cell& cell : row.cells) text += cell.Text() + "\t";
            text += "\n";
        }
    }
    return text;
}

// The paragraphs and headings of an ODT's content.xml, each on its line; the
// spaces, tabs and line breaks ODF writes as elements come back as characters.
std::optional<std::string> OdtText(const QString& path, QString* error) {
    QZipReader zip(path);
    const QString contentName = QStringLiteral("content.xml");
    const QList<QZipReader::FileInfo> entries = zip.fileInfoList();
    const bool small = std::any_of(entries.begin(), entries.end(), [&](const QZipReader::FileInfo& entry) {
        return entry.filePath == contentName && entry.size <= kLargestFile;
    });
    const QByteArray content = small ? zip.fileData(contentName) : QByteArray();
    if (!zip.isReadable() || content.isEmpty()) {
        *error = QStringLiteral("O arquivo %1 não é um documento ODT legível.").arg(path);
        return std::nullopt;
    }
    QXmlStreamReader xml(content);
    QString text;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isCharacters()) {
            text += xml.text();
        } else if (xml.isStartElement() && xml.namespaceUri() == QLatin1String("urn:oasis:names:tc:opendocument:xmlns:text:1.0")) {
            const QStringView name = xml.name();
            if (name == QLatin1String("s")) {
                const int count = xml.attributes().value(QLatin1String("text:c")).toInt();
                text += QString(qMax(count, 1), QLatin1Char(' '));
            } else if (name == QLatin1String("tab")) {
                text += QLatin1Char('\t');
            } else if (name == QLatin1String("line-break")) {
                text += QLatin1Char('\n');
            }
        } else if (xml.isEndElement() && (xml.name() == QLatin1String("p") || xml.name() == QLatin1String("h"))) {
            text += QLatin1Char('\n');
        }
    }
    if (xml.hasError()) {
        *error = QStringLiteral("O arquivo %1 não é um documento ODT legível.").arg(path);
        return std::nullopt;
    }
    return Utf8(text);
}

std::optional<std::string> PdfText(const QByteArray& bytes, const QString& path, QString* error) {
#ifdef QUORVEL_HAVE_POPPLER
    std::vector<char> data(bytes.begin(), bytes.end());
    const std::unique_ptr<poppler::document> document(poppler::document::load_from_data(&data));
    if (!document || document->is_locked()) {
        *error = QStringLiteral("O arquivo %1 não é um PDF legível (ou está protegido por senha).").arg(path);
        return std::nullopt;
    }
    std::string text;
    for (int i = 0; i < document->pages(); ++i) {
        const std::unique_ptr<poppler::page> page(document->create_page(i));
        if (!page) continue;
        const poppler::byte_array utf8 = page->text().to_utf8();
        text.append(utf8.begin(), utf8.end());
        text += "\n";
    }
    return text;
#else
    (void)bytes;
    *error = QStringLiteral("Esta versão do programa não lê PDF (%1): copie o texto do PDF e cole-o aqui.").arg(path);
    return std::nullopt;
#endif
}

}  // namespace

QString FileFilter() {
    return ReadsPdf() ? QStringLiteral("Memoriais (*.txt *.rtf *.odt *.pdf);;Todos os arquivos (*)")
                      : QStringLiteral("Memoriais (*.txt *.rtf *.odt);;Todos os arquivos (*)");
}

bool ReadsPdf() {
#ifdef QUORVEL_HAVE_POPPLER
    return true;
#else
    return false;
#endif
}

std::optional<std::string> Read(const QString& path, QString* error) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("odt")) return OdtText(path, error);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("Não foi possível abrir o arquivo %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    if (file.size() > kLargestFile) {
        *error = QStringLiteral("O arquivo %1 é grande demais para um memorial.").arg(path);
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    if (suffix == QLatin1String("pdf") || bytes.startsWith("%PDF-")) return PdfText(bytes, path, error);
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {  // "Unicode" text, as Notepad saves it
        QStringDecoder utf16(QStringConverter::Utf16);
        return Utf8(utf16(bytes));
    }
    QByteArray start = bytes.left(kRtfLookahead);
    if (start.startsWith("\xEF\xBB\xBF")) start.remove(0, 3);
    if (start.trimmed().startsWith("{\\rtf")) return RtfText(bytes.mid(bytes.indexOf('{')));
    return table::TableFileText(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())));
}

}  // namespace memorial_source
