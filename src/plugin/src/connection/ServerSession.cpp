/*
 * Accepts connections for the sign-in listener and runs one HTTP session per connection. The
 * listener opens, binds and listens in its constructor; run then waits until a connection is
 * pending, takes it with AcceptCloseOnExec and starts an http_session on a strand of its own,
 * registered in the SessionTable so that at the connection limit the longest-idle session is
 * closed first. Each session reads a header, then the body, under its time-outs, hands the request
 * to qVserverImpl::handle_request and queues the answers, writing one at a time. A failed read or
 * write starts no further step, so the session goes once no pending step holds it.
 */
#include "connection/ServerSession.hpp"

#include <boost/asio/dispatch.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/strand.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "GSDebug.hpp"
#include "connection/CloseOnExecSocket.hpp"
#include "connection/Server.hpp"

namespace velmora {
namespace riVuzode {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = boost::beast::http;
using tcp = boost::asio::ip::tcp;

// isInitialised stays false unless every step succeeds; report receives the text of the first step
// that failed, and runit then reads initialised().
listener::listener (asio::io_context& context, const tcp::endpoint& endpoint, qVserverImpl* owner,
                    SessionLimits sessionLimits, const std::function<void (const std::string&)>& report)
    : ioc (context), acceptor (asio::make_strand (context)), retry (acceptor.get_executor ()),
      protocol (endpoint.protocol ()), server (owner), limits (sessionLimits)
{
    // Close-on-exec, as each connection it accepts: a program started while it listens (the
    // browser that signs in) must not keep the port taken after the host ends.
    beast::error_code ec = OpenCloseOnExec (acceptor, endpoint.protocol ());
    if (!ec) {
        // Accepting only once a connection is pending, which another may have taken meanwhile.
        acceptor.native_non_blocking (true, ec);
    }
    // A failure to open and a failure to switch to non-blocking mode give the same report.
    if (ec) {
        report ("failed to open the acceptor");
        return;
    }
    // Reuse lets the listener start again at once after a stop, while connections it closed wait
    // out their TIME_WAIT; a port that another program listens on still refuses the bind.
    acceptor.set_option (asio::socket_base::reuse_address (true), ec);
    if (ec) {
        report ("failed to set_option");
        return;
    }
    acceptor.bind (endpoint, ec);
    if (ec) {
        acceptor.close (ec);
        report ("failed to Bind to the server address");
        return;
    }
    // Asks for a backlog of 128 connections not yet accepted.
    acceptor.listen (128, ec);
    if (ec) {
        report ("failed to Start listening for connections");
        return;
    }
    isInitialised = true;
}

listener::~listener ()
{
    // Errors are ignored here, as nothing is left to report them to.
    if (acceptor.is_open ()) {
        beast::error_code ignored;
        acceptor.cancel (ignored);
        acceptor.close (ignored);
    }
}

void listener::run ()
{
    do_accept ();
}

void listener::do_accept ()
{
    // Waiting for readability instead of accepting lets AcceptCloseOnExec create the socket; the
    // bound shared reference keeps the listener alive while the wait is pending.
    acceptor.async_wait (tcp::acceptor::wait_read,
                         beast::bind_front_handler (&listener::on_pending, shared_from_this ()));
}

void listener::on_pending (beast::error_code ec)
{
    // Each connection gets its own strand, so its handlers never run at once even with several
    // loop threads; on an error the socket stays unopened.
    tcp::socket socket (asio::make_strand (ioc));
    if (!ec && acceptor.is_open ()) {
        // The answer is a descriptor, or a negated error number, as the tests against -EAGAIN
        // show.
        const int accepted = AcceptCloseOnExec (acceptor.native_handle ());
        // Gone before it was taken (reset by its client), or taken by none after all: wait for
        // the next.
        if (accepted == -EAGAIN || accepted == -ECONNABORTED) {
            return do_accept ();
        }
        if (accepted < 0) {
            // The error number is turned back into a system error, so -EMFILE becomes EMFILE.
            ec.assign (-accepted, asio::error::get_system_category ());
        } else {
            socket.assign (protocol, accepted, ec);
            // The socket did not take the descriptor, so it is closed here.
            if (ec) {
                ::close (accepted);
            }
        }
    }
    on_accept (ec, std::move (socket));
}

void listener::on_accept (beast::error_code ec, tcp::socket socket)
{
    // A closed acceptor would fail again at once, for ever.
    if (ec == asio::error::operation_aborted || !acceptor.is_open ()) {
        return;
    }
    if (ec) {
        // The connection stays in the backlog and the next accept would fail at once again.
        DBPrintf ("sign-in listener: accept failed (%s), retrying in %lld ms\n", ec.message ().c_str (),
                  static_cast<long long> (retryDelay.count ()));
        // The waits double from kFirstRetryDelay, d, 2d, 4d and so on, up to kMaximumRetryDelay;
        // an accept that succeeds resets the delay below.
        const std::chrono::milliseconds delay = retryDelay;
        retryDelay = std::min (retryDelay * 2, kMaximumRetryDelay);
        return accept_after (delay);
    }
    retryDelay = kFirstRetryDelay;
    // Sessions already marked closing are not counted, so an accept made at the limit asks one
    // more session to close.
    if (sessions->OpenCount () >= kConnectionLimit) {
        sessions->CloseLongestIdle ();
    }
    const auto session = std::make_shared<http_session> (std::move (socket), server, limits);
    sessions->Add (session);
    session->run ();
    // Only one wait is pending at a time: the next one starts after this connection's session has
    // started.
    do_accept ();
}

void listener::accept_after (std::chrono::milliseconds delay)
{
    retry.expires_after (delay);
    // The timer runs on the acceptor's strand, so do_accept stays serialized with on_pending; a
    // cancelled wait or a closed acceptor ends the accept chain.
    retry.async_wait ([self = shared_from_this ()] (beast::error_code ec) {
        if (!ec && self->acceptor.is_open ()) {
            self->do_accept ();
        }
    });
}

void SessionTable::Add (const std::shared_ptr<http_session>& session)
{
    std::lock_guard<std::mutex> lock (mutex);
    // Entries whose sessions are gone are dropped on each Add, so the table holds only sessions
    // that still live.
    sessions.erase (std::remove_if (sessions.begin (), sessions.end (),
                                    [] (const std::weak_ptr<http_session>& entry) { return entry.expired (); }),
                    sessions.end ());
    sessions.push_back (session);
}

int SessionTable::OpenCount ()
{
    std::lock_guard<std::mutex> lock (mutex);
    int count = 0;
    for (const std::weak_ptr<http_session>& entry : sessions) {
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
        std::lock_guard<std::mutex> lock (mutex);
        for (const std::weak_ptr<http_session>& entry : sessions) {
            std::shared_ptr<http_session> session = entry.lock ();
            // The earliest idle_since marks the longest idle session; on a tie the one found first
            // is kept.
            if (session && !session->closing () && (!longest || session->idle_since () < longest->idle_since ())) {
                longest = std::move (session);
            }
        }
    }
    if (!longest) {
        return false;
    }
    // This is called outside the lock: close_from_outside only marks the session and posts the
    // close to the session's strand.
    longest->close_from_outside ();
    return true;
}

// idleSince starts at construction, so a connection that never sent a request ages from its
// accept.
http_session::http_session (tcp::socket&& socket, qVserverImpl* owner, SessionLimits sessionLimits)
    : stream (std::move (socket)), server (owner), limits (sessionLimits),
      idleSince (std::chrono::steady_clock::now ().time_since_epoch ().count ())
{}

void http_session::run ()
{
    // dispatch moves the first read onto the session's strand, since run is called from the
    // acceptor's.
    asio::dispatch (stream.get_executor (), beast::bind_front_handler (&http_session::do_read, shared_from_this ()));
}

std::chrono::steady_clock::time_point http_session::idle_since () const
{
    // The steady-clock tick count is kept in an atomic, so the acceptor's strand can read it while
    // the session's strand writes it.
    return std::chrono::steady_clock::time_point (std::chrono::steady_clock::duration (idleSince.load ()));
}

void http_session::close_from_outside ()
{
    // The flag is set at once, so OpenCount and CloseLongestIdle skip this session before the
    // posted close runs; closing on the session's strand makes its pending read or write fail,
    // which ends its chain.
    isClosing.store (true);
    asio::post (stream.get_executor (), [self = shared_from_this ()] {
        beast::error_code ignored;
        self->stream.socket ().shutdown (tcp::socket::shutdown_both, ignored);
        self->stream.close ();
    });
}

void http_session::do_read ()
{
    // Each request gets a new parser, with the limits set before anything is read.
    parser.emplace ();
    parser->header_limit (SessionLimits::kHeaderLimit);
    parser->body_limit (limits.bodyLimit);
    // Before any request the short limit applies, 2000 ms by default; afterwards the full request
    // time-out also bounds the idle time between requests.
    stream.expires_after (madeRequest ? limits.requestTimeout : limits.firstRequestTimeout);
    http::async_read_header (stream, buffer, *parser,
                             beast::bind_front_handler (&http_session::on_header, shared_from_this ()));
}

void http_session::on_header (beast::error_code ec, std::size_t bytesTransferred)
{
    if (ec) {
        return on_read (ec, bytesTransferred);
    }
    // Once the first header has arrived in time, the body gets the full request time-out, 30000 ms
    // by default.
    if (!madeRequest) {
        stream.expires_after (limits.requestTimeout);
    }
    http::async_read (stream, buffer, *parser, beast::bind_front_handler (&http_session::on_read, shared_from_this ()));
}

void http_session::on_read (beast::error_code ec, std::size_t)
{
    // The client closed between requests: only our sending side is shut.
    if (ec == http::error::end_of_stream) {
        return do_close ();
    }
    if (ec) {
        // A time-out, an over-long or malformed request, or a close by the listener to make
        // room: the connection ends without an answer.
        return;
    }
    madeRequest = true;
    idleSince.store (std::chrono::steady_clock::now ().time_since_epoch ().count ());
    // The handler runs here, on a loop thread inside this session's strand.
    queue_answer (server->handle_request (parser->get ()));
    // Once kQueueLimit answers wait, reading stops until on_write pops an answer from the full
    // queue.
    if (queue.size () < kQueueLimit) {
        do_read ();
    }
}

void http_session::queue_answer (Answer&& answer)
{
    queue.push_back (std::make_shared<Answer> (std::move (answer)));
    // Only the answer that starts a queue begins a write; on_write writes the rest in turn.
    if (queue.size () == 1) {
        do_write ();
    }
}

void http_session::do_write ()
{
    const std::shared_ptr<Answer> answer = queue.front ();
    stream.expires_after (limits.requestTimeout);
    // The handler keeps its own reference to the answer and reads need_eof from it once the write
    // is done.
    http::async_write (stream, *answer, [self = shared_from_this (), answer] (beast::error_code ec, std::size_t bytes) {
        self->on_write (answer->need_eof (), ec, bytes);
    });
}

void http_session::on_write (bool close, beast::error_code ec, std::size_t)
{
    if (ec) {
        return;
    }
    // need_eof follows the request's keep-alive, which handle_request copies into the answer.
    if (close) {
        return do_close ();
    }
    // Taken before the pop: only a queue that stopped reading restarts it, so a read never starts
    // while another is pending.
    const bool wasFull = queue.size () == kQueueLimit;
    queue.pop_front ();
    if (!queue.empty ()) {
        do_write ();
    }
    if (wasFull) {
        do_read ();
    }
}

void http_session::do_close ()
{
    beast::error_code ignored;
    // Only the sending side is shut, and no further step is started from here.
    stream.socket ().shutdown (tcp::socket::shutdown_send, ignored);
}

}  // namespace riVuzode
}  // namespace velmora
