// Windows: every heap allocation of the process's own modules (the test program with the host
// code, and every loaded plug-in module), counted by redirecting their imports of the C runtime's
// and the system heap's allocation functions. Everything is linked statically, so operator new,
// the C++ library and JUCE in each module reach the heap only through these imports.
#include "AnyLibraryAllocationCounter.h"

#include <windows.h>

#include <psapi.h>

#include <atomic>
#include <cstring>

namespace test
{

namespace
{
// Windows' own thread-local slots: the C++ ones allocate on a thread's first use under MinGW,
// which would call back into the counters below.
const DWORD countingSlot = TlsAlloc();
std::atomic<std::size_t> allocations { 0 };

void countIfThisThreadCounts()
{
    if (TlsGetValue(countingSlot) != nullptr)
        allocations.fetch_add(1, std::memory_order_relaxed);
}

template <typename Function>
Function real(const char* module, const char* name)
{
    return reinterpret_cast<Function>(reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA(module), name)));
}

using Malloc = void*(__cdecl*)(size_t);
using Calloc = void*(__cdecl*)(size_t, size_t);
using Realloc = void*(__cdecl*)(void*, size_t);
using AlignedMalloc = void*(__cdecl*)(size_t, size_t);
using AlignedRealloc = void*(__cdecl*)(void*, size_t, size_t);
using HeapAllocFunction = LPVOID(WINAPI*)(HANDLE, DWORD, SIZE_T);
using HeapReAllocFunction = LPVOID(WINAPI*)(HANDLE, DWORD, LPVOID, SIZE_T);

const auto realMalloc = real<Malloc>("msvcrt.dll", "malloc");
const auto realCalloc = real<Calloc>("msvcrt.dll", "calloc");
const auto realRealloc = real<Realloc>("msvcrt.dll", "realloc");
const auto realAlignedMalloc = real<AlignedMalloc>("msvcrt.dll", "_aligned_malloc");
const auto realAlignedRealloc = real<AlignedRealloc>("msvcrt.dll", "_aligned_realloc");
const auto realHeapAlloc = real<HeapAllocFunction>("kernel32.dll", "HeapAlloc");
const auto realHeapReAlloc = real<HeapReAllocFunction>("kernel32.dll", "HeapReAlloc");

void* __cdecl countingMalloc(size_t size) { countIfThisThreadCounts(); return realMalloc(size); }
void* __cdecl countingCalloc(size_t count, size_t size) { countIfThisThreadCounts(); return realCalloc(count, size); }
void* __cdecl countingRealloc(void* block, size_t size) { countIfThisThreadCounts(); return realRealloc(block, size); }
void* __cdecl countingAlignedMalloc(size_t size, size_t alignment)
{
    countIfThisThreadCounts();
    return realAlignedMalloc(size, alignment);
}
void* __cdecl countingAlignedRealloc(void* block, size_t size, size_t alignment)
{
    countIfThisThreadCounts();
    return realAlignedRealloc(block, size, alignment);
}
LPVOID WINAPI countingHeapAlloc(HANDLE heap, DWORD flags, SIZE_T size)
{
    countIfThisThreadCounts();
    return realHeapAlloc(heap, flags, size);
}
LPVOID WINAPI countingHeapReAlloc(HANDLE heap, DWORD flags, LPVOID block, SIZE_T size)
{
    countIfThisThreadCounts();
    return realHeapReAlloc(heap, flags, block, size);
}

struct Redirect
{
    const char* name;
    void* replacement;
};

const Redirect redirects[] = {
    { "malloc", reinterpret_cast<void*>(&countingMalloc) },
    { "calloc", reinterpret_cast<void*>(&countingCalloc) },
    { "realloc", reinterpret_cast<void*>(&countingRealloc) },
    { "_aligned_malloc", reinterpret_cast<void*>(&countingAlignedMalloc) },
    { "_aligned_realloc", reinterpret_cast<void*>(&countingAlignedRealloc) },
    { "HeapAlloc", reinterpret_cast<void*>(&countingHeapAlloc) },
    { "HeapReAlloc", reinterpret_cast<void*>(&countingHeapReAlloc) },
};

// Points the module's import slots for the functions above at the counting versions; returns
// how many slots now count.
int redirectImports(HMODULE module)
{
    auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
    const auto& directory = nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
    if (directory.VirtualAddress == 0)
        return 0;

    int redirected = 0;
    for (auto* import = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + directory.VirtualAddress); import->Name != 0; ++import)
    {
        auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + (import->OriginalFirstThunk != 0 ? import->OriginalFirstThunk : import->FirstThunk));
        auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + import->FirstThunk);
        for (; names->u1.AddressOfData != 0; ++names, ++slots)
        {
            if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal))
                continue;
            const auto* byName = reinterpret_cast<const IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
            for (const auto& redirect : redirects)
            {
                if (std::strcmp(reinterpret_cast<const char*>(byName->Name), redirect.name) != 0)
                    continue;
                const auto target = reinterpret_cast<ULONG_PTR>(redirect.replacement);
                if (slots->u1.Function != target)
                {
                    DWORD previous = 0;
                    VirtualProtect(&slots->u1.Function, sizeof(ULONG_PTR), PAGE_READWRITE, &previous);
                    slots->u1.Function = target;
                    VirtualProtect(&slots->u1.Function, sizeof(ULONG_PTR), previous, &previous);
                }
                ++redirected;
            }
        }
    }
    return redirected;
}

// This program and the plug-in modules loaded into it (the system's own DLLs are not ours). True
// when this program and every loaded plug-in module count.
bool redirectOwnModules()
{
    HMODULE modules[512];
    DWORD bytes = 0;
    if (!EnumProcessModules(GetCurrentProcess(), modules, sizeof(modules), &bytes))
        return false;
    bool everyModuleCounts = redirectImports(GetModuleHandleW(nullptr)) > 0;
    for (DWORD i = 0; i < bytes / sizeof(HMODULE) && i < 512; ++i)
    {
        WCHAR path[MAX_PATH] = {};
        GetModuleFileNameW(modules[i], path, MAX_PATH);
        const auto length = wcslen(path);
        if (length > 5 && _wcsicmp(path + length - 5, L".vst3") == 0)
            everyModuleCounts = redirectImports(modules[i]) > 0 && everyModuleCounts;
    }
    return everyModuleCounts;
}
} // namespace

bool AnyLibraryAllocationCounter::available()
{
    return countingSlot != TLS_OUT_OF_INDEXES && realMalloc != nullptr && realHeapAlloc != nullptr && redirectOwnModules();
}

AnyLibraryAllocationCounter::AnyLibraryAllocationCounter()
{
    available(); // plug-in modules loaded since the last counter get redirected too
    allocations = 0;
    TlsSetValue(countingSlot, reinterpret_cast<void*>(1));
}

AnyLibraryAllocationCounter::~AnyLibraryAllocationCounter()
{
    TlsSetValue(countingSlot, nullptr);
}

std::size_t AnyLibraryAllocationCounter::count() const
{
    return allocations.load();
}

} // namespace test
