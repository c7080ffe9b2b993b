#include "connection/ServerSession.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <algorithm>

#include "GSDebug.hpp"
#include "connection/Server.hpp"

namespace velmora {
namespace riVuzode {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;

listener::listener (asio::io_context& ioc, const tcp::endpoint& endpoint, qVserverImpl* server, SessionLimits limits,
                    const std::function<void (const std::string&)>& report)
    : ioc_ (ioc), acceptor_ (asio::make_strand (ioc)), retry_ (acceptor_.get_executor ()), server_ (server),
      limits_ (limits)
{
    beast::error_code ec;
    acceptor_.open (endpoint.protocol (), ec);
    if (ec) {
        report ("failed to open the acceptor");
        return;
    }
    // Reuse lets the listener start again at once after a stop, while connections it closed wait
    // out their TIME_WAIT; a port that another program listens on still refuses the bind.
    acceptor_.set_option (asio::socket_base::reuse_address (true), ec);
    if (ec) {
        report ("failed to set_option");
        return;
    }
    acceptor_.bind (endpoint, ec);
    if (ec) {
        acceptor_.close (ec);
        report ("failed to Bind to the server address");
        return;
    }
    acceptor_.listen (128, ec);
    if (ec) {
        report ("failed to Start listening for connections");
        return;
    }
    initialised_ = true;
}

listener::~listener ()
{
    if (acceptor_.is_open ()) {
        beast::error_code ignored;
        acceptor_.cancel (ignored);
        acceptor_.close (ignored);
    }
}

void listener::run ()
{
    do_accept ();
}

void listener::do_accept ()
{
    acceptor_.async_accept (asio::make_strand (ioc_),
                            beast::bind_front_handler (&listener::on_accept, shared_from_this ()));
}

void listener::on_accept (beast::error_code ec, tcp::socket socket)
{
    // A closed acceptor would fail again at once, for ever.
    if (ec == asio::error::operation_aborted || !acceptor_.is_open ()) {
        return;
    }
    if (ec) {
        // The connection stays in the backlog and the next accept would fail at once again.
        DBPrintf ("sign-in listener: accept failed (%s), retrying in %lld ms\n", ec.message ().c_str (),
                  static_cast<long long> (retryDelay_.count ()));
        const std::chrono::milliseconds delay = retryDelay_;
        retryDelay_ = std::min (retryDelay_ * 2, kMaximumRetryDelay);
        return accept_after (delay);
    }
    retryDelay_ = kFirstRetryDelay;
    if (sessions_->OpenCount () >= kConnectionLimit) {
        sessions_->CloseLongestIdle ();
    }
    const auto session = std::make_shared<http_session> (std::move (socket), server_, limits_);
    sessions_->Add (session);
    session->run ();
    do_accept ();
}

void listener::accept_after (std::chrono::milliseconds delay)
{
    retry_.expires_after (delay);
    retry_.async_wait ([self = shared_from_this ()] (beast::error_code ec) {
        if (!ec && self->acceptor_.is_open ()) {
            self->do_accept ();
        }
    });
}

void SessionTable::Add (const std::shared_ptr<http_session>& session)
{
    std::lock_guard<std::mutex> lock (mutex_);
    sessions_.erase (std::remove_if (sessions_.begin (), sessions_.end (),
                                     [] (const std::weak_ptr<http_session>& entry) { return entry.expired (); }),
                     sessions_.end ());
    sessions_.push_back (session);
}

int SessionTable::OpenCount ()
{
    std::lock_guard<std::mutex> lock (mutex_);
    int count = 0;
    for (const std::weak_ptr<http_session>& entry : sessions_) {
        const std::shared_ptr<http_session> session = entry.lock ();
        if (session && !session->closing ()) {
            ++count;
        }
    }
    return count;
}

bool SessionTable::CloseLongestIdle ()
{
    std::shared_ptr<http_session> longest;
    {
        std::lock_guard<std::mutex> lock (mutex_);
        for (const std::weak_ptr<http_session>& entry : sessions_) {
            std::shared_ptr<http_session> session = entry.lock ();
            if (session && !session->closing () && (!longest || session->idle_since () < longest->idle_since ())) {
                longest = std::move (session);
            }
        }
    }
    if (!longest) {
        return false;
    }
    longest->close_from_outside ();
    return true;
}

http_session::http_session (tcp::socket&& socket, qVserverImpl* server, SessionLimits limits)
    : stream_ (std::move (socket)), server_ (server), limits_ (limits),
      idleSince_ (std::chrono::steady_clock::now ().time_since_epoch ().count ())
{}

void http_session::run ()
{
    asio::dispatch (stream_.get_executor (), beast::bind_front_handler (&http_session::do_read, shared_from_this ()));
}

std::chrono::steady_clock::time_point http_session::idle_since () const
{
    return std::chrono::steady_clock::time_point (std::chrono::steady_clock::duration (idleSince_.load ()));
}

void http_session::close_from_outside ()
{
    closing_.store (true);
    asio::post (stream_.get_executor (), [self = shared_from_this ()] {
        beast::error_code ignored;
        self->stream_.socket ().shutdown (tcp::socket::shutdown_both, ignored);
        self->stream_.close ();
    });
}

void http_session::do_read ()
{
    parser_.emplace ();
    parser_->header_limit (SessionLimits::kHeaderLimit);
    parser_->body_limit (limits_.bodyLimit);
    stream_.expires_after (madeRequest_ ? limits_.requestTimeout : limits_.firstRequestTimeout);
    http::async_read_header (stream_, buffer_, *parser_,
                             beast::bind_front_handler (&http_session::on_header, shared_from_this ()));
}

void http_session::on_header (beast::error_code ec, std::size_t bytesTransferred)
{
    if (ec) {
        return on_read (ec, bytesTransferred);
    }
    if (!madeRequest_) {
        stream_.expires_after (limits_.requestTimeout);
    }
    http::async_read (stream_, buffer_, *parser_,
                      beast::bind_front_handler (&http_session::on_read, shared_from_this ()));
}

void http_session::on_read (beast::error_code ec, std::size_t)
{
    if (ec == http::error::end_of_stream) {
        return do_close ();
    }
    if (ec) {
        // A time-out, an over-long or malformed request, or a close by the listener to make
        // room: the connection ends without an answer.
        return;
    }
    madeRequest_ = true;
    idleSince_.store (std::chrono::steady_clock::now ().time_since_epoch ().count ());
    queue_answer (server_->handle_request (parser_->get ()));
    if (queue_.size () < kQueueLimit) {
        do_read ();
    }
}

void http_session::queue_answer (Answer&& answer)
{
    queue_.push_back (std::make_shared<Answer> (std::move (answer)));
    if (queue_.size () == 1) {
        do_write ();
    }
}

void http_session::do_write ()
{
    const std::shared_ptr<Answer> answer = queue_.front ();
    stream_.expires_after (limits_.requestTimeout);
    http::async_write (stream_, *answer,
                       [self = shared_from_this (), answer] (beast::error_code ec, std::size_t bytes) {
                           self->on_write (answer->need_eof (), ec, bytes);
                       });
}

void http_session::on_write (bool close, beast::error_code ec, std::size_t)
{
    if (ec) {
        return;
    }
    if (close) {
        return do_close ();
    }
    const bool wasFull = queue_.size () == kQueueLimit;
    queue_.pop_front ();
    if (!queue_.empty ()) {
        do_write ();
    }
    if (wasFull) {
        do_read ();
    }
}

void http_session::do_close ()
{
    beast::error_code ignored;
    stream_.socket ().shutdown (tcp::socket::shutdown_send, ignored);
}

}  // namespace riVuzode
}  // namespace velmora
