#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "report/document.h"

// The report files of quorvel-cli: "--pdf SAIDA.pdf" and "--odt SAIDA.odt"
// write the report the command prints as the PDF and ODT the window exports,
// byte for byte, through the same save (files/file_save.h).
namespace cli {

struct ReportFiles {
    std::optional<std::string> pdf, odt;
    bool Empty() const { return !pdf && !odt; }
};

// Takes "--pdf FILE" and "--odt FILE" out of `arguments`; false when one is
// there without its file or twice.
bool TakeReportFiles(std::vector<std::string>& arguments, ReportFiles& files);

// A command's end in failure, its message for standard error (main() prints
// it and exits with kFailure).
class CommandFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// What the command prints: the report's plain text when no file is asked for;
// otherwise nothing, each file asked for written (CommandFailure, with the
// reason, for one that cannot be).
std::string ReportOutput(const report::Document& document, const ReportFiles& files);

}  // namespace cli
