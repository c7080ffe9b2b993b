/*
 * Resolves a host and port with a bound on the wait. The blocking look-up runs on a detached
 * thread with its own io_context and passes its error code and endpoints back through a promise.
 * The caller waits on the future only up to the time-out.
 */
#include "HTTPClientResolve.hpp"

#include <future>
#include <thread>
#include <utility>

#include <boost/asio/io_context.hpp>
#include <boost/beast/core/error.hpp>

namespace HTTP {
namespace Client {

boost::system::error_code ResolveBounded (const std::string& host, const std::string& port,
                                          std::chrono::milliseconds timeout,
                                          boost::asio::ip::tcp::resolver::results_type& endpoints)
{
    using Results = boost::asio::ip::tcp::resolver::results_type;
    using Outcome = std::pair<boost::system::error_code, Results>;
    std::promise<Outcome> promise;
    std::future<Outcome> outcome = promise.get_future ();
    // The thread owns the promise; an abandoned future just never reads what it sets.
    std::thread (
        [host, port] (std::promise<Outcome> answer) {
            boost::asio::io_context context;
            boost::asio::ip::tcp::resolver resolver (context);
            Outcome result;
            result.second = resolver.resolve (host, port, result.first);
            answer.set_value (std::move (result));
        },
        std::move (promise))
        .detach ();
    // On time-out the look-up thread keeps running, endpoints is left unchanged, and beast's
    // timeout error is returned.
    if (outcome.wait_for (timeout) != std::future_status::ready)
        return boost::beast::error::timeout;
    Outcome result = outcome.get ();
    endpoints = std::move (result.second);
    return result.first;
}

}  // namespace Client
}  // namespace HTTP
