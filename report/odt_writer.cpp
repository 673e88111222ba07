#include "report/odt_writer.h"

#include <algorithm>
#include <cmath>

#include "report/page_layout.h"
#include "report/text_runs.h"
#include "report/zip_writer.h"
#include "text/code_page_1252.h"

namespace report {

namespace {

constexpr std::size_t kPiece = 256 * 1024;  // content.xml goes to the deflater in pieces of this size
constexpr long long kRowsPerProgress = 1000;

const char kNamespaces[] =
    " xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\""
    " xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\""
    " xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\""
    " xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\""
    " xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\""
    " xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\""
    " xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\""
    " xmlns:dc=\"http://purl.org/dc/elements/1.1/\""
    " office:version=\"1.2\"";

const char kFontFaces[] =
    "<office:font-face-decls><style:font-face style:name=\"Liberation Sans\" svg:font-family=\"'Liberation Sans'\""
    " style:font-family-generic=\"swiss\" style:font-pitch=\"variable\"/></office:font-face-decls>";

// The paragraph and cell styles, hidden from the styles the user picks from.
const char kParagraphStyles[] =
    "<style:style style:name=\"P1\" style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"center\"/>"
    "<style:text-properties fo:font-size=\"15pt\" fo:font-weight=\"bold\"/></style:style>"
    "<style:style style:name=\"P2\" style:family=\"paragraph\"><style:paragraph-properties fo:margin-top=\"12pt\""
    " fo:keep-with-next=\"always\"/><style:text-properties fo:font-size=\"11.5pt\" fo:font-weight=\"bold\"/>"
    "</style:style>"
    "<style:style style:name=\"P3\" style:family=\"paragraph\"><style:paragraph-properties fo:margin-top=\"2pt\""
    " fo:text-align=\"justify\"/></style:style>"
    "<style:style style:name=\"P4\" style:family=\"paragraph\"><style:text-properties fo:font-size=\"9pt\"/>"
    "</style:style>"
    "<style:style style:name=\"P5\" style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"end\"/>"
    "<style:text-properties fo:font-size=\"9pt\"/></style:style>"
    "<style:style style:name=\"P6\" style:family=\"paragraph\"><style:text-properties fo:font-size=\"9pt\""
    " fo:font-weight=\"bold\"/></style:style>"
    "<style:style style:name=\"P7\" style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"end\"/>"
    "<style:text-properties fo:font-size=\"9pt\" fo:font-weight=\"bold\"/></style:style>"
    "<style:style style:name=\"P8\" style:family=\"paragraph\"><style:paragraph-properties fo:margin-top=\"48pt\""
    " fo:text-align=\"center\" fo:keep-with-next=\"always\"/></style:style>"
    "<style:style style:name=\"P9\" style:family=\"paragraph\"><style:paragraph-properties fo:text-align=\"center\""
    " fo:keep-with-next=\"always\"/></style:style>"
    "<style:style style:name=\"C1\" style:family=\"table-cell\"><style:table-cell-properties fo:padding=\"2.5pt\""
    " fo:border=\"0.5pt solid #808080\"/></style:style>"
    "<style:style style:name=\"C2\" style:family=\"table-cell\"><style:table-cell-properties fo:padding=\"2.5pt\""
    " fo:border=\"0.5pt solid #808080\" fo:background-color=\"#e8e8e8\"/></style:style>";

// Text as ODF holds it: markup escaped, a run of spaces (and one that opens
// the paragraph) as <text:s/>, line breaks as <text:line-break/>.
void AppendText(std::string& out, const std::string& utf8) {
    const std::u32string text = Characters(utf8);
    for (std::size_t i = 0; i < text.size();) {
        const char32_t c = text[i];
        if (c == ' ') {
            std::size_t run = i;
            while (run < text.size() && text[run] == ' ') ++run;
            const std::size_t count = run - i;
            const bool leading = i == 0 || text[i - 1] == '\n';
            if (!leading) out += ' ';
            const std::size_t marked = leading ? count : count - 1;
            if (marked == 1) out += "<text:s/>";
            if (marked > 1) out += "<text:s text:c=\"" + std::to_string(marked) + "\"/>";
            i = run;
            continue;
        }
        switch (c) {
            case '\n': out += "<text:line-break/>"; break;
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case 0xFFFE:
            case 0xFFFF: break;  // no XML character
            default: text_encoding::AppendUtf8(out, c);
        }
        ++i;
    }
}

std::string Paragraph(const char* style, const std::string& text) {
    std::string out = "<text:p text:style-name=\"";
    out += style;
    out += "\">";
    AppendText(out, text);
    return out + "</text:p>";
}

class ContentWriter {
public:
    ContentWriter(const Document& document, ZipWriter& zip, const Progress& progress)
        : document_(document), zip_(zip), progress_(progress) {
        for (const Block& block : document.blocks) {
            if (const auto* table = std::get_if<Table>(&block)) totalRows_ += static_cast<long long>(table->rows.size());
        }
    }

