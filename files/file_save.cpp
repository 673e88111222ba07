#include "files/file_save.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <random>

#include "files/file_errors.h"
#include "text/utf8_path.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {

namespace {

namespace fs = std::filesystem;
using text_encoding::Utf8Path;
using text_encoding::Utf8Text;

class Saving {
public:
    explicit Saving(std::string shownPath) : shown_(std::move(shownPath)) {}
    [[noreturn]] void Fail(const std::string& reason) const {
        throw FileSaveError("Não foi possível salvar " + shown_ + ": " + reason);
    }
    [[noreturn]] void FailErrno() const { Fail(ErrorReason(errno)); }

private:
    std::string shown_;
};

// The file a link names, through a chain of links; the path itself otherwise.
fs::path LinkTarget(fs::path path) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(path, error))) return path;
        const fs::path next = fs::read_symlink(path, error);
        if (error) return path;
        path = next.is_absolute() ? next : path.parent_path() / next;
    }
    return path;
}

int OpenNew(const fs::path& path) {
#ifdef _WIN32
    return _wopen(path.c_str(), _O_WRONLY | _O_CREAT | _O_EXCL | _O_BINARY, _S_IREAD | _S_IWRITE);
#else
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
#endif
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        const size_t chunk = std::min<size_t>(content.size(), 1 << 30);
#ifdef _WIN32
        const int written = _write(fd, content.data(), static_cast<unsigned>(chunk));
#else
        const ssize_t written = ::write(fd, content.data(), chunk);
        if (written < 0 && errno == EINTR) continue;
#endif
        if (written <= 0) {
            if (written == 0) errno = ENOSPC;
            return false;
        }
        content.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool Flush(int fd) {
#ifdef _WIN32
    return _commit(fd) == 0;
#else
    return ::fsync(fd) == 0;
#endif
}

int CloseFile(int fd) {
#ifdef _WIN32
    return _close(fd);
#else
    return ::close(fd);
#endif
}

// A new file beside the target, of a name no one else uses: created here,
// removed again unless kept.
class TemporaryFile {
public:
    TemporaryFile(const fs::path& target, const Saving& saving) {
        std::random_device seed;
        std::mt19937_64 random(seed());
        for (int attempt = 0; attempt < 100; ++attempt) {
            char suffix[24];
            std::snprintf(suffix, sizeof suffix, ".~%08llx", static_cast<unsigned long long>(random() & 0xFFFFFFFFu));
            fs::path candidate = target;
            candidate += suffix;
            fd_ = OpenNew(candidate);
            if (fd_ >= 0) {
                path_ = candidate;
                return;
            }
            if (errno != EEXIST) saving.FailErrno();
        }
        saving.Fail("não há nome livre para o arquivo temporário");
    }
    ~TemporaryFile() {
        if (fd_ >= 0) CloseFile(fd_);
        std::error_code ignored;
        if (!kept_ && !path_.empty()) fs::remove(path_, ignored);
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int Descriptor() const { return fd_; }
    const fs::path& Path() const { return path_; }
    bool Close() {
        const int fd = fd_;
        fd_ = -1;
        return CloseFile(fd) == 0;
    }
    void Keep() { kept_ = true; }

private:
    int fd_ = -1;
    fs::path path_;
    bool kept_ = false;
};

#ifdef _WIN32
void Replace(const fs::path& from, const fs::path& to, const Saving& saving) {
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        saving.Fail(WindowsErrorReason(GetLastError()));
    }
}
#else
void Replace(const fs::path& from, const fs::path& to, const Saving& saving) {
    if (::rename(from.c_str(), to.c_str()) != 0) saving.FailErrno();
}

// Another hard link would keep the old content if the file were replaced:
// the content goes into the file itself.
void WriteInPlace(const fs::path& target, std::string_view content, TemporaryFile& temporary, const Saving& saving) {
    const int fd = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    const bool written = fd >= 0 && WriteAll(fd, content) && Flush(fd);
    const int error = errno;
    if (fd >= 0 && ::close(fd) != 0 && written) saving.FailErrno();
    if (!written) {
        temporary.Keep();
        saving.Fail(ErrorReason(error) + "; o conteúdo foi salvo em " + Utf8Text(temporary.Path()));
    }
}
#endif

}  // namespace

void SaveFileContent(const std::string& utf8Path, std::string_view content) {
    const Saving saving(utf8Path);
    const fs::path target = LinkTarget(Utf8Path(utf8Path));
    std::error_code error;
    const fs::file_status status = fs::status(target, error);
    const bool exists = fs::exists(status);
    if (fs::is_directory(status)) saving.Fail("é uma pasta");
    if (exists && !fs::is_regular_file(status)) saving.Fail("não é um arquivo comum");
    if (exists) {
        constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
        if ((status.permissions() & kWrite) == fs::perms::none) saving.Fail("o arquivo é somente leitura");
#ifndef _WIN32
        if (::access(target.c_str(), W_OK) != 0) saving.FailErrno();
#endif
    }

    TemporaryFile temporary(target, saving);
#ifndef _WIN32
    struct stat existing {};
    const bool hasExisting = exists && ::stat(target.c_str(), &existing) == 0;
    if (hasExisting) {  // the new file takes the old one's permissions and, where allowed, owner
        if (::fchmod(temporary.Descriptor(), existing.st_mode & 07777) != 0) saving.FailErrno();
        [[maybe_unused]] const int ignored = ::fchown(temporary.Descriptor(), existing.st_uid, existing.st_gid);
    }
#endif
    if (!WriteAll(temporary.Descriptor(), content) || !Flush(temporary.Descriptor())) saving.FailErrno();
    if (!temporary.Close()) saving.FailErrno();
#ifndef _WIN32
    if (hasExisting && existing.st_nlink > 1) {
        WriteInPlace(target, content, temporary, saving);
        return;
    }
#endif
    Replace(temporary.Path(), target, saving);
    temporary.Keep();  // it is the target now
}

}  // namespace files
