#include "cli/command_line.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "cli/commands.h"
#include "geometry/number_text.h"
#include "table/table_file.h"
#include "text/utf8_path.h"

namespace cli {

std::optional<std::string> FileBytes(const std::string& path) {
    const std::filesystem::path filePath = text_encoding::Utf8Path(path);
    std::error_code error;
    if (!std::filesystem::is_regular_file(filePath, error)) return std::nullopt;
    std::ifstream file(filePath, std::ios::binary);
    if (!file) return std::nullopt;
    std::string bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
    if (file.bad()) return std::nullopt;
    return bytes;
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
    const std::optional<std::string> bytes = FileBytes(path);
    if (!bytes) return Fail("não foi possível ler o arquivo " + path);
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
