// Sockets that no program started by the host or the add-on inherits. Boost.Asio opens and accepts
// without close-on-exec, so a program started meanwhile (the system browser, say) would keep the
// socket, and with a listening one its port, for as long as it runs.
#ifndef SRC_PLUGIN_SRC_CONNECTION_CLOSEONEXECSOCKET_HPP
#define SRC_PLUGIN_SRC_CONNECTION_CLOSEONEXECSOCKET_HPP

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include <boost/system/error_code.hpp>

namespace velmora {
namespace riVuzode {

// Opens socket (a socket or an acceptor, closed) for protocol with close-on-exec set from the start.
template <typename Socket, typename Protocol>
boost::system::error_code OpenCloseOnExec (Socket& socket, const Protocol& protocol)
{
    const int fd = ::socket (protocol.family (), protocol.type () | SOCK_CLOEXEC, protocol.protocol ());
    if (fd < 0)
        return boost::system::error_code (errno, boost::system::system_category ());
    boost::system::error_code ec;
    socket.assign (protocol, fd, ec);
    if (ec)
        ::close (fd);
    return ec;
}

// Takes one pending connection of the listening descriptor with close-on-exec set from the start:
// its descriptor, or -errno (-EAGAIN when none is pending on a non-blocking descriptor). Plain
// numbers, so that a listener short of descriptors makes no further objects to find out.
inline int AcceptCloseOnExec (int listening)
{
    int fd = -1;
    do {
        fd = ::accept4 (listening, nullptr, nullptr, SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd >= 0 ? fd : -errno;
}

}  // namespace riVuzode
}  // namespace velmora

#endif
