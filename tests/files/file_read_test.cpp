// Reading a file whole for an open: only a regular file, never past the
// limit, every refusal said in Portuguese, names in any script.
#include "files/file_read.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#ifndef _WIN32
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#endif

#include "text/utf8_path.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using text_encoding::Utf8Path;
using text_encoding::Utf8Text;

class FileRead : public ::testing::Test {
protected:
    void SetUp() override {
        folder = fs::temp_directory_path() / Utf8Path("quorvel_read_" + std::to_string(std::random_device{}()) + " ção");
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
    std::string PathOf(const std::string& name) const { return Utf8Text(folder / Utf8Path(name)); }
    static void Write(const std::string& path, const std::string& content) {
        std::ofstream(Utf8Path(path), std::ios::binary) << content;
    }
    // The reason the read was refused, or "" when it read `expected`.
    static std::string Refusal(const std::string& path, std::size_t largest, const std::string& expected = "") {
        std::string reason;
        const std::optional<std::string> bytes = ReadFileBytes(path, largest, &reason);
        if (!bytes) return reason;
        EXPECT_EQ(*bytes, expected);
        return "";
    }

    fs::path folder;
};

TEST_F(FileRead, AFileIsReadWholeUpToItsLimit) {
    const std::string content = std::string("a\0b", 3) + std::string(100'000, 'x');
    Write(PathOf("Área.txt"), content);
    EXPECT_EQ(Refusal(PathOf("Área.txt"), content.size(), content), "");
    EXPECT_EQ(Refusal(PathOf("Área.txt"), content.size() - 1), "tem 100.003 bytes, mais que o limite de 100.002 bytes");
    Write(PathOf("vazio.txt"), "");
    EXPECT_EQ(Refusal(PathOf("vazio.txt"), 0), "");
    Write(PathOf("grande.txt"), std::string(3 * 1024 * 1024 + 1, 'x'));
    EXPECT_EQ(Refusal(PathOf("grande.txt"), 2 * 1024 * 1024), "tem 3 MB, mais que o limite de 2 MB");
}

TEST_F(FileRead, WhatIsNoRegularFileIsRefusedWithWhatItIs) {
    fs::create_directory(Utf8Path(PathOf("pasta")));
    std::vector<std::pair<std::string, std::string>> cases = {
        {PathOf("não existe.txt"), "o arquivo não existe"},
        {PathOf("pasta"), "é uma pasta"},
        {PathOf("não há/tabela.txt"), "o arquivo não existe"},
    };
#ifndef _WIN32
    ASSERT_EQ(::mkfifo(PathOf("fila").c_str(), 0600), 0);  // never opened: it would wait for a writer
    cases.push_back({PathOf("fila"), "é um FIFO (pipe), não um arquivo"});
    cases.push_back({"/dev/zero", "é um dispositivo, não um arquivo"});  // without end
    cases.push_back({"/dev/null", "é um dispositivo, não um arquivo"});
    fs::create_symlink("pasta", Utf8Path(PathOf("atalho")));
    cases.push_back({PathOf("atalho"), "é uma pasta"});  // a link is what it names

    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const std::string socketPath = (fs::temp_directory_path() / ("quorvel_socket_" + std::to_string(::getpid()))).string();
    socketPath.copy(address.sun_path, sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    cases.push_back({socketPath, "é um soquete, não um arquivo"});
#endif
    for (const auto& [path, reason] : cases) EXPECT_EQ(Refusal(path, 1024), reason) << path;
#ifndef _WIN32
    ::close(listener);
    fs::remove(socketPath);
#endif
}

#ifndef _WIN32
TEST_F(FileRead, AFileThatCannotBeOpenedSaysWhy) {
    if (::geteuid() == 0) GTEST_SKIP() << "the superuser reads every file";
    Write(PathOf("fechado.txt"), "segredo");
    fs::permissions(Utf8Path(PathOf("fechado.txt")), fs::perms::none);
    EXPECT_EQ(Refusal(PathOf("fechado.txt"), 1024), "permissão negada");
}
#endif

}  // namespace
}  // namespace files
