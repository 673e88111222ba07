#pragma once

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

// Files written by the report writers, read back by programs that share no
// code with them: poppler's pdftotext and pdfinfo, and Python's zipfile and
// XML parser (Debian's /usr/bin/python3). Linux only.
namespace testing_support {

// A file of its own in the temporary folder, removed when it goes.
class TemporaryFile {
public:
    TemporaryFile(const std::string& suffix, const std::string& bytes)
        : path_(std::filesystem::temp_directory_path() /
                ("quorvel_report_" + std::to_string(std::random_device{}()) + suffix)) {
        std::ofstream(path_, std::ios::binary) << bytes;
    }
    ~TemporaryFile() {
        std::error_code ignored;
        std::filesystem::remove(path_, ignored);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    std::string Path() const { return path_.string(); }

private:
    std::filesystem::path path_;
};

// What the command writes to its standard output; empty when it fails.
inline std::string CommandOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return output;
    char buffer[65536];
    for (std::size_t read; (read = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, read);
    return pclose(pipe) == 0 ? output : std::string();
}

inline bool HasProgram(const std::string& name) {
    return std::system(("command -v " + name + " >/dev/null 2>&1").c_str()) == 0;
}

}  // namespace testing_support
