// Counts heap allocations made by the current thread while a scope is open: every malloc,
// calloc and realloc (the test executable links with --wrap for them) and every operator new.
#pragma once

#include <cstddef>

namespace test
{

class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();
    std::size_t count() const;
    // What those allocations asked for, in bytes (a realloc counts its new size).
    std::size_t bytes() const;
};

} // namespace test
