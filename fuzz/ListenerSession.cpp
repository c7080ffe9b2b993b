// The sign-in listener's connection handling: the input is what a client sends on one connection
// (any number of pipelined requests, cut anywhere) before it closes its side, read by a real
// session with small limits. Every answer the session writes is the page, no more answers come
// than requests were sent, and the session ends when the client's side has ended.
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

#include "FuzzInput.hpp"
#include "connection/Server.hpp"
#include "connection/ServerSession.hpp"

namespace {

using namespace std::chrono_literals;

std::size_t Count (const std::string& text, const std::string& what)
{
    std::size_t count = 0;
    for (std::size_t at = text.find (what); at != std::string::npos; at = text.find (what, at + 1)) {
        ++count;
    }
    return count;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    static velmora::riVuzode::qVserverImpl server;
    int ends[2];
    fuzz::Require (::socketpair (AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) == 0, "a socket pair");
    const int client = ends[1];
    const int buffer = 1 << 20;
    ::setsockopt (client, SOL_SOCKET, SO_SNDBUF, &buffer, sizeof (buffer));

    boost::asio::io_context ioc;
    boost::asio::ip::tcp::socket socket (ioc);
    socket.assign (boost::asio::ip::tcp::v4 (), ends[0]);
    const velmora::riVuzode::SessionLimits limits {2000ms, 1024, 2000ms};
    std::make_shared<velmora::riVuzode::http_session> (std::move (socket), &server, limits)->run ();

    const std::string sent = fuzz::Bytes (data, size);
    std::size_t written = 0;
    std::string answers;
    bool clientDone = false;
    const auto deadline = std::chrono::steady_clock::now () + 5s;
    while (!ioc.stopped ()) {
        fuzz::Require (std::chrono::steady_clock::now () < deadline, "the session ends once the client has");
        if (!clientDone) {
            const ssize_t n =
                ::send (client, sent.data () + written, sent.size () - written, MSG_DONTWAIT | MSG_NOSIGNAL);
            written += n > 0 ? static_cast<std::size_t> (n) : 0;
            if (written == sent.size ()) {
                ::shutdown (client, SHUT_WR);
                clientDone = true;
            }
        }
        ioc.run_for (1ms);
        char chunk[65536];
        for (ssize_t n = ::recv (client, chunk, sizeof (chunk), MSG_DONTWAIT); n > 0;
             n = ::recv (client, chunk, sizeof (chunk), MSG_DONTWAIT)) {
            answers.append (chunk, static_cast<std::size_t> (n));
        }
    }
    ::close (client);

    const std::size_t pages = Count (answers, velmora::riVuzode::kAuthLoopPage);
    fuzz::Require (Count (answers, " 200 OK\r\n") == pages, "every answer is the page");
    // A request takes a line and the empty line that ends its header at least.
    fuzz::Require (pages * 2 <= Count (sent, "\n"), "no more answers than requests");
    return 0;
}