    // False when the progress stopped it.
    bool Write() {
        if (progress_ && !progress_(0, totalRows_)) return false;
        zip_.BeginDeflated("content.xml");
        out_ = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content";
        out_ += kNamespaces;
        out_ += ">";
        out_ += kFontFaces;
        out_ += "<office:automatic-styles>";
        out_ += kParagraphStyles;
        TableStyles();
        out_ += "</office:automatic-styles><office:body><office:text>";
        if (!document_.title.empty()) out_ += Paragraph("P1", document_.title);
        int tables = 0;
        for (const Block& block : document_.blocks) {
            if (const auto* heading = std::get_if<Heading>(&block)) {
                out_ += "<text:h text:style-name=\"P2\" text:outline-level=\"1\">";
                AppendText(out_, heading->text);
                out_ += "</text:h>";
            } else if (const auto* paragraph = std::get_if<report::Paragraph>(&block)) {
                out_ += Paragraph("P3", paragraph->text);
            } else if (const auto* table = std::get_if<Table>(&block)) {
                if (!TableBody(*table, ++tables)) return false;
            } else {
                out_ += Paragraph("P8", "______________________________________");
                for (const std::string& line : std::get<Signature>(block).lines) out_ += Paragraph("P9", line);
            }
            Flush(false);
        }
        out_ += "</office:text></office:body></office:document-content>\n";
        Flush(true);
        zip_.EndDeflated();
        return true;
    }

private:
    // Each table's width (the page's) and its columns' widths, relative, as
    // the page layout makes them.
    void TableStyles() {
        const PageGeometry page;
        const double width = page.width - page.left - page.right;
        int tables = 0;
        for (const Block& block : document_.blocks) {
            const auto* table = std::get_if<Table>(&block);
            if (!table) continue;
            const std::string name = "Tabela" + std::to_string(++tables);
            out_ += "<style:style style:name=\"" + name + "\" style:family=\"table\"><style:table-properties"
                    " style:width=\"170mm\" table:align=\"margins\" fo:margin-top=\"4pt\"/></style:style>";
            const std::vector<double> widths = ColumnWidths(*table, StandardMetrics(), width);
            for (std::size_t c = 0; c < widths.size(); ++c) {
                const long long relative = std::llround((widths[c] + 2 * kCellPadding) * 100);
                out_ += "<style:style style:name=\"" + name + "." + std::to_string(c + 1) +
                        "\" style:family=\"table-column\"><style:table-column-properties style:rel-column-width=\"" +
                        std::to_string(std::max(1LL, relative)) + "*\"/></style:style>";
            }
        }
    }

    bool TableBody(const Table& table, int number) {
        const std::string name = "Tabela" + std::to_string(number);
        out_ += "<table:table table:name=\"" + name + "\" table:style-name=\"" + name + "\">";
        for (std::size_t c = 0; c < table.columns.size(); ++c) {
            out_ += "<table:table-column table:style-name=\"" + name + "." + std::to_string(c + 1) +
                    "\" table:default-cell-style-name=\"C1\"/>";
        }
        out_ += "<table:table-header-rows><table:table-row>";
        for (const Column& column : table.columns) {
            out_ += "<table:table-cell table:style-name=\"C2\" office:value-type=\"string\">";
            out_ += Paragraph(column.align == Align::Right ? "P7" : "P6", column.caption);
            out_ += "</table:table-cell>";
        }
        out_ += "</table:table-row></table:table-header-rows>";
        for (const std::vector<std::string>& row : table.rows) {
            out_ += "<table:table-row>";
            for (std::size_t c = 0; c < table.columns.size(); ++c) {
                out_ += "<table:table-cell office:value-type=\"string\">";
                out_ += Paragraph(table.columns[c].align == Align::Right ? "P5" : "P4", c < row.size() ? row[c] : "");
                out_ += "</table:table-cell>";
            }
            out_ += "</table:table-row>";
            Flush(false);
            if (++rowsWritten_ % kRowsPerProgress == 0 && progress_ && !progress_(rowsWritten_, totalRows_)) {
                return false;
            }
        }
        out_ += "</table:table>";
        return true;
    }

