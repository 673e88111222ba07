#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "geometry/extended.h"
#include "table/string_grid.h"

// What the subcommands of quorvel-cli share: reading their files, their
// numbers, and failing with a message.
namespace cli {

inline constexpr int kSuccess = 0;
inline constexpr int kFailure = 2;

// A subcommand: its arguments after the command's name; returns the exit status.
using Command = int (*)(const std::vector<std::string>& arguments);

// The start point given by "--inicio E N".
struct StartPoint {
    geometry::Extended east = 0, north = 0;
};

// A table file is read whole; a file far larger than any traverse is not one.
inline constexpr std::size_t kLargestTableFile = std::size_t{1} << 30;

// The bytes of a regular file named by a UTF-8 path, of at most `largest`
// bytes; none, with the reason in `reason`, when it cannot be read.
std::optional<std::string> FileBytes(const std::string& path, std::size_t largest, std::string* reason);

// A number in the table's format ("." as the decimal mark); none for anything else.
std::optional<geometry::Extended> Number(const std::string& text);

// Takes "--inicio E N" out of `arguments`; false when the option is there
// but its two numbers are not.
bool TakeStartPoint(std::vector<std::string>& arguments, StartPoint& start);

// Writes `text` to standard output as it stands.
void Print(const std::string& text);

// Reads the table file at `path` and prints what `textOf` makes of the table;
// kSuccess, or kFailure with the reason for a file it cannot read or a
// distance that is not a number (geometry::ConversionError from `textOf`).
int PrintFromTable(const std::string& path, const std::function<std::string(const table::StringGrid&)>& textOf);

// Writes the usage of every command to standard error, one per line; returns
// kFailure.
int FailWithUsage();

// Writes `message` and a line break to standard error; returns kFailure.
int Fail(const std::string& message);

}  // namespace cli
