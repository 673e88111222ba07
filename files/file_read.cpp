#include "files/file_read.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>

#include "files/file_errors.h"
#include "text/utf8_path.h"

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace files {

namespace {

namespace fs = std::filesystem;

std::string WithThousands(std::uintmax_t value) {
    std::string digits = std::to_string(value);
    for (std::size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ".");
    return digits;
}

// A size in the unit that reads best ("2.048 MB", "12 KB", "100 bytes"), to
// the nearest whole one.
std::string SizeText(std::uintmax_t bytes, bool exact) {
    constexpr std::uintmax_t kKilobyte = 1024, kMegabyte = 1024 * 1024;
    if (exact || bytes < kKilobyte) return WithThousands(bytes) + " bytes";
    if (bytes < kMegabyte) return WithThousands((bytes + kKilobyte / 2) / kKilobyte) + " KB";
    return WithThousands((bytes + kMegabyte / 2) / kMegabyte) + " MB";
}

std::string TooLarge(std::uintmax_t size, std::size_t largest) {
    // Sizes that round alike are told in bytes.
    const bool exact = SizeText(size, false) == SizeText(largest, false);
    return "tem " + SizeText(size, exact) + ", mais que o limite de " + SizeText(largest, exact);
}

// What a path that is no regular file is, said as a reason.
std::string KindReason(const fs::file_status& status) {
    switch (status.type()) {
        case fs::file_type::not_found: return "o arquivo não existe";
        case fs::file_type::directory: return "é uma pasta";
        case fs::file_type::block:
        case fs::file_type::character: return "é um dispositivo, não um arquivo";
        case fs::file_type::fifo: return "é um FIFO (pipe), não um arquivo";
        case fs::file_type::socket: return "é um soquete, não um arquivo";
        default: return "não é um arquivo comum";
    }
}

bool Failed(std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
    return false;
}

#ifdef _WIN32
int OpenForReading(const fs::path& path) { return _wopen(path.c_str(), _O_RDONLY | _O_BINARY); }
long long ReadSome(int fd, char* into, std::size_t size) {
    return _read(fd, into, static_cast<unsigned>(std::min<std::size_t>(size, 1 << 30)));
}
int CloseFile(int fd) { return _close(fd); }
bool IsRegular(int fd, std::uintmax_t& size) {
    struct _stat64 status {};
    if (_fstat64(fd, &status) != 0 || (status.st_mode & _S_IFMT) != _S_IFREG) return false;
    size = static_cast<std::uintmax_t>(status.st_size);
    return true;
}
#else
// Without blocking: a FIFO put in the file's place after the check must not
// wait for a writer.
int OpenForReading(const fs::path& path) { return ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC); }
long long ReadSome(int fd, char* into, std::size_t size) {
    for (;;) {
        const ssize_t read = ::read(fd, into, std::min<std::size_t>(size, 1 << 30));
        if (read >= 0 || errno != EINTR) return read;
    }
}
int CloseFile(int fd) { return ::close(fd); }
bool IsRegular(int fd, std::uintmax_t& size) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) return false;
    size = static_cast<std::uintmax_t>(status.st_size);
    return true;
}
#endif

// The descriptor, closed when it goes.
class OpenFile {
public:
    explicit OpenFile(int fd) : fd_(fd) {}
    ~OpenFile() {
        if (fd_ >= 0) CloseFile(fd_);
    }
    OpenFile(const OpenFile&) = delete;
    OpenFile& operator=(const OpenFile&) = delete;
    int Descriptor() const { return fd_; }

private:
    int fd_;
};

}  // namespace

std::optional<std::string> ReadFileBytes(const std::string& utf8Path, std::size_t largest, std::string* reason) {
    const fs::path path = text_encoding::Utf8Path(utf8Path);
    std::error_code error;
    const fs::file_status status = fs::status(path, error);
    if (error && status.type() != fs::file_type::not_found) {
        Failed(reason, ErrorReason(error.value()));
        return std::nullopt;
    }
    if (status.type() != fs::file_type::regular) {
        Failed(reason, KindReason(status));
        return std::nullopt;
    }
    const OpenFile file(OpenForReading(path));
    if (file.Descriptor() < 0) {
        Failed(reason, errno == ENOENT ? "o arquivo não existe" : ErrorReason(errno));
        return std::nullopt;
    }
    std::uintmax_t size = 0;
    if (!IsRegular(file.Descriptor(), size)) {
        Failed(reason, "não é um arquivo comum");
        return std::nullopt;
    }
    if (size > largest) {
        Failed(reason, TooLarge(size, largest));
        return std::nullopt;
    }
    // The size the file had, then whatever it grew by while it was read: one
    // byte past the limit is enough to refuse it.
    std::string bytes(static_cast<std::size_t>(size), '\0');
    std::size_t filled = 0;
    char more[64 * 1024];
    for (;;) {
        const bool inPlace = filled < bytes.size();
        char* into = inPlace ? bytes.data() + filled : more;
        const long long read = ReadSome(file.Descriptor(), into, inPlace ? bytes.size() - filled : sizeof more);
        if (read < 0) {
            Failed(reason, ErrorReason(errno));
            return std::nullopt;
        }
        if (read == 0) break;
        if (!inPlace) bytes.resize(filled + static_cast<std::size_t>(read));
        if (!inPlace) std::copy(more, more + read, bytes.data() + filled);
        filled += static_cast<std::size_t>(read);
        if (filled > largest) {
            Failed(reason, TooLarge(filled, largest));
            return std::nullopt;
        }
    }
    bytes.resize(filled);
    return bytes;
}

}  // namespace files
