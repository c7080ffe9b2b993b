#include "connection/BoundedResolve.hpp"

#include <ares.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include <boost/asio/error.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/beast/core/error.hpp>

#include "connection/NetworkAbort.hpp"
#include "connection/SystemResolverTimes.hpp"

namespace velmora {
namespace httpClient {

namespace {

namespace asio = boost::asio;
using tcp = asio::ip::tcp;
using Clock = std::chrono::steady_clock;

// c-ares's process-wide set-up, once. It is never undone: on this system it holds nothing, and a
// module loaded again only counts it up once more.
bool LibraryReady ()
{
    static const int status = ares_library_init (ARES_LIB_INIT_ALL);
    return status == ARES_SUCCESS;
}

// The lookup's sockets open close-on-exec in the one call, as every socket of the layer does, so
// that a program started meanwhile on another thread gets none of them. (c-ares's own sockets get
// it by a later fcntl, too late for a program started in between.) They are non-blocking, as
// c-ares expects of sockets handed to it: it reads a readable socket until a read would block, and
// on a blocking socket that last read waits for a datagram that may never come, where neither the
// deadline nor the abort reaches it.
ares_socket_t OpenSocket (int family, int type, int protocol, void*)
{
    return ::socket (family, type | SOCK_CLOEXEC | SOCK_NONBLOCK, protocol);
}
int CloseSocket (ares_socket_t socket, void*)
{
    return ::close (socket);
}
int ConnectSocket (ares_socket_t socket, const struct sockaddr* address, ares_socklen_t length, void*)
{
    return ::connect (socket, address, length);
}
ares_ssize_t ReceiveFrom (ares_socket_t socket, void* buffer, size_t length, int flags, struct sockaddr* from,
                          ares_socklen_t* fromLength, void*)
{
    return ::recvfrom (socket, buffer, length, flags, from, fromLength);
}
ares_ssize_t SendVector (ares_socket_t socket, const struct iovec* parts, int count, void*)
{
    return ::writev (socket, parts, count);
}
const ares_socket_functions kCloseOnExecSockets = {OpenSocket, CloseSocket, ConnectSocket, ReceiveFrom, SendVector};

// What the lookup answered; written by c-ares's callback, which runs on this thread only.
struct Answer {
    bool finished = false;
    int status = ARES_SUCCESS;
    std::vector<tcp::endpoint> endpoints;
};

void OnAnswer (void* argument, int status, int, ares_addrinfo* found)
{
    Answer& answer = *static_cast<Answer*> (argument);
    answer.finished = true;
    answer.status = status;
    if (found == nullptr)
        return;
    for (const ares_addrinfo_node* node = found->nodes; node != nullptr; node = node->ai_next) {
        if (node->ai_family == AF_INET && node->ai_addrlen >= static_cast<ares_socklen_t> (sizeof (sockaddr_in))) {
            sockaddr_in address {};
            std::memcpy (&address, node->ai_addr, sizeof address);
            answer.endpoints.emplace_back (asio::ip::address_v4 (ntohl (address.sin_addr.s_addr)),
                                           ntohs (address.sin_port));
        } else if (node->ai_family == AF_INET6 &&
                   node->ai_addrlen >= static_cast<ares_socklen_t> (sizeof (sockaddr_in6))) {
            sockaddr_in6 address {};
            std::memcpy (&address, node->ai_addr, sizeof address);
            asio::ip::address_v6::bytes_type bytes;
            std::memcpy (bytes.data (), address.sin6_addr.s6_addr, bytes.size ());
            answer.endpoints.emplace_back (asio::ip::address_v6 (bytes, address.sin6_scope_id),
                                           ntohs (address.sin6_port));
        }
    }
    ares_freeaddrinfo (found);
}

boost::system::error_code ErrorOf (int status)
{
    switch (status) {
    case ARES_SUCCESS:
        return {};
    case ARES_ENOTFOUND:
    case ARES_ENODATA:
    case ARES_ENONAME:
    case ARES_EBADNAME:
    case ARES_EBADFAMILY:
        return asio::error::host_not_found;
    case ARES_ESERVICE:
        return asio::error::service_not_found;
    case ARES_ENOMEM:
        return asio::error::no_memory;
    case ARES_ECANCELLED:
    case ARES_EDESTRUCTION:
        return asio::error::operation_aborted;
    default:  // no name server answered, or answered with a failure
        return asio::error::host_not_found_try_again;
    }
}

// A lookup's channel: its configuration read from resolv.conf and the hosts file now, its tries at
// the system's pace (c-ares's own, 5 s and 4 tries, when the system's cannot be read), its sockets
// closed when it goes (a query still open is answered ARES_EDESTRUCTION then).
class Channel {
public:
    explicit Channel (const std::optional<SystemResolverTimes>& system)
    {
        ares_options options {};
        int mask = 0;
        if (system) {
            options.timeout = static_cast<int> (system->perTry.count ());
            options.tries = std::max (system->tries, 1);  // with none the give-up ends the lookup at once
            mask = ARES_OPT_TIMEOUTMS | ARES_OPT_TRIES;
        }
        status = ares_init_options (&channel, &options, mask);
        if (status == ARES_SUCCESS)
            ares_set_socket_functions (channel, &kCloseOnExecSockets, nullptr);
    }
    ~Channel ()
    {
        if (status == ARES_SUCCESS)
            ares_destroy (channel);
    }
    Channel (const Channel&) = delete;
    Channel& operator= (const Channel&) = delete;