    void Flush(bool all) {
        if (!all && out_.size() < kPiece) return;
        zip_.Write(out_);
        out_.clear();
    }

    const Document& document_;
    ZipWriter& zip_;
    const Progress& progress_;
    std::string out_;
    long long totalRows_ = 0, rowsWritten_ = 0;
};

std::string StylesXml(const Document& document) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles";
    out += kNamespaces;
    out += ">";
    out += kFontFaces;
    out +=
        "<office:styles><style:default-style style:family=\"paragraph\"><style:text-properties"
        " style:font-name=\"Liberation Sans\" fo:font-size=\"10pt\" fo:language=\"pt\" fo:country=\"BR\"/>"
        "</style:default-style><style:style style:name=\"Standard\" style:family=\"paragraph\"/></office:styles>"
        "<office:automatic-styles><style:page-layout style:name=\"A4\"><style:page-layout-properties"
        " fo:page-width=\"210mm\" fo:page-height=\"297mm\" style:print-orientation=\"portrait\" fo:margin-top=\"20mm\""
        " fo:margin-bottom=\"20mm\" fo:margin-left=\"20mm\" fo:margin-right=\"20mm\"/><style:footer-style>"
        "<style:header-footer-properties fo:min-height=\"0mm\" fo:margin-top=\"5mm\"/></style:footer-style>"
        "</style:page-layout><style:style style:name=\"Rodape\" style:family=\"paragraph\">"
        "<style:paragraph-properties fo:border-top=\"0.5pt solid #000000\" fo:padding-top=\"2pt\"><style:tab-stops>"
        "<style:tab-stop style:position=\"170mm\" style:type=\"right\"/></style:tab-stops></style:paragraph-properties>"
        "<style:text-properties fo:font-size=\"8pt\"/></style:style></office:automatic-styles>"
        "<office:master-styles><style:master-page style:name=\"Standard\" style:page-layout-name=\"A4\"><style:footer>"
        "<text:p text:style-name=\"Rodape\">";
    std::string title = document.title;
    std::replace(title.begin(), title.end(), '\n', ' ');
    AppendText(out, title);
    out +=
        "<text:tab/>Página <text:page-number text:select-page=\"current\"/> de <text:page-count/></text:p>"
        "</style:footer></style:master-page></office:master-styles></office:document-styles>\n";
    return out;
}

std::string MetaXml(const Document& document) {
    std::string out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-meta";
    out += kNamespaces;
    out += "><office:meta><meta:generator>Quorvel</meta:generator><dc:title>";
    AppendText(out, document.title);
    return out + "</dc:title><dc:language>pt-BR</dc:language></office:meta></office:document-meta>\n";
}

const char kManifest[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\""
    " manifest:version=\"1.2\">"
    "<manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.2\""
    " manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>"
    "<manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>"
    "<manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>"
    "<manifest:file-entry manifest:full-path=\"meta.xml\" manifest:media-type=\"text/xml\"/>"
    "</manifest:manifest>\n";

}  // namespace

ExportResult OdtFile(const Document& document, const Progress& progress) {
    try {
        ZipWriter zip;
        zip.AddStored("mimetype", "application/vnd.oasis.opendocument.text");  // first and stored, as ODF asks
        if (!ContentWriter(document, zip, progress).Write()) return {Outcome::Stopped, {}, {}};
        for (const auto& [name, text] : {std::pair<const char*, std::string>{"styles.xml", StylesXml(document)},
                                         {"meta.xml", MetaXml(document)},
                                         {"META-INF/manifest.xml", kManifest}}) {
            zip.BeginDeflated(name);
            zip.Write(text);
            zip.EndDeflated();
        }
        return {Outcome::Written, zip.Finish(), {}};
    } catch (const ZipTooLarge&) {
        return {Outcome::Failed, {}, "o documento passaria de 4 GB, o maior que um ODT comporta"};
    }
}

}  // namespace report
