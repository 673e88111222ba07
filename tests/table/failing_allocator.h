#pragma once

#include <cstddef>

// The test program's operator new, replaced: it counts the bytes in use and,
// on request, fails as when memory runs out. Failures are asked for by the
// thread that is to see them and hit only that thread.
namespace test_memory {

// Bytes handed out by operator new and not yet given back, all threads.
std::size_t BytesInUse();

// The n-th allocation from now on (1 for the next) throws std::bad_alloc,
// once; the allocations after it succeed again.
void FailAllocation(long n);

// Allocations that would take BytesInUse() past `limit` throw std::bad_alloc,
// until AllowAllocations.
void LimitBytesInUse(std::size_t limit);

// Ends FailAllocation and LimitBytesInUse. True when an allocation was made
// to fail since they were asked for.
bool AllowAllocations();

// Fails allocations while it lives as FailAllocation(n) asks, and allows them
// again when it goes, however the scope is left.
class FailingAllocation {
public:
    explicit FailingAllocation(long n) { FailAllocation(n); }
    ~FailingAllocation() { AllowAllocations(); }
    FailingAllocation(const FailingAllocation&) = delete;
    FailingAllocation& operator=(const FailingAllocation&) = delete;
};

}  // namespace test_memory
