#include "FailingAllocation.hpp"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {

// The size of the allocation to fail; 0: none.
std::atomic<std::size_t> armed {0};
std::atomic<bool> failed {false};

void* Allocate (std::size_t size)
{
    std::size_t expected = size;
    if (size != 0 && armed.compare_exchange_strong (expected, 0)) {
        failed = true;
        throw std::bad_alloc ();
    }
    void* memory = std::malloc (size == 0 ? 1 : size);
    if (memory == nullptr)
        throw std::bad_alloc ();
    return memory;
}

void* AllocateOrNull (std::size_t size) noexcept
{
    try {
        return Allocate (size);
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

}  // namespace

namespace testsupport {

void FailNextAllocation (std::size_t size)
{
    failed = false;
    armed = size;
}

bool AllocationFailed ()
{
    return failed;
}

}  // namespace testsupport

// Every form that pairs with malloc and free is replaced, so no block crosses allocators; the
// over-aligned forms stay the library's own, which pair among themselves.
void* operator new (std::size_t size)
{
    return Allocate (size);
}

void* operator new[] (std::size_t size)
{
    return Allocate (size);
}

void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull (size);
}

void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    return AllocateOrNull (size);
}

void operator delete (void* memory) noexcept
{
    std::free (memory);
}

void operator delete[] (void* memory) noexcept
{
    std::free (memory);
}

void operator delete (void* memory, std::size_t) noexcept
{
    std::free (memory);
}

void operator delete[] (void* memory, std::size_t) noexcept
{
    std::free (memory);
}

void operator delete (void* memory, const std::nothrow_t&) noexcept
{
    std::free (memory);
}

void operator delete[] (void* memory, const std::nothrow_t&) noexcept
{
    std::free (memory);
}
