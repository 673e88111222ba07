#include "memorial/memorial_file.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "memorial/odt_text.h"
#include "memorial/zip_reader.h"

namespace memorial {
namespace {

using namespace std::string_literals;

// The text, or the error when there is none.
struct Outcome {
    std::optional<std::string> text;
    std::string error;
};

Outcome Decode(std::string_view bytes, std::string_view name) {
    Outcome outcome;
    outcome.text = MemorialFileText(bytes, name, &outcome.error);
    return outcome;
}

std::string Utf16(std::u16string_view text, bool littleEndian, bool mark) {
    std::string bytes;
    if (mark) bytes += littleEndian ? "\xFF\xFE" : "\xFE\xFF";
    for (const char16_t unit : text) {
        const char low = static_cast<char>(unit & 0xFF), high = static_cast<char>(unit >> 8);
        bytes += littleEndian ? std::string{low, high} : std::string{high, low};
    }
    return bytes;
}

// Text in each encoding a memorial file comes in. `expected` empty: refused
// with `error` in the message.
struct EncodingCase {
    const char* label;
    std::string bytes;
    std::string expected;
    std::string error;
};

TEST(MemorialFileText, ReadsEveryEncodingOfPlainTextAndRefusesBinary) {
    const std::string accented = "Área de 1.234,56 m² – São José € \xF0\x9F\x93\x8D\r\n";  // U+1F4CD: a surrogate pair
    const std::u16string accented16 = u"Área de 1.234,56 m² – São José € \U0001F4CD\r\n";
    const EncodingCase cases[] = {
        {"UTF-8", accented, accented, ""},
        {"UTF-8 with its byte order mark", "\xEF\xBB\xBF" + accented, accented, ""},
        {"UTF-16 LE with its mark (Notepad)", Utf16(accented16, true, true), accented, ""},
        {"UTF-16 BE with its mark", Utf16(accented16, false, true), accented, ""},
        {"UTF-16 LE without a mark", Utf16(accented16, true, false), accented, ""},
        {"UTF-16 BE without a mark", Utf16(accented16, false, false), accented, ""},
        {"UTF-16 with a lone surrogate", Utf16(u"a\xD800z", true, true), "a\xEF\xBF\xBDz", ""},
        {"code page 1252", "\xC1rea \x96 S\xE3o Jos\xE9 \x80 \x93" "A\x94\n", "Área – São José € “A”\n", ""},
        {"ASCII with a DOS end-of-file mark", "azimute 45\xB0\x1A", "azimute 45°\x1A", ""},
        {"an empty file", "", "", ""},
        {"an image", "\x89PNG\r\n\x1A\n\0\0\0\rIHDR\0\0\x01\0"s, "", "não parece ser um texto: tem bytes nulos"},
        {"zeros that fit no UTF-16", "ab\0\0cd\0e"s, "", "tem bytes nulos"},
        {"an odd size with zeros", "a\0b"s, "", "tem bytes nulos"},
        {"16-bit numbers, zeros in both halves", "\x05\0\0\x01\x07\0\0\x02"s, "", "tem bytes nulos"},
        {"control characters", "ab\x01\x02\x03\x04\x05\x06\x07" "cd", "", "tem caracteres de controle"},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.label);
        const Outcome outcome = Decode(c.bytes, "/dados/memorial.txt");
        if (c.error.empty()) {
            ASSERT_TRUE(outcome.text) << outcome.error;
            EXPECT_EQ(*outcome.text, c.expected);
        } else {
            EXPECT_FALSE(outcome.text);
            EXPECT_NE(outcome.error.find("O arquivo /dados/memorial.txt "), std::string::npos) << outcome.error;
            EXPECT_NE(outcome.error.find(c.error), std::string::npos) << outcome.error;
        }
    }
}

TEST(MemorialFileText, RefusesAFileOverTheLargestMemorial) {
    const std::string big(kLargestMemorialFile + 1, 'a');
    const Outcome outcome = Decode(big, "grande.txt");
    EXPECT_FALSE(outcome.text);
    EXPECT_EQ(outcome.error, "O arquivo grande.txt é grande demais para um memorial.");
    EXPECT_TRUE(Decode(std::string_view(big).substr(1), "grande.txt").text);
}

TEST(MemorialFileText, ReadsRtfByItsStartOrItsSuffix) {
    const std::string rtf =
        "{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0 Arial;}}\\f0 Lote 12, \\'c1rea {\\b total}\\par"
        "\\trowd\\cellx2000\\cellx4000 M-1\\cell 45\\'b0\\cell\\row}";
    const std::string expected = "Lote 12, Área total\nM-1\t45°\t\n";
    EXPECT_EQ(Decode(rtf, "m.rtf").text, expected);
    EXPECT_EQ(Decode("\xEF\xBB\xBF\r\n  " + rtf, "m.txt").text, expected);  // after a byte order mark, named .txt
    EXPECT_EQ(Decode("Lote \\'c1rea\\par", "M.RTF").text, "Lote Área\n");  // by the suffix alone
    const Outcome binary = Decode("\0\0\0\x01"s, "m.rtf");
    EXPECT_FALSE(binary.text);
    EXPECT_NE(binary.error.find("tem bytes nulos"), std::string::npos) << binary.error;
}

// ---- ZIP archives and ODT ----

void Put16(std::string& bytes, std::uint16_t value) {
    bytes += static_cast<char>(value & 0xFF);
    bytes += static_cast<char>(value >> 8);
}

void Put32(std::string& bytes, std::uint32_t value) {
    Put16(bytes, static_cast<std::uint16_t>(value & 0xFFFF));
    Put16(bytes, static_cast<std::uint16_t>(value >> 16));
}

void Patch32(std::string& bytes, std::size_t at, std::uint32_t value) {
    std::string field;
    Put32(field, value);
    bytes.replace(at, 4, field);
}

std::string RawDeflate(std::string_view data) {
    z_stream stream{};
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY), Z_OK);
    std::string out(deflateBound(&stream, static_cast<uLong>(data.size())), '\0');
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream.avail_in = static_cast<uInt>(data.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    EXPECT_EQ(deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    return out;
}

struct ZipEntry {
    std::string name, data;
    bool deflate = true;
};

// An archive and where its records are, for a case to damage one field.
struct Zip {
    std::string bytes;
    std::vector<std::size_t> local, central;
    std::size_t end = 0;
};

// Each local header has an extra field the central directory does not, as
// some writers make them: the data starts after the local header's own.
Zip MakeZip(const std::vector<ZipEntry>& entries) {
    Zip zip;
    std::vector<std::string> records;
    for (const ZipEntry& entry : entries) {
        const std::string stored = entry.deflate ? RawDeflate(entry.data) : entry.data;
        const auto crc =
            static_cast<std::uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(entry.data.data()), static_cast<uInt>(entry.data.size())));
        std::string common;  // from "version needed" to the extra field's length
        Put16(common, 20);
        Put16(common, 0);
        Put16(common, entry.deflate ? 8 : 0);
        Put32(common, 0x00210000);  // 1980-01-01 00:00
        Put32(common, crc);
        Put32(common, static_cast<std::uint32_t>(stored.size()));
        Put32(common, static_cast<std::uint32_t>(entry.data.size()));
        Put16(common, static_cast<std::uint16_t>(entry.name.size()));
        zip.local.push_back(zip.bytes.size());
        Put32(zip.bytes, 0x04034b50);
        zip.bytes += common;
        Put16(zip.bytes, 8);
        zip.bytes += entry.name + "\xAA\xBB\x04\0extr"s + stored;
        std::string record;
        Put32(record, 0x02014b50);
        Put16(record, 20);
        record += common;
        Put16(record, 0);                   // extra
        Put16(record, 0);                   // comment
        Put32(record, 0);                   // disk, internal attributes
        Put32(record, 0);                   // external attributes
        Put32(record, static_cast<std::uint32_t>(zip.local.back()));
        records.push_back(record + entry.name);
    }
    const std::size_t directory = zip.bytes.size();
    for (const std::string& record : records) {
        zip.central.push_back(zip.bytes.size());
        zip.bytes += record;
    }
    zip.end = zip.bytes.size();
    Put32(zip.bytes, 0x06054b50);
    Put32(zip.bytes, 0);
    Put16(zip.bytes, static_cast<std::uint16_t>(entries.size()));
    Put16(zip.bytes, static_cast<std::uint16_t>(entries.size()));
    Put32(zip.bytes, static_cast<std::uint32_t>(zip.end - directory));
    Put32(zip.bytes, static_cast<std::uint32_t>(directory));
    Put16(zip.bytes, 7);
    zip.bytes += "gerador";
    return zip;
}

