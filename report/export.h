#pragma once

#include <functional>
#include <string>

// What the report files (PDF, ODT) share: how far an export has gone, and
// what came of it. No Qt.
namespace report {

// Told that `done` of `total` steps are made (pages of a PDF, rows of an
// ODT); returns false to stop the export.
using Progress = std::function<bool(long long done, long long total)>;

enum class Outcome { Written, Stopped, Failed };

struct ExportResult {
    Outcome outcome = Outcome::Failed;
    std::string bytes;   // the file's content, when written
    std::string reason;  // why it failed: Portuguese, a phrase to follow a colon
};

}  // namespace report
