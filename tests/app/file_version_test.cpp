// The executable's version, read back from files with and without one. This
// program carries version 10.2.0.255 (an ELF section of ours, or a Windows
// version resource).
#include "app/file_version.h"
#include "text/utf8_path.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#ifdef _WIN32
#include <windows.h>
#endif

namespace {

using text_encoding::Utf8Path;
using text_encoding::Utf8Text;

// Gives the path of the running program, the one file whose version these tests know beforehand.
// Outside Windows it follows the /proc/self/exe link, so it needs a system with that entry.
std::string OwnPath() {
#ifdef _WIN32
    char path[MAX_PATH];
    // The call returns the number of characters written, which becomes the string's length.
    return std::string(path, GetModuleFileNameA(nullptr, path, MAX_PATH));
#else
    return std::filesystem::read_symlink("/proc/self/exe").string();
#endif
}

TEST(FileVersionText, OfAnExecutableWithAVersion) {
    EXPECT_EQ(FileVersionText(OwnPath()), std::optional<std::string>("10.2.0.255"));
}

TEST(FileVersionText, OfAFileWhoseNameAndFolderHoldAccents) {
    // The copy has the same bytes as the running program, so the same version must come back and
    // only the path is tried. The random number keeps runs from sharing a folder.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / Utf8Path("quorvel João ção " + std::to_string(std::random_device{}()));
    std::filesystem::create_directories(folder);
    const std::filesystem::path copy = folder / Utf8Path("Área ★.exe");
    std::filesystem::copy_file(Utf8Path(OwnPath()), copy, std::filesystem::copy_options::overwrite_existing);
    EXPECT_EQ(FileVersionText(Utf8Text(copy)), std::optional<std::string>("10.2.0.255"));
    std::filesystem::remove_all(folder);
}

TEST(FileVersionText, NothingForFilesWithoutOne) {
    EXPECT_EQ(FileVersionText(OTHER_EXECUTABLE), std::nullopt);  // an executable without a version
    EXPECT_EQ(FileVersionText("/nonexistent/quorvel"), std::nullopt);
    const std::filesystem::path text =
        std::filesystem::temp_directory_path() / ("quorvel_not_an_executable_" + std::to_string(std::random_device{}()) + ".txt");
    // The literal is split because E is a hex digit and would join the \x7f escape. The temporary
    // stream closes at the semicolon, so the text is on disk before it is read.
    std::ofstream(text) << "\x7f" "ELF not really";
    EXPECT_EQ(FileVersionText(text.string()), std::nullopt);
    std::filesystem::remove(text);
}

}  // namespace