std::string Content(std::string_view body) {
    return R"(<?xml version="1.0" encoding="UTF-8"?>)"
           R"(<office:document-content xmlns:office="urn:oasis:names:tc:opendocument:xmlns:office:1.0" )"
           R"(xmlns:text="urn:oasis:names:tc:opendocument:xmlns:text:1.0" )"
           R"(xmlns:table="urn:oasis:names:tc:opendocument:xmlns:table:1.0" office:version="1.3">)"
           R"(<office:body><office:text>)" +
           std::string(body) + "</office:text></office:body></office:document-content>";
}

Zip Odt(std::string_view body, bool deflate = true) {
    return MakeZip({{"mimetype", "application/vnd.oasis.opendocument.text", false},
                    {"META-INF/manifest.xml", "<manifest/>", deflate},
                    {"content.xml", Content(body), deflate}});
}

TEST(MemorialFileText, ReadsTheParagraphsOfAnOdtStoredOrDeflated) {
    const std::string body =
        "<text:h text:outline-level=\"1\">MEMORIAL DESCRITIVO</text:h>"
        "<text:p>Inicia-se no v\xC3\xA9rtice M-1;<text:s/>deste, segue com azimute de 45\xC2\xB0</text:p>";
    const std::string expected = "MEMORIAL DESCRITIVO\nInicia-se no vértice M-1; deste, segue com azimute de 45°\n";
    for (const bool deflate : {false, true}) {
        SCOPED_TRACE(deflate ? "deflated" : "stored");
        const Outcome outcome = Decode(Odt(body, deflate).bytes, "escritura.odt");
        ASSERT_TRUE(outcome.text) << outcome.error;
        EXPECT_EQ(*outcome.text, expected);
    }
    EXPECT_EQ(Decode(Odt(body).bytes, "sem_sufixo").text, expected);  // known by the ZIP signature
}

