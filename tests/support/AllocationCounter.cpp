/*
 * Tallies heap requests per thread: the wrapped C functions and operator new report to
 * noteAllocation, then pass the request on to the real allocator. An AllocationCounter switches
 * the tally on for its thread and reads it.
 */
#include "AllocationCounter.h"

#include <cstdlib>
#include <new>

extern "C"
{
void* __real_malloc(std::size_t size);
void* __real_calloc(std::size_t count, std::size_t size);
void* __real_realloc(void* pointer, std::size_t size);
void __real_free(void* pointer);
}

namespace
{
thread_local bool counting = false;
thread_local std::size_t allocations = 0;
thread_local std::size_t allocatedBytes = 0;

void noteAllocation(std::size_t size)
{
    if (counting)
    {
        ++allocations;
        allocatedBytes += size;
    }
}
} // namespace

extern "C"
{
// With --wrap, the linker sends calls to malloc here and binds __real_malloc to the true one.
void* __wrap_malloc(std::size_t size)
{
    noteAllocation(size);
    return __real_malloc(size);
}

void* __wrap_calloc(std::size_t count, std::size_t size)
{
    noteAllocation(count * size);
    return __real_calloc(count, size);
}

void* __wrap_realloc(void* pointer, std::size_t size)
{
    noteAllocation(size);
    return __real_realloc(pointer, size);
}

void __wrap_free(void* pointer)
{
    __real_free(pointer);
}
}

// Calls __real_malloc directly, as malloc would count the request twice. Size 0 becomes 1 because
// operator new must not return null.
void* operator new(std::size_t size)
{
    noteAllocation(size);
    if (auto* pointer = __real_malloc(size == 0 ? 1 : size))
        return pointer;
    throw std::bad_alloc();
}

void* operator new[](std::size_t size)
{
    return operator new(size);
}

void operator delete(void* pointer) noexcept
{
    __real_free(pointer);
}

void operator delete[](void* pointer) noexcept
{
    __real_free(pointer);
}

void operator delete(void* pointer, std::size_t) noexcept
{
    __real_free(pointer);
}

void operator delete[](void* pointer, std::size_t) noexcept
{
    __real_free(pointer);
}

namespace test
{

// The tally is shared by the thread, so a nested counter would reset the outer one and stop it on
// closing.
AllocationCounter::AllocationCounter()
{
    allocations = 0;
    allocatedBytes = 0;
    counting = true;
}

AllocationCounter::~AllocationCounter()
{
    counting = false;
}

std::size_t AllocationCounter::count() const
{
    return allocations;
}

std::size_t AllocationCounter::bytes() const
{
    return allocatedBytes;
}

} // namespace test
