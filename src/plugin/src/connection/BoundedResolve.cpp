#include "connection/BoundedResolve.hpp"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/beast/core/error.hpp>

namespace velmora {
namespace httpClient {

namespace {

// Shared by the waiting caller and the resolving thread, which may outlive the caller's wait.
struct Resolution {
    std::mutex mutex;
    std::condition_variable done;
    bool finished = false;
    boost::system::error_code error;
    boost::asio::ip::tcp::resolver::results_type results;
};

}  // namespace

boost::system::error_code ResolveWithin (const std::string& host, const std::string& port,
                                         std::chrono::milliseconds timeout,
                                         boost::asio::ip::tcp::resolver::results_type& results)
{
    // A numeric address names its endpoint itself: nothing is asked of a name server, so the
    // answer comes at once and needs no thread of its own.
    boost::system::error_code notAnAddress;
    boost::asio::ip::make_address (host, notAnAddress);
    if (!notAnAddress) {
        boost::asio::io_context context;
        boost::asio::ip::tcp::resolver resolver (context);
        boost::system::error_code error;
        results = resolver.resolve (host, port, boost::asio::ip::resolver_base::numeric_host, error);
        return error;
    }

    const auto resolution = std::make_shared<Resolution> ();
    std::thread ([resolution, host, port] {
        boost::asio::io_context context;
        boost::asio::ip::tcp::resolver resolver (context);
        boost::system::error_code error;
        auto found = resolver.resolve (host, port, error);
        std::lock_guard<std::mutex> lock (resolution->mutex);
        resolution->error = error;
        resolution->results = std::move (found);
        resolution->finished = true;
        resolution->done.notify_all ();
    }).detach ();

    std::unique_lock<std::mutex> lock (resolution->mutex);
    if (!resolution->done.wait_for (lock, timeout, [&] { return resolution->finished; })) {
        return boost::beast::error::timeout;
    }
    results = resolution->results;
    return resolution->error;
}

}  // namespace httpClient
}  // namespace velmora