constexpr std::size_t kContent = 2;  // content.xml's entry in Odt()

// A damage to a well-made ODT and the reason it gives.
struct ZipCase {
    const char* label;
    std::function<void(Zip&)> damage;
    const char* reason;
};

TEST(MemorialFileText, RefusesDamagedOrHostileArchivesWithTheReason) {
    const ZipCase cases[] = {
        {"cut before its end record", [](Zip& z) { z.bytes.resize(z.end); }, "falta o diretório central"},
        {"cut inside the data", [](Zip& z) { z.bytes.resize(z.local[2] + 50); }, "falta o diretório central"},
        {"a few bytes only", [](Zip& z) { z.bytes.resize(10); }, "não é um arquivo ZIP"},
        {"no content.xml", [](Zip& z) { z.bytes[z.central[kContent] + 46] = 'C'; }, "não há content.xml no arquivo"},
        {"directory past the end", [](Zip& z) { Patch32(z.bytes, z.end + 16, 0x7FFFFFF0); }, "diretório central do ZIP está fora"},
        {"local header past the end", [](Zip& z) { Patch32(z.bytes, z.central[kContent] + 42, 0x7FFFFFF0); },
         "o registro de content.xml está fora do arquivo"},
        {"compressed size past the end", [](Zip& z) { Patch32(z.bytes, z.central[kContent] + 20, 0x7FFFFFF0); },
         "os dados de content.xml estão truncados"},
        {"deflate stream cut short", [](Zip& z) { Patch32(z.bytes, z.central[kContent] + 20, 10); },
         "os dados de content.xml estão truncados"},
        {"wrong CRC", [](Zip& z) { Patch32(z.bytes, z.central[kContent] + 16, 0xDEADBEEF); },
         "os dados de content.xml estão corrompidos"},
        {"smaller size than its data", [](Zip& z) { Patch32(z.bytes, z.central[kContent] + 24, 20); },
         "os dados de content.xml estão corrompidos"},
        {"garbage as deflate data", [](Zip& z) { z.bytes.replace(z.local[kContent] + 30 + 11 + 8, 4, "\xFF\xFF\xFF\xFF"); },
         "os dados de content.xml estão corrompidos"},
        {"declared over 64 MB", [](Zip& z) { Patch32(z.bytes, z.central[kContent] + 24, kLargestMemorialFile + 1); },
         "content.xml passa de 64 MB"},
        {"encrypted", [](Zip& z) { z.bytes[z.central[kContent] + 8] = 1; }, "content.xml está cifrado"},
        {"bzip2", [](Zip& z) { z.bytes[z.central[kContent] + 10] = 12; }, "comprimido de um modo que não é lido"},
        {"ZIP64", [](Zip& z) { Patch32(z.bytes, z.end + 16, 0xFFFFFFFF); }, "ZIP64"},
        {"malformed content.xml", [](Zip& z) { z = Odt("<text:p>aberto"); }, "o XML de content.xml está malformado"},
    };
    for (const ZipCase& c : cases) {
        SCOPED_TRACE(c.label);
        Zip zip = Odt("<text:p>Lote 12</text:p><text:p>" + std::string(200, 'x') + "</text:p>");
        c.damage(zip);
        const Outcome outcome = Decode(zip.bytes, "lote.odt");
        EXPECT_FALSE(outcome.text);
        EXPECT_NE(outcome.error.find("O arquivo lote.odt não é um documento ODT legível: "), std::string::npos)
            << outcome.error;
        EXPECT_NE(outcome.error.find(c.reason), std::string::npos) << outcome.error;
    }
}

