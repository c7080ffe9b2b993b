// Inside the sign-in listener: the acceptor and the connections it serves.
#ifndef SRC_PLUGIN_SRC_CONNECTION_SERVERSESSION_HPP
#define SRC_PLUGIN_SRC_CONNECTION_SERVERSESSION_HPP

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/string_body.hpp>

namespace velmora {
namespace riVuzode {

class qVserverImpl;

// What a connection accepts and how long it waits.
struct SessionLimits {
    // Each request's bound from the moment its reading starts, and so how long a connection that
    // has made a request may stay idle.
    std::chrono::milliseconds requestTimeout;
    std::uint64_t bodyLimit;
    // The bound of a connection's first request line and header: a browser sends them as soon as
    // it connects.
    std::chrono::milliseconds firstRequestTimeout;
    static constexpr std::uint32_t kHeaderLimit = 8192;
};

class http_session;

// The open connections of a listener: how many there are, and which one has gone longest without
// completing a request.
class SessionTable {
public:
    void Add (const std::shared_ptr<http_session>& session);
    // Connections open and not told to close.
    int OpenCount ();
    // Tells the connection that has gone longest without completing a request (since it was
    // accepted or since its last request) to close; false when there is none.
    bool CloseLongestIdle ();

private:
    std::mutex mutex;
    std::vector<std::weak_ptr<http_session>> sessions;
};

// Accepts connections on one endpoint, each on a strand of its own. At most kConnectionLimit
// connections are open at once: a new one beyond that closes the connection that has gone longest
// without completing a request, so that idle or slow connections of another local process cannot
// shut out the browser's redirect. A failed accept (no file descriptors left, say) is retried
// after a pause that doubles up to kMaximumRetryDelay, so that a pending connection that cannot be
// taken does not spin the loop. The listening socket and every connection are close-on-exec.
class listener : public std::enable_shared_from_this<listener> {
public:
    // Opens, binds and listens; the first failure goes to report and leaves the listener
    // uninitialised.
    listener (boost::asio::io_context& context, const boost::asio::ip::tcp::endpoint& endpoint, qVserverImpl* owner,
              SessionLimits sessionLimits, const std::function<void (const std::string&)>& report);
    ~listener ();

    static constexpr int kConnectionLimit = 8;
    static constexpr std::chrono::milliseconds kFirstRetryDelay {5};
    static constexpr std::chrono::milliseconds kMaximumRetryDelay {1000};

    bool initialised () const { return isInitialised; }
    void run ();

private:
    void do_accept ();
    void on_pending (boost::beast::error_code ec);
    void on_accept (boost::beast::error_code ec, boost::asio::ip::tcp::socket socket);
    void accept_after (std::chrono::milliseconds delay);

    boost::asio::io_context& ioc;
    boost::asio::ip::tcp::acceptor acceptor;
    boost::asio::steady_timer retry;
    boost::asio::ip::tcp protocol;
    std::chrono::milliseconds retryDelay = kFirstRetryDelay;
    std::shared_ptr<SessionTable> sessions = std::make_shared<SessionTable> ();
    qVserverImpl* server;
    SessionLimits limits;
    bool isInitialised = false;
};

// One accepted connection: reads requests, answers each in order (up to 8 answers waiting).
class http_session : public std::enable_shared_from_this<http_session> {
public:
    http_session (boost::asio::ip::tcp::socket&& socket, qVserverImpl* owner, SessionLimits sessionLimits);
    void run ();

    // When the connection was accepted or last completed a request.
    std::chrono::steady_clock::time_point idle_since () const;
    bool closing () const { return isClosing.load (); }
    // Closes the connection on its own strand; from any thread.
    void close_from_outside ();

private:
    static constexpr std::size_t kQueueLimit = 8;
    using Answer = boost::beast::http::response<boost::beast::http::string_body>;

    void do_read ();
    void on_header (boost::beast::error_code ec, std::size_t bytesTransferred);
    void on_read (boost::beast::error_code ec, std::size_t bytesTransferred);
    void queue_answer (Answer&& answer);
    void do_write ();
    void on_write (bool close, boost::beast::error_code ec, std::size_t bytesTransferred);
    void do_close ();

    boost::beast::tcp_stream stream;
    boost::beast::flat_buffer buffer;
    std::deque<std::shared_ptr<Answer>> queue;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser;
    qVserverImpl* server;
    SessionLimits limits;
    bool madeRequest = false;
    std::atomic<std::chrono::steady_clock::rep> idleSince;
    std::atomic<bool> isClosing {false};
};

}  // namespace riVuzode
}  // namespace velmora

#endif
