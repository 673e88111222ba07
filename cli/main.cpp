// quorvel-cli fechamento TABELA.txt [--inicio E N]: the closure report of a
// table file on standard output. Exit 2, with the reason on standard error,
// for bad arguments, an unreadable file or a distance that is no number.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

#include "closure/closure.h"
#include "geometry/number_text.h"
#include "table/table_file.h"
#include "text/utf8_path.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

constexpr int kFailure = 2;
constexpr const char* kUsage = "uso: quorvel-cli fechamento TABELA.txt [--inicio E N]\n";

struct Arguments {
    std::string tablePath;
    geometry::Extended startEast = 0, startNorth = 0;
};

// The arguments as UTF-8: on Windows main's are in the ANSI code page, which
// cannot hold every file name.
std::vector<std::string> Utf8Arguments(int argc, char** argv) {
#ifdef _WIN32
    (void)argc;
    (void)argv;
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::string> arguments;
    for (int i = 1; i < count; ++i) arguments.push_back(text_encoding::Utf8Text(std::filesystem::path(wide[i])));
    LocalFree(wide);
    return arguments;
#else
    return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

std::optional<geometry::Extended> Number(const std::string& text) {
    try {
        return geometry::ParseNumber(text);
    } catch (const geometry::ConversionError&) {
        return std::nullopt;
    }
}

std::optional<Arguments> ParseArguments(const std::vector<std::string>& arguments) {
    if (arguments.size() != 2 && arguments.size() != 5) return std::nullopt;
    if (arguments[0] != "fechamento") return std::nullopt;
    Arguments parsed{.tablePath = arguments[1]};
    if (arguments.size() == 5) {
        const std::optional<geometry::Extended> east = Number(arguments[3]);
        const std::optional<geometry::Extended> north = Number(arguments[4]);
        if (arguments[2] != "--inicio" || !east || !north) return std::nullopt;
        parsed.startEast = *east;
        parsed.startNorth = *north;
    }
    return parsed;
}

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

int Fail(const std::string& message) {
    std::fputs(message.c_str(), stderr);
    return kFailure;
}

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8);
#endif
    const std::optional<Arguments> arguments = ParseArguments(Utf8Arguments(argc, argv));
    if (!arguments) return Fail(kUsage);
    const std::optional<std::string> bytes = FileBytes(arguments->tablePath);
    if (!bytes) return Fail("não foi possível ler o arquivo " + arguments->tablePath + "\n");
    try {
        const table::StringGrid grid = table::TableFromFileText(table::TableFileText(*bytes));
        const closure::Closure result = closure::ComputeClosure(grid, arguments->startEast, arguments->startNorth);
        const std::string report = closure::ReportText(result, arguments->startEast, arguments->startNorth);
        std::fwrite(report.data(), 1, report.size(), stdout);
    } catch (const geometry::ConversionError&) {
        return Fail("a tabela " + arguments->tablePath + " tem uma distância que não é um número\n");
    }
    return 0;
}
