#include "cli/command_line.h"

#include <algorithm>
#include <cstdio>

#include "cli/commands.h"
#include "files/file_read.h"
#include "geometry/number_text.h"
#include "table/table_file.h"

namespace cli {

std::optional<std::string> FileBytes(const std::string& path, std::size_t largest, std::string* reason) {
    return files::ReadFileBytes(path, largest, reason);
}

std::optional<geometry::Extended> Number(const std::string& text) {
    try {
        return geometry::ParseNumber(text);
    } catch (const geometry::ConversionError&) {
        return std::nullopt;
    }
}

bool TakeStartPoint(std::vector<std::string>& arguments, StartPoint& start) {
    const auto option = std::find(arguments.begin(), arguments.end(), "--inicio");
    if (option == arguments.end()) return true;
    if (arguments.end() - option < 3) return false;
    const std::optional<geometry::Extended> east = Number(option[1]);
    const std::optional<geometry::Extended> north = Number(option[2]);
    if (!east || !north) return false;
    start = {*east, *north};
    arguments.erase(option, option + 3);
    return true;
}

void Print(const std::string& text) { std::fwrite(text.data(), 1, text.size(), stdout); }

int PrintFromTable(const std::string& path, const std::function<std::string(const table::StringGrid&)>& textOf) {
    std::string reason;
    const std::optional<std::string> bytes = FileBytes(path, kLargestTableFile, &reason);
    if (!bytes) return Fail("não foi possível ler o arquivo " + path + ": " + reason);
    try {
        Print(textOf(table::TableFromFileText(table::TableFileText(*bytes))));
    } catch (const geometry::ConversionError&) {
        return Fail("a tabela " + path + " tem uma distância que não é um número");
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

int Fail(const std::string& message) {
    std::fputs((message + "\n").c_str(), stderr);
    return kFailure;
}

}  // namespace cli
