#ifndef TESTS_SUPPORT_FAILINGALLOCATION_HPP
#define TESTS_SUPPORT_FAILINGALLOCATION_HPP

// Memory that runs out on purpose: linked into a test program (object library failing_allocation),
// it replaces that program's global operator new and delete (over malloc and free), so that a test
// makes one chosen allocation fail as an exhausted heap would, with std::bad_alloc.

#include <cstddef>

namespace testsupport {

// Makes the next allocation of exactly size bytes by operator new, on any thread, throw
// std::bad_alloc; the ones before and after it are served.
void FailNextAllocation (std::size_t size);
// Whether that allocation came (and failed) since the last FailNextAllocation.
bool AllocationFailed ();

}  // namespace testsupport

#endif
