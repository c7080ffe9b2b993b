/*
 * Keeps the process-wide network time-out as one atomic millisecond count, where zero means no
 * override, so threads can read and set it without a lock.
 */
#include "HTTPClientSettings.hpp"

#include <algorithm>
#include <atomic>

namespace HTTP {
namespace Client {

namespace {

std::atomic<long long>& TimeoutOverride ()
{
    static std::atomic<long long> milliseconds {0};
    return milliseconds;
}

}  // namespace

std::chrono::milliseconds GetNetworkTimeout ()
{
    const long long overridden = TimeoutOverride ().load ();
    return overridden > 0 ? std::chrono::milliseconds (overridden) : DefaultNetworkTimeout;
}

void SetNetworkTimeout (std::chrono::milliseconds timeout)
{
    // A non-positive value stores zero; a larger one is clamped, e.g. 900000 ms is stored as
    // 600000.
    TimeoutOverride ().store (
        timeout.count () > 0 ? static_cast<long long> (std::min (timeout, LongestNetworkTimeout).count ()) : 0);
}
}  // namespace Client
}  // namespace HTTP