// An entry that claims a few bytes and inflates to more stops growing at the
// limit.
TEST(MemorialFileText, StopsAnEntryThatInflatesPastTheLimit) {
    constexpr std::size_t kLimit = 1024 * 1024;
    Zip zip = MakeZip({{"content.xml", std::string(4 * kLimit, ' '), true}});
    Patch32(zip.bytes, zip.central[0] + 24, 100);
    std::string reason;
    EXPECT_FALSE(zip::EntryBytes(zip.bytes, "content.xml", kLimit, &reason));
    EXPECT_EQ(reason, "content.xml passa de 1 MB");
    Patch32(zip.bytes, zip.central[0] + 24, 4 * kLimit);
    EXPECT_TRUE(zip::EntryBytes(zip.bytes, "content.xml", 4 * kLimit, &reason)) << reason;
}

// content.xml's markup and the text it gives; `expected` empty: malformed.
struct XmlCase {
    const char* label;
    std::string body;
    std::string expected;
};

TEST(OdtContentText, GivesEachParagraphItsLineAsOdfSpacesIt) {
    const XmlCase cases[] = {
        {"paragraphs and headings", "<text:h>T\xC3\xADtulo</text:h><text:p>Um</text:p><text:p/><text:p>Dois</text:p>",
         "Título\nUm\n\nDois\n"},
        {"spaces, tabs and line breaks as elements",
         "<text:p>a<text:s text:c=\"3\"/>b<text:s/>c<text:tab/>d<text:line-break/>e</text:p>", "a   b c\td\ne\n"},
        {"white space collapsed, none at the ends", "<text:p>\n  Rua   S\xC3\xA3o\tJos\xC3\xA9 \n</text:p>",
         "Rua São José\n"},
        {"a space beside a text:s is kept", "<text:p>a <text:s text:c=\"2\"/> b</text:p>", "a    b\n"},
        {"spans keep their spaces", "<text:p>Lote <text:span text:style-name=\"T1\">12</text:span> quadra</text:p>",
         "Lote 12 quadra\n"},
        {"entities and character references",
         "<text:p>&lt;N&gt; &amp; &quot;E&quot; &apos;x&apos; &#193;rea &#xe7;&#x00E3;o</text:p>",
         "<N> & \"E\" 'x' Área ção\n"},
        {"CDATA is text", "<text:p><![CDATA[45<50 & 3]]></text:p>", "45<50 & 3\n"},
        {"table cells and list items each on a line",
         "<table:table><table:table-row><table:table-cell><text:p>M-1</text:p></table:table-cell>"
         "<table:table-cell><text:p>45,00</text:p></table:table-cell></table:table-row></table:table>"
         "<text:list><text:list-item><text:p>item</text:p></text:list-item></text:list>",
         "M-1\n45,00\nitem\n"},
        {"comments, notes and deleted text left out",
         "<text:tracked-changes><text:changed-region><text:deletion><text:p>apagado</text:p></text:deletion>"
         "</text:changed-region></text:tracked-changes>"
         "<text:p>Lote<office:annotation><text:p>revisar</text:p></office:annotation> 12"
         "<text:note><text:note-citation>1</text:note-citation><text:note-body><text:p>nota</text:p></text:note-body>"
         "</text:note></text:p>",
         "Lote 12\n"},
        {"a paragraph within a paragraph starts a line",
         "<text:p>fora<draw:frame xmlns:draw=\"d\"><draw:text-box><text:p>dentro</text:p></draw:text-box></draw:frame>"
         "</text:p>",
         "fora\ndentro\n\n"},
        {"the namespace, not the prefix, makes a paragraph",
         "<t:p xmlns:t=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\">sim<t:s t:c=\"2\"/>.</t:p>"
         "<text:p xmlns:text=\"outro\">n\xC3\xA3o</text:p>",
         "sim  .\n"},
        {"comments and processing instructions", "<!-- <text:p>x</text:p> --><?pi <text:p>?><text:p>a</text:p>", "a\n"},
        {"an unclosed paragraph", "<text:p>aberto", ""},
        {"a mismatched end", "<text:p>a</text:h>", ""},
        {"an unknown entity", "<text:p>a&nbsp;b</text:p>", ""},
        {"a reference to zero", "<text:p>&#0;</text:p>", ""},
        {"a reference past Unicode", "<text:p>&#x110000;</text:p>", ""},
        {"an attribute without quotes", "<text:s text:c=3/>", ""},
        {"bytes that are not UTF-8", "<text:p>\xC1rea</text:p>", ""},
    };
    for (const XmlCase& c : cases) {
        SCOPED_TRACE(c.label);
        std::string reason;
        const std::optional<std::string> text = OdtContentText(Content(c.body), kLargestMemorialFile, &reason);
        if (c.expected.empty()) {
            EXPECT_FALSE(text);
            EXPECT_EQ(reason, "o XML de content.xml está malformado");
        } else {
            ASSERT_TRUE(text) << reason;
            EXPECT_EQ(*text, c.expected);
        }
    }
    std::string reason;
    EXPECT_FALSE(OdtContentText("", kLargestMemorialFile, &reason));
    EXPECT_FALSE(OdtContentText("só texto", kLargestMemorialFile, &reason));
}

