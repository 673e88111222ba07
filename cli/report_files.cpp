#include "cli/report_files.h"

#include <algorithm>

#include "files/file_save.h"
#include "report/odt_writer.h"
#include "report/pdf_writer.h"

namespace cli {

namespace {

// Takes "OPTION FILE" out of `arguments`; false when the file is missing or
// the option comes again.
bool TakeFile(std::vector<std::string>& arguments, const std::string& option, std::optional<std::string>& file) {
    const auto at = std::find(arguments.begin(), arguments.end(), option);
    if (at == arguments.end()) return true;
    if (arguments.end() - at < 2) return false;
    file = at[1];
    arguments.erase(at, at + 2);
    return std::find(arguments.begin(), arguments.end(), option) == arguments.end();
}

void Write(const std::string& path, const report::ExportResult& result) {
    if (result.outcome != report::Outcome::Written) {
        throw CommandFailure("não foi possível exportar " + path + ": " + result.reason);
    }
    try {
        files::SaveFileContent(path, result.bytes);
    } catch (const files::FileSaveError& error) {
        throw CommandFailure(error.what());
    }
}

}  // namespace

bool TakeReportFiles(std::vector<std::string>& arguments, ReportFiles& files) {
    return TakeFile(arguments, "--pdf", files.pdf) && TakeFile(arguments, "--odt", files.odt);
}

std::string ReportOutput(const report::Document& document, const ReportFiles& files) {
    if (files.Empty()) return report::PlainText(document);
    if (files.pdf) Write(*files.pdf, report::PdfFile(document));
    if (files.odt) Write(*files.odt, report::OdtFile(document));
    return {};
}

}  // namespace cli
