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

// No plane coordinate on Earth reaches 100,000 km; a start beyond it is a typing slip.
inline constexpr geometry::Extended kLargestCoordinate = 100'000'000;

// A coordinate as the dialogs read numbers (geometry::ParseBrazilian:
// "591.205,46", "591205,46", "591205.46", "1,5"); none, with the Portuguese
// reason in `reason`, for anything else (an exponent, words) and for a
// magnitude beyond kLargestCoordinate.
std::optional<geometry::Extended> Coordinate(const std::string& text, std::string* reason);

// Takes "--inicio E N" out of `arguments`. False when the option is there
// but its two values are not (`refusal` left empty: the usage is the answer),
// or when a value is no coordinate (`refusal` says why).
bool TakeStartPoint(std::vector<std::string>& arguments, StartPoint& start, std::string& refusal);

// What a command answers to a start point that TakeStartPoint refused: the
// refusal, or the usage when there is none.
int FailStartPoint(const std::string& refusal);

// Writes `text` to standard output as it stands.
void Print(const std::string& text);

// Reads the table file at `path` as the window's "Abrir..." does and prints
// what `textOf` makes of the table; kSuccess, or kFailure with the reason for
// a file it cannot read, bytes that are no text, or a leg's cell that is not
// a number (closure::BadCell from `textOf`, named by its line in the file).
// A file without its caption line is read with the captions added, and said
// on standard error.
int PrintFromTable(const std::string& path, const std::function<std::string(const table::StringGrid&)>& textOf);

// Writes the usage of every command to standard error, one per line; returns
// kFailure.
int FailWithUsage();

// Writes "aviso: ", `message` and a line break to standard error.
void Warn(const std::string& message);

// Writes `message` and a line break to standard error; returns kFailure.
int Fail(const std::string& message);

}  // namespace cli
