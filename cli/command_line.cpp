#include "cli/command_line.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>

#include "cli/commands.h"
#include "closure/closure.h"
#include "files/file_read.h"
#include "geometry/brazilian.h"
#include "geometry/number_text.h"
#include "table/table_file.h"

namespace cli {

std::optional<std::string> FileBytes(const std::string& path, std::size_t largest, std::string* reason) {
    return files::ReadFileBytes(path, largest, reason);
}

std::optional<geometry::Extended> Coordinate(const std::string& text, std::string* reason) {
    const std::optional<geometry::Extended> value = geometry::ParseBrazilian(text);
    if (!value) {
        *reason = "\"" + text + "\" não é uma coordenada: escreva-a como 591.205,46, 591205,46 ou 591205.46";
    } else if (std::fabs(*value) > kLargestCoordinate) {
        *reason = "\"" + text + "\" não é uma coordenada: passa de 100.000.000 m";
    } else {
        return value;
    }
    return std::nullopt;
}

bool TakeStartPoint(std::vector<std::string>& arguments, StartPoint& start, std::string& refusal) {
    const auto option = std::find(arguments.begin(), arguments.end(), "--inicio");
    if (option == arguments.end()) return true;
    if (arguments.end() - option < 3) return false;
    std::string reason;
    const std::optional<geometry::Extended> east = Coordinate(option[1], &reason);
    if (!east) {
        refusal = "--inicio: E " + reason;
        return false;
    }
    const std::optional<geometry::Extended> north = Coordinate(option[2], &reason);
    if (!north) {
        refusal = "--inicio: N " + reason;
        return false;
    }
    start = {*east, *north};
    arguments.erase(option, option + 3);
    return true;
}

int FailStartPoint(const std::string& refusal) { return refusal.empty() ? FailWithUsage() : Fail(refusal); }

void Print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

int PrintFromTable(const std::string& path, const std::function<std::string(const table::StringGrid&)>& textOf) {
    std::string reason;
    const std::optional<std::string> bytes = FileBytes(path, kLargestTableFile, &reason);
    if (!bytes) return Fail("não foi possível ler o arquivo " + path + ": " + reason);
    const std::optional<std::string> text = table::TableFileText(*bytes, &reason);
    if (!text) return Fail("O arquivo " + path + " não parece ser um texto: " + reason + ".");
    const table::OpenedTable opened = table::OpenTableText(*text);
    if (opened.captionsAdded) Warn(path + ": " + std::string(table::kCaptionsAddedNote));
    try {
        Print(textOf(opened.grid));
    } catch (const closure::BadCell& cell) {
        // The file's line: the caption line is the file's first unless it was added.
        const int line = cell.row + (opened.captionsAdded ? 0 : 1);
        std::array<char, 12> digits{};
        char* const end = std::to_chars(digits.data(), digits.data() + digits.size(), line).ptr;
        return Fail("a tabela " + path + ", linha " + std::string(digits.data(), end) + " do arquivo, " +
                    closure::CellProblemText(cell.column, cell.text, cell.tooLarge));
    } catch (const geometry::ConversionError&) {
        return Fail("a tabela " + path + " tem um número que não se lê");
    }
    return kSuccess;
}

int FailWithUsage() {
    std::string usage;
    for (const CommandEntry& command : kCommands) {
        usage += (usage.empty() ? "uso: quorvel-cli " : "     quorvel-cli ") + std::string(command.usage) + "\n";
    }
    std::fputs(usage.c_str(), stderr);
    return kFailure;
}

void Warn(const std::string& message) { std::fputs(("aviso: " + message + "\n").c_str(), stderr); }

int Fail(const std::string& message) {
    std::fputs((message + "\n").c_str(), stderr);
    return kFailure;
}

}  // namespace cli
