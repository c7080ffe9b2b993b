#include "connection/BoundedResolve.hpp"

#include <condition_variable>
#include <deque>
#include <functional>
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

// Threads kept for the process that serve the lookups in turn. Usually one thread serves them
// all; a lookup that finds every kept thread busy (one stalled on a name server) gets a thread of
// its own, so a stall never holds back the lookups after it. A thread beyond those kept ends once
// its lookup is done.
class ResolverThreads {
public:
    // Never destroyed: detached threads may still wait on it while the process exits.
    static ResolverThreads& Instance ()
    {
        static ResolverThreads* const threads = new ResolverThreads ();
        return *threads;
    }

    void Submit (std::function<void ()> lookup)
    {
        std::lock_guard<std::mutex> lock (mutex);
        pending.push_back (std::move (lookup));
        // Every waiting lookup needs an idle thread of its own, or it could queue behind a stall.
        if (static_cast<int> (pending.size ()) <= idle) {
            wake.notify_one ();
            return;
        }
        ++running;
        std::thread ([this] { Serve (); }).detach ();
    }

private:
    static constexpr int KeptThreads = 2;

    void Serve ()
    {
        std::unique_lock<std::mutex> lock (mutex);
        for (;;) {
            while (!pending.empty ()) {
                std::function<void ()> lookup = std::move (pending.front ());
                pending.pop_front ();
                lock.unlock ();
                lookup ();
                lock.lock ();
            }
            if (running > KeptThreads) {
                --running;
                return;
            }
            ++idle;
            wake.wait (lock, [this] { return !pending.empty (); });
            --idle;
        }
    }

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<std::function<void ()>> pending;
    int running = 0;
    int idle = 0;
};

}  // namespace

boost::system::error_code ResolveWithin (const std::string& host, const std::string& port,
                                         std::chrono::milliseconds timeout,
                                         boost::asio::ip::tcp::resolver::results_type& results)
{
    // A numeric address names its endpoint itself: nothing is asked of a name server, so the
    // answer comes at once and needs no other thread.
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
    ResolverThreads::Instance ().Submit ([resolution, host, port] {
        boost::asio::io_context context;
        boost::asio::ip::tcp::resolver resolver (context);
        boost::system::error_code error;
        auto found = resolver.resolve (host, port, error);
        std::lock_guard<std::mutex> lock (resolution->mutex);
        resolution->error = error;
        resolution->results = std::move (found);
        resolution->finished = true;
        resolution->done.notify_all ();
    });

    std::unique_lock<std::mutex> lock (resolution->mutex);
    if (!resolution->done.wait_for (lock, timeout, [&] { return resolution->finished; })) {
        return boost::beast::error::timeout;
    }
    results = resolution->results;
    return resolution->error;
}

}  // namespace httpClient
}  // namespace velmora
