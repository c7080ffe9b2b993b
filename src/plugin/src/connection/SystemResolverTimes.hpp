// The system resolver's times for a lookup against name servers (resolv.conf's "options timeout:"
// and "attempts:", RES_OPTIONS, or the system's defaults), which the bounded lookup follows: c-ares
// reads neither, and waits twice as long on each round where the system waits the same each time,
// so the lookup gives up on silent name servers when the system's resolver would.
#ifndef SRC_PLUGIN_SRC_CONNECTION_SYSTEMRESOLVERTIMES_HPP
#define SRC_PLUGIN_SRC_CONNECTION_SYSTEMRESOLVERTIMES_HPP

#include <chrono>
#include <optional>

namespace velmora {
namespace httpClient {

struct SystemResolverTimes {
    // The wait for a name server's answer to one try (the system waits at least 1 s, also for
    // "timeout:0"), and the rounds of tries over all name servers ("attempts:"; 0 asks none).
    std::chrono::milliseconds perTry {};
    int tries = 0;
    // How long the system's resolver asks name servers that never answer before it gives up.
    std::chrono::milliseconds giveUpAfter {};
};

// The times as the system reads them now; none when it cannot read its resolver's state.
std::optional<SystemResolverTimes> ReadSystemResolverTimes ();

}  // namespace httpClient
}  // namespace velmora

#endif
