// The host HTTP client's response reading (status line, interim answers, header fields, bodies
// with a length, chunked or up to the end of the connection): the input is what a peer on a
// loopback connection sends after the request, then it closes. Whatever arrives gives a response
// or the client's own exception, never a crash.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>

#include "FuzzInput.hpp"
#include "LoopbackListener.hpp"
#include "HTTPClientConnection.hpp"
#include "HTTPClientSettings.hpp"

namespace {

// A listening socket on 127.0.0.1 that the fuzzer itself accepts from: the client's connect
// completes in the kernel's backlog, so one thread plays both sides.
struct Peer {
    int listener = -1;
    std::string address;

    Peer ()
    {
        std::uint16_t port = 0;
        listener = fuzz::ListenOnLoopback (port);
        address = "http://127.0.0.1:" + std::to_string (port) + "/fuzz?q=1";
    }
};

// Sends what fits into the socket without blocking: the client reads only after this returns.
void SendAll (int fd, const std::string& bytes)
{
    std::size_t sent = 0;
    while (sent < bytes.size ()) {
        const ssize_t n = ::send (fd, bytes.data () + sent, bytes.size () - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (n <= 0) {
            return;
        }
        sent += static_cast<std::size_t> (n);
    }
}

// Reads the request off the peer's side, so that closing it sends no reset.
void Drain (int fd)
{
    char buffer[4096];
    while (::recv (fd, buffer, sizeof (buffer), MSG_DONTWAIT) > 0) {}
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static const Peer peer;
    HTTP::Client::SetNetworkTimeout (std::chrono::seconds (2));  // the host's own setting
    HTTP::Client::ClientConnection connection {IO::URI::URI (peer.address.c_str ())};
    connection.SetMaximumBodySize (1 << 20);
    connection.Connect ();
    const int accepted = ::accept4 (peer.listener, nullptr, nullptr, SOCK_CLOEXEC);
    fuzz::Require (accepted >= 0, "the loopback peer accepts");

    HTTP::Client::Request request (HTTP::MessageHeader::Method::Get, IO::URI::URI (peer.address.c_str ()));
    connection.Send (request);
    Drain (accepted);
    SendAll (accepted, fuzz::Bytes (data, size));
    ::shutdown (accepted, SHUT_WR);
    try {
        HTTP::Client::Response response;
        GS::IBinaryChannel& body = connection.BeginReceive (response);
        char buffer[4096];
        while (body.Read (buffer, sizeof (buffer)) > 0) {}
        connection.FinishReceive ();
    } catch (const HTTP::Client::ClientConnectionException&) {
        // A malformed, cut or oversized answer: the client's documented failure.
    }
    Drain (accepted);
    ::close (accepted);
    connection.Close ();
    return 0;
}
