#pragma once

// The system calls of the file module, failed on request: the suite is
// linked with --wrap for each, so the module's calls come here first and
// pass through unless one is armed. Linux only.
namespace failing_calls {

enum class Call { Open, Write, Fsync, Rename };

// The next `skip` calls of `call` pass, the one after fails with `error`,
// then calls pass again.
void FailNext(Call call, int error, int skip = 0);

// Every call passes again.
void Disarm();

}  // namespace failing_calls
