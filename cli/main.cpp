// quorvel-cli COMANDO ...: the program's reports without its window, for
// scripts and batch work. Exit 2, with the reason on standard error, for bad
// arguments, an unreadable file, a report file that cannot be written or
// too little memory.
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#include "cli/command_line.h"
#include "cli/commands.h"
#include "cli/report_files.h"
#include "text/utf8_path.h"

#ifdef _WIN32
#include <windows.h>
#include <shellapi.h>
#endif

namespace {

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

}  // namespace

int main(int argc, char** argv) {
#ifdef _WIN32
    SetConsoleOutputCP(CP_UTF8);
#endif
    try {
        const std::vector<std::string> arguments = Utf8Arguments(argc, argv);
        if (arguments.empty()) return cli::FailWithUsage();
        for (const cli::CommandEntry& command : cli::kCommands) {
            if (arguments[0] != command.name) continue;
            try {
                return command.run({arguments.begin() + 1, arguments.end()});
            } catch (const cli::CommandFailure& failure) {
                return cli::Fail(failure.what());
            }
        }
        return cli::FailWithUsage();
    } catch (const std::bad_alloc&) {
        return cli::Fail("não há memória suficiente para este arquivo");
    }
}
