/*
 * Counts allocations through a hook in the sanitizer's allocator, which runs on the allocating
 * thread and so sees that thread's own flag and tally.
 */
#include "AnyLibraryAllocationCounter.h"

extern "C"
{
// From the sanitizer runtime; weak, so that builds without it still link.
int __sanitizer_install_malloc_and_free_hooks(void (*malloc_hook)(const volatile void*, std::size_t),
                                              void (*free_hook)(const volatile void*)) __attribute__((weak));
}

namespace test
{

namespace
{
thread_local bool counting = false;
thread_local std::size_t allocations = 0;

void onMalloc(const volatile void*, std::size_t)
{
    if (counting)
        ++allocations;
}

void onFree(const volatile void*) {}

bool installHooks()
{
    // Without the sanitizer runtime the weak symbol is null, so it is tested before the call.
    return __sanitizer_install_malloc_and_free_hooks != nullptr
           && __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
}
} // namespace

bool AnyLibraryAllocationCounter::available()
{
    // The static makes the installation happen once, however many counters are opened; a second
    // hook would count twice.
    static const bool installed = installHooks();
    return installed;
}

AnyLibraryAllocationCounter::AnyLibraryAllocationCounter()
{
    available();
    allocations = 0;
    counting = true;
}

AnyLibraryAllocationCounter::~AnyLibraryAllocationCounter()
{
    counting = false;
}

std::size_t AnyLibraryAllocationCounter::count() const
{
    return allocations;
}

} // namespace test
