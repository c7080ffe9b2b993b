// bind () that waits before it binds to one chosen port (LateBind.hpp).

#include "LateBind.hpp"

#include <dlfcn.h>
#include <cerrno>
#include <netinet/in.h>
#include <sys/socket.h>

#include <atomic>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

namespace {

// -1 holds no port: PortOf's results that are compared are never negative, so nothing matches.
std::atomic<int> heldPort {-1};
std::atomic<long long> heldMs {0};
std::atomic<int> held {0};
// The environment is read on the first bind in the process.
std::once_flag fromEnvironment;

// One above the largest port number, so no real port equals it and it can mark "every port".
constexpr int kEveryPort = 65536;  // LATE_BIND_PORT=any: every IPv4 and IPv6 bind

// A preloaded copy takes its port and delay from the environment, once.
void ReadEnvironment ()
{
    const char* port = std::getenv ("LATE_BIND_PORT");
    const char* ms = std::getenv ("LATE_BIND_MS");
    // Both variables must be set. A port already set by HoldBackBinds wins, since the environment
    // is read only at the first bind.
    if (port == nullptr || ms == nullptr || heldPort.load () >= 0)
        return;
    // The delay is stored before the port, so a bind that sees the new port also sees its delay.
    heldMs.store (std::atoll (ms));
    heldPort.store (std::string (port) == "any" ? kEveryPort : std::atoi (port));
}

// Gives the host-order port of an IPv4 or IPv6 address. It gives -1 for null, for any other family
// or for a length too short, so those binds are never held.
int PortOf (const struct sockaddr* address, socklen_t length)
{
    if (address == nullptr)
        return -1;
    if (address->sa_family == AF_INET && length >= sizeof (sockaddr_in))
        return ntohs (reinterpret_cast<const sockaddr_in*> (address)->sin_port);
    if (address->sa_family == AF_INET6 && length >= sizeof (sockaddr_in6))
        return ntohs (reinterpret_cast<const sockaddr_in6*> (address)->sin6_port);
    return -1;
}

using BindFunction = int (*) (int, const struct sockaddr*, socklen_t);

BindFunction RealBind ()
{
    // RTLD_NEXT finds the bind that comes after this one, the C library's; the static looks it up
    // once.
    static const BindFunction real = reinterpret_cast<BindFunction> (dlsym (RTLD_NEXT, "bind"));
    return real;
}

}  // namespace

namespace testsupport {

void HoldBackBinds (std::uint16_t port, std::chrono::milliseconds delay)
{
    heldMs.store (delay.count ());
    heldPort.store (port);
}

int HeldBinds ()
{
    return held.load ();
}

}  // namespace testsupport

extern "C" int bind (int socket, const struct sockaddr* address, socklen_t length)
{
    std::call_once (fromEnvironment, ReadEnvironment);
    const int port = PortOf (address, length);
    if (port >= 0 && (port == heldPort.load () || heldPort.load () == kEveryPort)) {
        // The sleep comes before the real bind, so the listener comes late and only then counts as
        // held.
        std::this_thread::sleep_for (std::chrono::milliseconds (heldMs.load ()));
        held.fetch_add (1);
    }
    const BindFunction real = RealBind ();
    if (real == nullptr) {
        // ENOSYS is reported when no next bind can be found.
        errno = ENOSYS;
        return -1;
    }
    return real (socket, address, length);
}
