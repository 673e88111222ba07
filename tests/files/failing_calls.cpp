#include "tests/files/failing_calls.h"

#include <cerrno>
#include <cstdarg>
#include <cstddef>

#include <fcntl.h>
#include <sys/types.h>

extern "C" {
int __real_open(const char* path, int flags, ...);
ssize_t __real_write(int fd, const void* data, size_t size);
int __real_fsync(int fd);
int __real_rename(const char* from, const char* to);
}

namespace failing_calls {

namespace {

struct Armed {
    bool on = false;
    Call call = Call::Open;
    int error = 0;
    int skip = 0;
};
Armed armed;

// Whether this call of `call` is to fail; sets errno when it is.
bool Fails(Call call) {
    if (!armed.on || armed.call != call) return false;
    if (armed.skip > 0) {
        --armed.skip;
        return false;
    }
    armed.on = false;
    errno = armed.error;
    return true;
}

}  // namespace

void FailNext(Call call, int error, int skip) { armed = {true, call, error, skip}; }

void Disarm() { armed = {}; }

}  // namespace failing_calls

using failing_calls::Call;

extern "C" {

int __wrap_open(const char* path, int flags, ...) {
    mode_t mode = 0;
    if (flags & O_CREAT) {
        va_list arguments;
        va_start(arguments, flags);
        mode = static_cast<mode_t>(va_arg(arguments, int));
        va_end(arguments);
    }
    if (failing_calls::Fails(Call::Open)) return -1;
    return __real_open(path, flags, mode);
}

ssize_t __wrap_write(int fd, const void* data, size_t size) {
    if (fd > 2 && failing_calls::Fails(Call::Write)) return -1;
    return __real_write(fd, data, size);
}

int __wrap_fsync(int fd) { return failing_calls::Fails(Call::Fsync) ? -1 : __real_fsync(fd); }

int __wrap_rename(const char* from, const char* to) {
    return failing_calls::Fails(Call::Rename) ? -1 : __real_rename(from, to);
}

}  // extern "C"