    ares_channel channel = nullptr;
    int status = ARES_ENOTINITIALIZED;
};

// Wakes the lookup's wait from the aborting thread.
class Wake {
public:
    Wake () : fd (eventfd (0, EFD_CLOEXEC | EFD_NONBLOCK)) {}
    ~Wake ()
    {
        if (fd >= 0)
            ::close (fd);
    }
    Wake (const Wake&) = delete;
    Wake& operator= (const Wake&) = delete;

    void Signal () const
    {
        const std::uint64_t one = 1;
        // A counter already set wakes the wait as well: a failed write changes nothing.
        [[maybe_unused]] const ssize_t written = ::write (fd, &one, sizeof one);
    }

    const int fd;
};

// Waits on the channel's sockets and the wake until the answer, the deadline or the abort. At
// giveUp, when the system's resolver would have given up on name servers that do not answer, the
// lookup is cancelled: it answers what it has by then (the A records when only the AAAA query is
// still unanswered), else that no name server answered.
boost::system::error_code Await (const Channel& lookup, Answer& answer, const Wake& wake,
                                 const NetworkAbort::Listening& listening, Clock::time_point deadline,
                                 Clock::time_point giveUp)
{
    while (!answer.finished) {
        if (listening.Aborted ())
            return asio::error::operation_aborted;
        const Clock::time_point now = Clock::now ();
        if (now >= deadline)
            return boost::beast::error::timeout;
        if (now >= giveUp) {
            ares_cancel (lookup.channel);  // answers the lookup before it returns
            if (!answer.finished || answer.status == ARES_ECANCELLED)
                answer.status = ARES_ETIMEOUT;
            break;
        }

        std::array<ares_socket_t, ARES_GETSOCK_MAXNUM> sockets {};
        const int wanted = ares_getsock (lookup.channel, sockets.data (), static_cast<int> (sockets.size ()));
        std::vector<pollfd> waits {{wake.fd, POLLIN, 0}};
        for (int i = 0; i < ARES_GETSOCK_MAXNUM; ++i) {
            short events = 0;
            events |= ARES_GETSOCK_READABLE (wanted, i) ? POLLIN : 0;
            events |= ARES_GETSOCK_WRITABLE (wanted, i) ? POLLOUT : 0;
            if (events != 0)
                waits.push_back ({sockets[static_cast<std::size_t> (i)], events, 0});
        }
        // Until the deadline or the give-up, or sooner when c-ares must send a query again.
        const auto left = std::chrono::duration_cast<std::chrono::microseconds> (std::min (deadline, giveUp) - now);
        timeval most {static_cast<time_t> (left.count () / 1000000),
                      static_cast<suseconds_t> (left.count () % 1000000)};
        timeval next {};
        const timeval* const wait = ares_timeout (lookup.channel, &most, &next);
        const long long milliseconds = static_cast<long long> (wait->tv_sec) * 1000 + (wait->tv_usec + 999) / 1000;
        const int ready = ::poll (waits.data (), waits.size (), static_cast<int> (std::min (milliseconds, 60000LL)));
        if (ready < 0 && errno != EINTR)
            return boost::system::error_code (errno, boost::system::system_category ());
        if (ready > 0 && waits[0].revents != 0)
            continue;  // the abort: told at the top
        bool any = false;
        for (std::size_t i = 1; i < waits.size (); ++i) {
            if (waits[i].revents == 0)
                continue;
            any = true;
            const bool readable = (waits[i].revents & (POLLIN | POLLERR | POLLHUP)) != 0;
            const bool writable = (waits[i].revents & (POLLOUT | POLLERR | POLLHUP)) != 0;
            ares_process_fd (lookup.channel, readable ? waits[i].fd : ARES_SOCKET_BAD,
                             writable ? waits[i].fd : ARES_SOCKET_BAD);
        }
        if (!any)
            ares_process_fd (lookup.channel, ARES_SOCKET_BAD, ARES_SOCKET_BAD);  // its retries and time-outs
    }
    return ErrorOf (answer.status);
}

}  // namespace

boost::system::error_code ResolveWithin (const std::string& host, const std::string& port,
                                         std::chrono::milliseconds timeout, tcp::resolver::results_type& results)
{
    const Clock::time_point start = Clock::now ();
    const Clock::time_point deadline = start + std::max (timeout, std::chrono::milliseconds (0));
    const std::shared_ptr<NetworkAbort> abort = NetworkAbort::Current ();
    if (abort != nullptr && abort->IsAborted ())
        return asio::error::operation_aborted;

    // A numeric address names its endpoint itself: nothing is asked of a name server, and there is
    // no wait to end. The system reads it (getaddrinfo with AI_NUMERICHOST, which asks nobody), so
    // every form it takes for an address names that address here too: 127.1, 0x7f.0.0.1 and the
    // other forms of inet_aton, which c-ares would ask a name server for.
    {
        asio::io_context context;
        tcp::resolver resolver (context);
        boost::system::error_code error;
        const auto numeric = resolver.resolve (host, port, asio::ip::resolver_base::numeric_host, error);
        if (error != asio::error::host_not_found) {
            if (!error)
                results = numeric;
            return error;
        }
    }

    // The wake outlives the registration, whose end waits for a listener that is running.
    const Wake wake;
    if (wake.fd < 0)
        return boost::system::error_code (errno, boost::system::system_category ());
    const NetworkAbort::Listening listening (abort, [&wake] { wake.Signal (); });
    if (listening.Aborted ())
        return asio::error::operation_aborted;
    if (!LibraryReady ())
        return asio::error::no_memory;
    // The answer outlives the channel, whose end answers a query still open.
    Answer answer;
    const std::optional<SystemResolverTimes> system = ReadSystemResolverTimes ();
    const Channel lookup (system);
    if (lookup.status != ARES_SUCCESS)
        return ErrorOf (lookup.status);
    ares_addrinfo_hints hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_protocol = IPPROTO_TCP;
    // The port is a number: without this c-ares first looks it up in the services database.
    hints.ai_flags = ARES_AI_NUMERICSERV;
    ares_getaddrinfo (lookup.channel, host.c_str (), port.c_str (), &hints, OnAnswer, &answer);
    const Clock::time_point giveUp = system ? start + system->giveUpAfter : Clock::time_point::max ();
    const boost::system::error_code error = Await (lookup, answer, wake, listening, deadline, giveUp);
    if (error)
        return error;
    if (answer.endpoints.empty ())
        return asio::error::host_not_found;
    results = tcp::resolver::results_type::create (answer.endpoints.begin (), answer.endpoints.end (), host, port);
    return {};
}

}  // namespace httpClient
}  // namespace velmora
