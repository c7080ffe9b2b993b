#include "connection/SystemResolverTimes.hpp"

#include <netinet/in.h>
#include <resolv.h>

#include <algorithm>

namespace velmora {
namespace httpClient {

namespace {

// The system resolver's state, read from resolv.conf and RES_OPTIONS now. Reading it attaches the
// system's configuration to the state, which only closing it detaches again: a state never closed
// keeps a slot of the system's for the life of the process, out of sight of any leak check.
class ResolverState {
public:
    ResolverState () : read (res_ninit (&state) == 0) {}
    ~ResolverState ()
    {
        if (read)  // a failed reading attached nothing: nothing to close
            res_nclose (&state);
    }
    ResolverState (const ResolverState&) = delete;
    ResolverState& operator= (const ResolverState&) = delete;

    struct __res_state state {};
    const bool read;
};

// How long the system's resolver waits on name servers that never answer: each round asks each
// once, the first for the time-out and each next one, i (from 1), for time-out × 2^i / servers,
// each at least 1 s (in whole seconds, as the system counts them).
std::chrono::milliseconds SystemGiveUpAfter (int timeoutSeconds, int tries, int servers)
{
    const int count = std::max (servers, 1);  // with none named the system asks the local host
    int round = 0;
    for (int server = 0; server < count; ++server) {
        int seconds = std::max (timeoutSeconds, 0) << server;  // "timeout:-1" waits as "timeout:0"
        if (server > 0)
            seconds /= count;
        round += std::max (seconds, 1);
    }
    return std::chrono::seconds (round) * std::max (tries, 0);
}

}  // namespace

std::optional<SystemResolverTimes> ReadSystemResolverTimes ()
{
    const ResolverState resolver;
    if (!resolver.read)
        return std::nullopt;
    const struct __res_state& state = resolver.state;
    SystemResolverTimes times;
    times.perTry = std::chrono::seconds (std::max (state.retrans, 1));
    times.tries = std::max (state.retry, 0);
    times.giveUpAfter = SystemGiveUpAfter (state.retrans, state.retry, state.nscount);
    return times;
}

}  // namespace httpClient
}  // namespace velmora
