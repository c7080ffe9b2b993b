// The sign-in listener: a small HTTP/1.1 server on the loopback address that hands every request
// to one handler and answers it with the fixed "Auth loop" page.
#ifndef SRC_PLUGIN_SRC_CONNECTION_SERVER_HPP
#define SRC_PLUGIN_SRC_CONNECTION_SERVER_HPP

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include <boost/beast/http/message.hpp>
#include <boost/beast/http/string_body.hpp>

#include "connection/ServerConfiguration.hpp"
#include "connection/ServerRequest.hpp"

namespace velmora {
namespace riVuzode {

class IqVserver {
public:
    using ErrorCallback = std::function<void (const std::string&)>;
    using RequestHandler = std::function<void (const IRoutedHttpRequest&)>;

    virtual ~IqVserver () = default;

    virtual bool StartServer (std::shared_ptr<ErrorCallback> onError, std::shared_ptr<RequestHandler> handler) = 0;
    virtual bool StopServer () = 0;
    // Waits for the outcome of the running start: true when the listener listens; false when it
    // failed to start (its onError has then been called) or none was started.
    virtual bool WaitUntilListening () const = 0;

    // Replaces the configuration by a copy of the given one; answers true.
    bool SetConfiguration (serverConfiguration configuration);

protected:
    std::unique_ptr<serverConfiguration> configuration;
};

// At most one listener runs in the process. It binds 127.0.0.1 only (the identity provider
// redirects the browser to the loopback address), installs no signal handlers (it lives inside
// the host's process), and keeps serving when the handler throws.
class qVserverImpl : public IqVserver {
public:
    // A browser's redirect arrives in well under a second; a connection that has not delivered a
    // whole request by then holds one of the few connection places for nothing.
    static constexpr std::chrono::milliseconds kDefaultRequestTimeout {30 * 1000};
    // A connection's first request line and header must arrive within this (or the request
    // time-out when that is shorter): a browser sends them at once, a connection that does not
    // only holds a place.
    static constexpr std::chrono::milliseconds kFirstRequestTimeout {2 * 1000};

    qVserverImpl () = default;
    // Stops the listener when this object runs it.
    ~qVserverImpl () override;

    qVserverImpl (const qVserverImpl&) = delete;
    qVserverImpl& operator= (const qVserverImpl&) = delete;

    // Stores handler (a running listener uses it from its next request on) and, unless a listener
    // already runs, starts one on a thread of its own and answers true. A start-up failure ("failed
    // to open the acceptor", "failed to set_option", "failed to Bind to the server address", "failed
    // to Start listening for connections") reaches onError on that thread; StartServer may then be
    // called again. Without SetConfiguration the defaults of serverConfiguration apply.
    bool StartServer (std::shared_ptr<ErrorCallback> onError, std::shared_ptr<RequestHandler> handler) override;
    // Stops the running listener and waits for its threads; false when none was running. Not to be
    // called from the request handler.
    bool StopServer () override;
    bool WaitUntilListening () const override;

    // How long a request may take to arrive in full, and its answer to leave, from the moment the
    // listener starts reading it (a connection idle after a request ends after it; before its
    // first request, after kFirstRequestTimeout); kDefaultRequestTimeout unless set (tests use
    // less).
    void SetRequestTimeout (std::chrono::milliseconds timeout);
    std::chrono::milliseconds getRequestTimeout () const;

    // Builds the request object from req, calls the handler on the calling thread (an exception it
    // throws goes to the debug output) and answers the page.
    boost::beast::http::response<boost::beast::http::string_body> handle_request (
        const boost::beast::http::request<boost::beast::http::string_body>& req);

private:
    std::shared_ptr<RequestHandler> currentHandler () const;

    mutable std::mutex handlerMutex;
    std::shared_ptr<RequestHandler> handler;
    std::atomic<long long> requestTimeoutMs {kDefaultRequestTimeout.count ()};
};

// The page that every request receives.
extern const char* const kAuthLoopPage;

}  // namespace riVuzode
}  // namespace velmora

#endif
