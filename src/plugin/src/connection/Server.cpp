#include "connection/Server.hpp"

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <thread>
#include <vector>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/address_v4.hpp>
#include <boost/beast/http/field.hpp>
#include <boost/signals2/signal.hpp>

#include "GSDebug.hpp"
#include "connection/ServerSession.hpp"
#include "ext_EntryGuard.hpp"

namespace velmora {
namespace riVuzode {

namespace asio = boost::asio;
namespace http = boost::beast::http;

const char* const kAuthLoopPage =
    "<!doctype html><html lang=\"en\"><head><meta charset=\"utf - 8\"><title>Auth loop</title></head><body>This page "
    "has been used for authentication, if it remains open, just close it.</body><script>window.close();</script>"
    "</html>";

namespace {

// The process-wide state of the one listener. Every field is read and written under mutex; the
// signals have their own locking.
struct ServerState {
    std::mutex mutex;
    std::unique_ptr<std::thread> runningServerThread;
    qVserverImpl* owner = nullptr;
    bool threadEnded = false;  // the server thread has returned (only after a start failure)
    bool startFailed = false;
    // The start has ended: the listener listens, or it failed and the failure has been reported.
    bool startDecided = false;
    bool listening = false;
    std::condition_variable decided;
    std::shared_ptr<asio::io_context> ioc;
    std::shared_ptr<listener> deltaListener;
    boost::signals2::signal<void (const std::string&)> onStartError;
    boost::signals2::signal<void ()> goTerminate;