// text:c is a count the file states: it cannot make the text grow past the limit.
TEST(OdtContentText, RefusesTextPastTheLimit) {
    std::string reason;
    EXPECT_FALSE(OdtContentText(Content("<text:p><text:s text:c=\"99999999999999999999\"/></text:p>"), 1000, &reason));
    EXPECT_EQ(reason, "o texto de content.xml é grande demais");
    EXPECT_EQ(OdtContentText(Content("<text:p><text:s text:c=\"999\"/></text:p>"), 1000, &reason), std::string(999, ' ') + "\n");
}

// ---- PDF ----

// A one-page PDF whose text is in Helvetica with the Windows encoding, the
// cross-reference table at its true offsets.
std::string MakePdf(std::string_view line) {
    const std::string stream = "BT /F1 12 Tf 72 720 Td (" + std::string(line) + ") Tj ET";
    const std::vector<std::string> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 4 0 R /Resources << /Font << /F1 5 0 R >> >> >>",
        "<< /Length " + std::to_string(stream.size()) + " >>\nstream\n" + stream + "\nendstream",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
    };
    std::string pdf = "%PDF-1.4\n";
    std::vector<std::size_t> offsets;
    for (std::size_t i = 0; i < objects.size(); ++i) {
        offsets.push_back(pdf.size());
        pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const std::size_t xref = pdf.size();
    pdf += "xref\n0 " + std::to_string(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (const std::size_t offset : offsets) {
        const std::string digits = std::to_string(offset);
        pdf += std::string(10 - digits.size(), '0') + digits + " 00000 n \n";
    }
    pdf += "trailer\n<< /Size " + std::to_string(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n" +
           std::to_string(xref) + "\n%%EOF\n";
    return pdf;
}

TEST(MemorialFileText, ReadsAPdfWhereTheBuildHasTheReader) {
    const std::string pdf = MakePdf("Lote 12, \\301rea de 1.234,56 m");  // \301: Á in the Windows encoding
    const Outcome outcome = Decode(pdf, "/docs/matricula.pdf");
    if (!ReadsPdf()) {
        EXPECT_FALSE(outcome.text);
        EXPECT_EQ(outcome.error,
                  "Esta versão do programa não lê PDF (/docs/matricula.pdf): copie o texto do PDF e cole-o aqui.");
        return;
    }
    ASSERT_TRUE(outcome.text) << outcome.error;
    EXPECT_NE(outcome.text->find("Lote 12, Área de 1.234,56 m"), std::string::npos) << *outcome.text;
    EXPECT_TRUE(outcome.text->ends_with("\n"));

    const Outcome broken = Decode("%PDF-1.4\nnada aqui\n", "x.txt");  // known by its start, whatever its name
    EXPECT_FALSE(broken.text);
    EXPECT_EQ(broken.error, "O arquivo x.txt não é um PDF legível (ou está protegido por senha).");
}

}  // namespace
}  // namespace memorial
