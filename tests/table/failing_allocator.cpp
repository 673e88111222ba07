#include "tests/table/failing_allocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace test_memory {

namespace {

// Each block carries its size in front of it, kept at the alignment operator
// new promises.
constexpr std::size_t kHeader = alignof(std::max_align_t);

std::atomic<std::size_t> bytesInUse{0};

thread_local long allocationsBeforeFailure = 0;  // 0: none asked for
thread_local std::size_t limit = 0;              // 0: none
thread_local bool failed = false;

bool MustFail(std::size_t size) {
    if (allocationsBeforeFailure > 0 && --allocationsBeforeFailure == 0) return true;
    return limit != 0 && bytesInUse.load(std::memory_order_relaxed) + size > limit;
}

}  // namespace

std::size_t BytesInUse() { return bytesInUse.load(); }

void FailAllocation(long n) {
    allocationsBeforeFailure = n;
    failed = false;
}

void LimitBytesInUse(std::size_t bytes) {
    limit = bytes;
    failed = false;
}

bool AllowAllocations() {
    allocationsBeforeFailure = 0;
    limit = 0;
    return failed;
}

}  // namespace test_memory

void* operator new(std::size_t size) {
    using namespace test_memory;
    if (MustFail(size)) {
        failed = true;
        throw std::bad_alloc();
    }
    void* block = std::malloc(size + kHeader);
    if (block == nullptr) throw std::bad_alloc();
    *static_cast<std::size_t*>(block) = size;
    bytesInUse.fetch_add(size, std::memory_order_relaxed);
    return static_cast<char*>(block) + kHeader;
}

void operator delete(void* pointer) noexcept {
    using namespace test_memory;
    if (pointer == nullptr) return;
    void* block = static_cast<char*>(pointer) - kHeader;
    bytesInUse.fetch_sub(*static_cast<std::size_t*>(block), std::memory_order_relaxed);
    std::free(block);
}

void operator delete(void* pointer, std::size_t) noexcept { operator delete(pointer); }