    // A listener still running when the process ends (never stopped) is stopped here: a joinable
    // thread destroyed at exit would abort the process.
    ~ServerState ()
    {
        if (runningServerThread && runningServerThread->joinable ()) {
            goTerminate ();
            runningServerThread->join ();
        }
    }
};

ServerState& State ()
{
    static ServerState state;
    return state;
}

// Runs the loop until it is stopped; an exception that escapes a completion handler is reported
// and the loop goes on serving.
void RunLoop (asio::io_context& loop)
{
    for (;;) {
        try {
            loop.run ();
            return;
        } catch (const std::exception& e) {
            DBPrintf ("sign-in listener: %s\n", e.what ());
        } catch (...) {
            DBPrintf ("sign-in listener: unknown exception\n");
        }
    }
}

void runit (qVserverImpl* server, int threads, int port, SessionLimits limits)
{
    ServerState& state = State ();
    std::shared_ptr<asio::io_context> loop;
    {
        std::lock_guard<std::mutex> lock (state.mutex);
        loop = state.ioc;
    }

    std::string reported;
    std::shared_ptr<listener> deltaListener;
    if (port < 0 || port > 65535) {
        // Taken as a 16-bit number, it would silently become another port.
        reported = "failed to Bind to the server address";
    } else {
        deltaListener = std::make_shared<listener> (
            *loop, asio::ip::tcp::endpoint (asio::ip::address_v4::loopback (), static_cast<unsigned short> (port)),
            server, limits, [&reported] (const std::string& text) { reported = text; });
    }

    if (!deltaListener || !deltaListener->initialised ()) {
        // Marked ended before the report, so that a start made as soon as the error is seen is
        // not refused as a second start.
        {
            std::lock_guard<std::mutex> lock (state.mutex);
            state.startFailed = true;
            state.threadEnded = true;
        }
        state.onStartError (reported);
        // Only after the report: whoever waits for the start's outcome finds the failure told.
        {
            std::lock_guard<std::mutex> lock (state.mutex);
            state.startDecided = true;
        }
        state.decided.notify_all ();
        return;
    }
    {
        std::lock_guard<std::mutex> lock (state.mutex);
        state.deltaListener = deltaListener;
        state.listening = true;
        state.startDecided = true;
    }
    state.decided.notify_all ();
    deltaListener->run ();

    std::vector<std::thread> helpers;
    for (int i = 1; i < threads; ++i) {
        helpers.emplace_back ([loop] { RunLoop (*loop); });
    }
    RunLoop (*loop);
    for (std::thread& helper : helpers) {
        helper.join ();
    }

    std::lock_guard<std::mutex> lock (state.mutex);
    state.deltaListener.reset ();
}

// The thread's body raised (a start-up report that raised, say): whoever waits for the start's
// outcome learns that it failed, and a later start is not refused as a second one.
void EndRaisedStart ()
{
    ServerState& state = State ();
    {
        std::lock_guard<std::mutex> lock (state.mutex);
        state.startFailed = true;
        state.threadEnded = true;
        state.listening = false;
        state.startDecided = true;
    }
    state.decided.notify_all ();
}

}  // namespace

bool IqVserver::SetConfiguration (serverConfiguration newConfiguration)
{
    configuration = std::make_unique<serverConfiguration> (newConfiguration);
    return true;
}

qVserverImpl::~qVserverImpl ()
{
    bool mine = false;
    {
        ServerState& state = State ();
        std::lock_guard<std::mutex> lock (state.mutex);
        mine = state.owner == this && state.runningServerThread != nullptr;
    }
    if (mine) {
        StopServer ();
    }
}

bool qVserverImpl::StartServer (std::shared_ptr<ErrorCallback> onError, std::shared_ptr<RequestHandler> newHandler)
{
    {
        std::lock_guard<std::mutex> lock (handlerMutex);
        handler = std::move (newHandler);
    }

    ServerState& state = State ();
    std::lock_guard<std::mutex> lock (state.mutex);
    if (state.runningServerThread) {
        if (!state.threadEnded) {
            return false;
        }
        // The last start failed and its thread has returned: collect it and start anew.
        state.runningServerThread->join ();
        state.runningServerThread.reset ();
    }

    const serverConfiguration settings = configuration ? *configuration : serverConfiguration ();
    const int threads = settings.getThreadCount () > 1 ? settings.getThreadCount () : 1;
    const int portNumber = settings.getPortNumber ();

    state.onStartError.disconnect_all_slots ();
    state.onStartError.connect ([onError] (const std::string& text) {
        if (onError && *onError) {
            (*onError) (text);
        }
    });

    state.ioc = std::make_shared<asio::io_context> (threads);
    state.goTerminate.disconnect_all_slots ();
    state.goTerminate.connect ([weakLoop = std::weak_ptr<asio::io_context> (state.ioc)] {
        if (const auto loop = weakLoop.lock ()) {
            loop->stop ();
        }
    });

    const SessionLimits limits {getRequestTimeout (), settings.getRequestSize (),
                                std::min (kFirstRequestTimeout, getRequestTimeout ())};
    state.owner = this;
    state.threadEnded = false;
    state.startFailed = false;
    state.startDecided = false;
    state.listening = false;
    // The thread's own body is guarded too: an exception that left it would end the host.
    state.runningServerThread = std::make_unique<std::thread> ([this, threads, portNumber, limits] {
        if (!extensions::RunGuarded ("sign-in listener", [&] { runit (this, threads, portNumber, limits); }))
            EndRaisedStart ();
    });
    return true;
}

bool qVserverImpl::StopServer ()
{
    ServerState& state = State ();
    std::unique_ptr<std::thread> thread;
    {
        std::lock_guard<std::mutex> lock (state.mutex);
        if (!state.runningServerThread) {
            return false;
        }
        state.goTerminate ();
        thread = std::move (state.runningServerThread);
    }
    thread->join ();

    std::lock_guard<std::mutex> lock (state.mutex);
    const bool wasServing = !state.startFailed;
    state.ioc.reset ();
    state.deltaListener.reset ();
    state.owner = nullptr;
    state.threadEnded = false;
    state.startFailed = false;
    state.startDecided = false;
    state.listening = false;
    state.decided.notify_all ();
    return wasServing;
}

bool qVserverImpl::WaitUntilListening () const
{
    ServerState& state = State ();
    std::unique_lock<std::mutex> lock (state.mutex);
    // Opening, binding and listening do not block: the outcome comes at once.
    state.decided.wait (lock, [&state] { return !state.runningServerThread || state.startDecided; });
    return state.runningServerThread && state.listening;
}

void qVserverImpl::SetRequestTimeout (std::chrono::milliseconds timeout)
{
    requestTimeoutMs.store (timeout.count () > 0 ? static_cast<long long> (timeout.count ())
                                                 : kDefaultRequestTimeout.count ());
}

std::chrono::milliseconds qVserverImpl::getRequestTimeout () const
{
    return std::chrono::milliseconds (requestTimeoutMs.load ());
}

std::shared_ptr<IqVserver::RequestHandler> qVserverImpl::currentHandler () const
{
    std::lock_guard<std::mutex> lock (handlerMutex);
    return handler;
}

http::response<http::string_body> qVserverImpl::handle_request (const http::request<http::string_body>& req)
{
    const std::string target (req.target ());
    const ParsedTarget parsed = parseUrlArgumentDefinition (target);

    RoutedHttpRequest routed;
    routed.SetRawUrl (target);
    routed.SetHttpMethod (std::string (req.method_string ()));
    routed.SetArguments (parsed.arguments);
    if (req.find (http::field::content_length) != req.end ()) {
        std::string body = req.body ();
        routed.SetBody (body.data (), body.size ());
    }

    const std::shared_ptr<RequestHandler> current = currentHandler ();
    if (current && *current)
        extensions::RunGuarded ("sign-in listener: request handler failed", [&] { (*current) (routed); });

    http::response<http::string_body> answer {http::status::ok, req.version ()};
    answer.set (http::field::server, "rIvuzode v4");
    answer.set (http::field::content_type, "text/html");
    answer.body () = kAuthLoopPage;
    answer.keep_alive (req.keep_alive ());
    answer.prepare_payload ();
    return answer;
}

}  // namespace riVuzode
}  // namespace velmora
