#include "app/program_lock.h"

#include <QDir>
#include <QFile>

#ifdef _WIN32
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#endif

#ifdef _WIN32

namespace {
const wchar_t* NativePath(const QString& path) { return reinterpret_cast<const wchar_t*>(path.utf16()); }
}  // namespace

ProgramLock::ProgramLock(const QString& path) : path_(QDir::toNativeSeparators(path)) {
    // Others may read it; one that would write it, this program's own later
    // holders included, is refused while the handle is open.
    handle_ = CreateFileW(NativePath(path_), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                          FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle_ != INVALID_HANDLE_VALUE) return;
    const DWORD error = GetLastError();
    // A file another handle holds, or one it is removing.
    heldByAnother_ = error == ERROR_SHARING_VIOLATION || (error == ERROR_ACCESS_DENIED && QFile::exists(path));
}

ProgramLock::~ProgramLock() {
    if (!Held()) return;
    CloseHandle(handle_);
    DeleteFileW(NativePath(path_));
}

bool ProgramLock::Held() const { return handle_ != INVALID_HANDLE_VALUE; }

bool ProgramLock::Write(QByteArrayView content) {
    if (!Held()) return false;
    DWORD written = 0;
    LARGE_INTEGER start{};
    return SetFilePointerEx(handle_, start, nullptr, FILE_BEGIN) &&
           WriteFile(handle_, content.data(), static_cast<DWORD>(content.size()), &written, nullptr) &&
           written == static_cast<DWORD>(content.size()) && SetEndOfFile(handle_);
}

#else

ProgramLock::ProgramLock(const QString& path) : path_(path) {
    const QByteArray name = QFile::encodeName(path_);
    fd_ = ::open(name.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd_ < 0) return;
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
        heldByAnother_ = errno == EWOULDBLOCK;
        ::close(fd_);
        fd_ = -1;
    }
}

ProgramLock::~ProgramLock() {
    if (!Held()) return;
    ::unlink(QFile::encodeName(path_).constData());  // while held, so no one takes it between
    ::close(fd_);
}

bool ProgramLock::Held() const { return fd_ >= 0; }

bool ProgramLock::Write(QByteArrayView content) {
    if (!Held() || ::ftruncate(fd_, 0) != 0) return false;
    const char* data = content.data();
    qsizetype left = content.size();
    off_t at = 0;
    while (left > 0) {
        const ssize_t written = ::pwrite(fd_, data, static_cast<size_t>(left), at);
        if (written <= 0) return false;
        data += written;
        at += written;
        left -= written;
    }
    return true;
}

#endif
