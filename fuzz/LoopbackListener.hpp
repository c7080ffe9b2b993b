// A listening TCP socket on 127.0.0.1 at a port the system picks, for the targets that play a
// network peer in the fuzzer's own process.
#ifndef FUZZ_LOOPBACKLISTENER_HPP
#define FUZZ_LOOPBACKLISTENER_HPP

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <cstdint>
#include <cstdlib>

namespace fuzz {

// The listening socket (its port in port); aborts when there is none to be had.
inline int ListenOnLoopback (std::uint16_t& port)
{
    const int listener = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in local {};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    socklen_t length = sizeof (local);
    if (listener < 0 || ::bind (listener, reinterpret_cast<sockaddr*> (&local), sizeof (local)) != 0 ||
        ::listen (listener, 16) != 0 || ::getsockname (listener, reinterpret_cast<sockaddr*> (&local), &length) != 0) {
        std::abort ();
    }
    port = ntohs (local.sin_port);
    return listener;
}

}  // namespace fuzz

#endif
