// Counts heap allocations made by the current thread while a scope is open, in any library of the
// process, plug-ins loaded at run time included: the sanitizer build's allocator reports every
// allocation to a hook. Unavailable (available() is false) in builds without the sanitizers.
#pragma once

#include <cstddef>

namespace test
{

class AnyLibraryAllocationCounter
{
public:
    AnyLibraryAllocationCounter();
    ~AnyLibraryAllocationCounter();

    static bool available();
    std::size_t count() const;
};

} // namespace test
