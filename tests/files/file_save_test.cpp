// Saving a file as editors do: the previous file whole until the new one is
// complete, links and permissions kept, read-only files refused, every
// failure said in Portuguese, names in any script.
#include "files/file_save.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <random>

#include <cerrno>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "tests/files/failing_calls.h"
#include "text/utf8_path.h"

namespace files {
namespace {

namespace fs = std::filesystem;
using text_encoding::Utf8Path;
using text_encoding::Utf8Text;

class FileSave : public ::testing::Test {
protected:
    void SetUp() override {
        // A folder of this run's own: the suite runs in several processes at once.
        folder = fs::temp_directory_path() / Utf8Path("quorvel_save_" + std::to_string(std::random_device{}()) + "_" +
                                                      ::testing::UnitTest::GetInstance()->current_test_info()->name() + " Área ção");
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override {
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder, ignored);
    }
    std::string PathOf(const std::string& name) const { return Utf8Text(folder / Utf8Path(name)); }
    static std::string Content(const std::string& path) {
        std::ifstream in(Utf8Path(path), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    static void Write(const std::string& path, const std::string& content) {
        std::ofstream(Utf8Path(path), std::ios::binary) << content;
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder)) names.push_back(Utf8Text(entry.path().filename()));
        std::sort(names.begin(), names.end());
        return names;
    }
    // The message of the failed save, or "" when it was saved.
    static std::string Failure(const std::string& path, const std::string& content) {
        try {
            SaveFileContent(path, content);
            return "";
        } catch (const FileSaveError& error) {
            return error.what();
        }
    }

    fs::path folder;
};

TEST_F(FileSave, AccentedNamesAreTheFilesNames) {
    const std::string path = PathOf("Área do lote ção.dxf");
    SaveFileContent(path, "novo");
    EXPECT_EQ(Names(), std::vector<std::string>{"Área do lote ção.dxf"});
    EXPECT_EQ(Content(path), "novo");
    SaveFileContent(path, "de novo");  // over the file
    EXPECT_EQ(Content(path), "de novo");
    EXPECT_EQ(Names(), std::vector<std::string>{"Área do lote ção.dxf"});  // no temporary left
}

TEST_F(FileSave, TheUsersOwnFilesBesideItAreLeftAlone) {
    const std::string path = PathOf("lote.dxf");
    Write(path, "antigo");
    Write(path + ".partial", "do usuário");
    SaveFileContent(path, "novo");
    EXPECT_EQ(Content(path), "novo");
    EXPECT_EQ(Content(path + ".partial"), "do usuário");
    EXPECT_EQ(Names(), (std::vector<std::string>{"lote.dxf", "lote.dxf.partial"}));
}

TEST_F(FileSave, WhatCannotBeSavedIsRefusedAndTheFileKept) {
    const std::string readOnly = PathOf("somente leitura.dxf");
    Write(readOnly, "antigo");
    fs::permissions(Utf8Path(readOnly), fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    fs::create_directory(Utf8Path(PathOf("pasta.dxf")));
    std::vector<std::pair<std::string, std::string>> cases = {
        {readOnly, "o arquivo é somente leitura"},
        {PathOf("pasta.dxf"), "é uma pasta"},
        {PathOf("não há/lote.dxf"), "a pasta não existe"},
    };
#ifndef _WIN32
    cases.push_back({"/dev/null", "não é um arquivo comum"});  // a device is written to, never replaced
#endif
    for (const auto& [path, reason] : cases) EXPECT_EQ(Failure(path, "novo"), "Não foi possível salvar " + path + ": " + reason);
    EXPECT_EQ(Content(readOnly), "antigo");
    EXPECT_EQ(Names(), (std::vector<std::string>{"pasta.dxf", "somente leitura.dxf"}));
}

#ifndef _WIN32
TEST_F(FileSave, LinksAndPermissionsAreKept) {
    const std::string target = PathOf("alvo.dxf");
    Write(target, "antigo");
    fs::permissions(Utf8Path(target), fs::perms::owner_read | fs::perms::owner_write);  // 0600
    fs::create_symlink("alvo.dxf", Utf8Path(PathOf("atalho.dxf")));
    fs::create_hard_link(Utf8Path(target), Utf8Path(PathOf("outro nome.dxf")));

    SaveFileContent(PathOf("atalho.dxf"), "novo");
    EXPECT_TRUE(fs::is_symlink(Utf8Path(PathOf("atalho.dxf"))));
    EXPECT_EQ(Content(target), "novo");
    EXPECT_EQ(Content(PathOf("outro nome.dxf")), "novo");  // the other hard link sees it too
    EXPECT_EQ(fs::hard_link_count(Utf8Path(target)), 2u);
    EXPECT_EQ(fs::status(Utf8Path(target)).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);

    const std::string single = PathOf("só.dxf");
    Write(single, "antigo");
    fs::permissions(Utf8Path(single), fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);  // 0640
    SaveFileContent(single, "novo");
    EXPECT_EQ(fs::status(Utf8Path(single)).permissions() & fs::perms::all,
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Names(), (std::vector<std::string>{"alvo.dxf", "atalho.dxf", "outro nome.dxf", "só.dxf"}));
}

#endif

#ifdef QUORVEL_FAILING_CALLS
// What the disk refuses in the middle of a save (a full disk, a read-only
// mount, a quota, an I/O error) is said in Portuguese, and the previous file
// stays whole with nothing left beside it.
TEST_F(FileSave, AFailureOfTheDiskKeepsThePreviousFile) {
    using failing_calls::Call;
    struct Case {
        Call call;
        int error;
        const char* reason;
    };
    const Case cases[] = {
        {Call::Open, EROFS, "o disco é somente leitura"},
        {Call::Open, ENOSPC, "disco cheio"},
        {Call::Write, ENOSPC, "disco cheio"},
        {Call::Write, EIO, "erro de leitura ou gravação no disco"},
        {Call::Fsync, EDQUOT, "cota de disco esgotada"},
        {Call::Rename, EBUSY, "o arquivo está em uso"},
    };
    const std::string path = PathOf("tabela.txt");
    Write(path, "antigo");
    for (const Case& c : cases) {
        failing_calls::FailNext(c.call, c.error);
        EXPECT_EQ(Failure(path, "novo"), "Não foi possível salvar " + path + ": " + c.reason);
        failing_calls::Disarm();
        EXPECT_EQ(Content(path), "antigo") << c.reason;
        EXPECT_EQ(Names(), std::vector<std::string>{"tabela.txt"}) << c.reason;
    }
}

// A file with another hard link is written in place once the new content is
// safe in a file of its own; when that write fails, the message says where
// the content is.
TEST_F(FileSave, AFailedWriteInPlaceNamesTheCopy) {
    const std::string target = PathOf("alvo.txt");
    Write(target, "antigo");
    fs::create_hard_link(Utf8Path(target), Utf8Path(PathOf("outro.txt")));
    failing_calls::FailNext(failing_calls::Call::Write, ENOSPC, 1);  // the temporary file's write passes
    const std::string message = Failure(target, "novo");
    failing_calls::Disarm();
    const std::string prefix = "Não foi possível salvar " + target + ": disco cheio; o conteúdo foi salvo em ";
    ASSERT_EQ(message.substr(0, prefix.size()), prefix);
    EXPECT_EQ(Content(message.substr(prefix.size())), "novo");
}
#endif

}  // namespace
}  // namespace files
