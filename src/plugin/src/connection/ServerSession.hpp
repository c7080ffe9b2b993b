// Inside the sign-in listener: the acceptor and the connections it serves.
#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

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
    std::chrono::milliseconds requestTimeout;
    std::uint64_t bodyLimit;
    static constexpr std::uint32_t kHeaderLimit = 8192;
};

// Accepts connections on one endpoint, each on a strand of its own. At most kConnectionLimit
// connections are open at once: beyond that, new ones wait in the backlog until one ends. A failed
// accept (no file descriptors left, say) is retried after a pause that doubles up to
// kMaximumRetryDelay, so that a pending connection that cannot be taken does not spin the loop.
class listener : public std::enable_shared_from_this<listener> {
public:
    // Opens, binds and listens; the first failure goes to report and leaves the listener
    // uninitialised.
    listener (boost::asio::io_context& ioc, const boost::asio::ip::tcp::endpoint& endpoint, qVserverImpl* server,
              SessionLimits limits, const std::function<void (const std::string&)>& report);
    ~listener ();

    static constexpr int kConnectionLimit = 8;
    static constexpr std::chrono::milliseconds kFirstRetryDelay {5};
    static constexpr std::chrono::milliseconds kMaximumRetryDelay {1000};
    // How often a listener at its connection limit looks whether one has ended.
    static constexpr std::chrono::milliseconds kLimitRecheck {20};

    bool initialised () const { return initialised_; }
    void run ();

private:
    void do_accept ();
    void on_accept (boost::beast::error_code ec, boost::asio::ip::tcp::socket socket);
    void accept_after (std::chrono::milliseconds delay);

    boost::asio::io_context& ioc_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::steady_timer retry_;
    std::chrono::milliseconds retryDelay_ = kFirstRetryDelay;
    // Open connections; each session holds one share and gives it back when it ends.
    std::shared_ptr<std::atomic<int>> open_ = std::make_shared<std::atomic<int>> (0);
    qVserverImpl* server_;
    SessionLimits limits_;
    bool initialised_ = false;
};

// One accepted connection: reads requests, answers each in order (up to 8 answers waiting).
class http_session : public std::enable_shared_from_this<http_session> {
public:
    http_session (boost::asio::ip::tcp::socket&& socket, qVserverImpl* server, SessionLimits limits,
                  std::shared_ptr<std::atomic<int>> openCount);
    ~http_session ();
    void run ();

private:
    static constexpr std::size_t kQueueLimit = 8;
    using Answer = boost::beast::http::response<boost::beast::http::string_body>;

    void do_read ();
    void on_read (boost::beast::error_code ec, std::size_t bytesTransferred);
    void queue_answer (Answer&& answer);
    void do_write ();
    void on_write (bool close, boost::beast::error_code ec, std::size_t bytesTransferred);
    void do_close ();

    boost::beast::tcp_stream stream_;
    boost::beast::flat_buffer buffer_;
    std::deque<std::shared_ptr<Answer>> queue_;
    std::optional<boost::beast::http::request_parser<boost::beast::http::string_body>> parser_;
    qVserverImpl* server_;
    SessionLimits limits_;
    std::shared_ptr<std::atomic<int>> openCount_;
};

}  // namespace riVuzode
}  // namespace velmora
