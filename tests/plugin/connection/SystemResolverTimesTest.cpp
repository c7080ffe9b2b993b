// Reading the system resolver's times holds on to nothing: the system's state read for them is
// closed again each time. A state left open keeps a slot of the system's that no leak check sees
// (it stays reachable from the system's own table), so the check here is the heap's size over many
// readings.
#include <cstddef>

#include <gtest/gtest.h>

#include "connection/SystemResolverTimes.hpp"

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define SYSTEM_RESOLVER_TIMES_TEST_ASAN 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define SYSTEM_RESOLVER_TIMES_TEST_ASAN 1
#endif

#ifdef SYSTEM_RESOLVER_TIMES_TEST_ASAN
#if __has_include(<sanitizer/allocator_interface.h>)
#include <sanitizer/allocator_interface.h>
#else  // gcc's runtime has the call but not its header
extern "C" std::size_t __sanitizer_get_current_allocated_bytes ();
#endif
#else
#include <malloc.h>
#endif

namespace {

using velmora::httpClient::ReadSystemResolverTimes;

// The bytes allocated and not yet freed (under AddressSanitizer its allocator's count).
std::size_t HeapInUse ()
{
#ifdef SYSTEM_RESOLVER_TIMES_TEST_ASAN
    return __sanitizer_get_current_allocated_bytes ();
#else
    const struct mallinfo2 heap = mallinfo2 ();
    return heap.uordblks + heap.hblkhd;  // large blocks are mapped apart from the heap's arenas
#endif
}

// A state left open costs a pointer's slot and more per reading: 20000 readings would hold well
// over 100 KB. Allowing a byte a reading leaves room for the allocator's own bookkeeping.
TEST (SystemResolverTimes, ManyReadingsHoldNoMemory)
{
    constexpr int kReadings = 20000;
    ASSERT_TRUE (ReadSystemResolverTimes ().has_value ());  // the system's first reading sets up what it keeps
    const std::size_t before = HeapInUse ();
    for (int i = 0; i < kReadings; ++i)
        ASSERT_TRUE (ReadSystemResolverTimes ().has_value ());
    const std::size_t after = HeapInUse ();
    EXPECT_LT (after > before ? after - before : 0, static_cast<std::size_t> (kReadings))
        << "the heap grew from " << before << " to " << after << " bytes";
}

}  // namespace
