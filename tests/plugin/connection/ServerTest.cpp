// The sign-in listener against curl and raw sockets in a private network namespace: the page it
// answers, what its handler receives, how it treats bad, oversized, slow and throwing requests,
// its start, stop and restart, and that it is reachable on the loopback address only.

#include "connection/Server.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <boost/asio/error.hpp>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <future>
#include <stdexcept>
#include <algorithm>
#include <vector>
#include <map>
#include <mutex>
#include <sstream>
#include <thread>

#include "GSDebug.hpp"
#include "InheritedDescriptors.hpp"
#include "StandIn/Host.hpp"
#include "connection/ServerSession.hpp"

namespace {

using namespace std::chrono_literals;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Not;
using ::testing::StartsWith;
using velmora::riVuzode::IRoutedHttpRequest;
using velmora::riVuzode::qVserverImpl;
using velmora::riVuzode::serverConfiguration;

constexpr int kPort = 2346;

// --- Sockets and processes ---------------------------------------------------------------------

// A connected socket, or -errno.
int ConnectTo (const char* address, int port)
{
    const int fd = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -errno;
    }
    sockaddr_in peer {};
    peer.sin_family = AF_INET;
    peer.sin_port = htons (static_cast<uint16_t> (port));
    ::inet_pton (AF_INET, address, &peer.sin_addr);
    if (::connect (fd, reinterpret_cast<const sockaddr*> (&peer), sizeof (peer)) != 0) {
        const int error = errno;
        ::close (fd);
        return -error;
    }
    return fd;
}

// Sends request, then reads until the peer closes or nothing arrives for idle.
std::string Exchange (int fd, const std::string& request, std::chrono::milliseconds idle = 5s)
{
    std::size_t sent = 0;
    while (sent < request.size ()) {
        const ssize_t n = ::send (fd, request.data () + sent, request.size () - sent, MSG_NOSIGNAL);
        if (n <= 0) {
            break;
        }
        sent += static_cast<std::size_t> (n);
    }
    std::string received;
    for (;;) {
        pollfd wait {fd, POLLIN, 0};
        if (::poll (&wait, 1, static_cast<int> (idle.count ())) <= 0) {
            break;
        }
        char buffer[4096];
        const ssize_t n = ::recv (fd, buffer, sizeof (buffer), 0);
        if (n <= 0) {
            break;
        }
        received.append (buffer, static_cast<std::size_t> (n));
    }
    return received;
}

// One request on a fresh connection to 127.0.0.1, read until the listener closes it.
std::string RawRequest (const std::string& request, std::chrono::milliseconds idle = 5s)
{
    const int fd = ConnectTo ("127.0.0.1", kPort);
    if (fd < 0) {
        ADD_FAILURE () << "cannot connect: " << std::strerror (-fd);
        return {};
    }
    const std::string answer = Exchange (fd, request, idle);
    ::close (fd);
    return answer;
}

// Whether the listener still holds a connection it accepted: the socket's entry in the namespace's
// TCP tables keeps its inode until the last descriptor of it is closed.
bool ListenerHoldsAConnection ()
{
    char port[8];
    std::snprintf (port, sizeof port, ":%04X", static_cast<unsigned> (kPort));
    for (const char* path : {"/proc/self/net/tcp", "/proc/self/net/tcp6"}) {
        std::ifstream table (path);
        std::string line;
        std::getline (table, line);  // the heading
        while (std::getline (table, line)) {
            std::istringstream fields (line);
            std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
            fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
            const bool ours = local.size () > 5 && local.compare (local.size () - 5, 5, port) == 0;
            if (ours && state != "0A" && inode != "0")
                return true;
        }
    }
    return false;
}

bool WaitUntilListening (std::chrono::milliseconds timeout = 60s)
{
    const auto deadline = std::chrono::steady_clock::now () + timeout;
    while (std::chrono::steady_clock::now () < deadline) {
        const int fd = ConnectTo ("127.0.0.1", kPort);
        if (fd >= 0) {
            ::close (fd);
            return true;
        }
        std::this_thread::sleep_for (10ms);
    }
    return false;
}

std::string Command (const std::string& command)
{
    std::string output;
    FILE* pipe = ::popen (command.c_str (), "r");
    if (pipe == nullptr) {
        return output;
    }
    char buffer[4096];
    std::size_t n = 0;
    while ((n = std::fread (buffer, 1, sizeof (buffer), pipe)) > 0) {
        output.append (buffer, n);
    }
    ::pclose (pipe);
    return output;
}

// --- What the handler saw ----------------------------------------------------------------------

struct Seen {
    std::string rawUrl;
    std::string method;
    std::map<std::string, std::string> arguments;
    std::string body;
};

class Recorder {
public:
    std::shared_ptr<qVserverImpl::RequestHandler> Handler ()
    {
        return std::make_shared<qVserverImpl::RequestHandler> ([this] (const IRoutedHttpRequest& request) {
            Seen seen;
            seen.rawUrl = request.getRawUrl ();
            seen.method = request.getHttpMethod ();
            // getHeaders is not const: it hands out a copy of the query arguments.
            seen.arguments = const_cast<IRoutedHttpRequest&> (request).getHeaders ();
            seen.body = request.getHttpBody ();
            std::lock_guard<std::mutex> lock (mutex_);
            seen_.push_back (seen);
            changed_.notify_all ();
        });
    }
    std::vector<Seen> WaitFor (std::size_t count, std::chrono::milliseconds timeout = 60s)
    {
        std::unique_lock<std::mutex> lock (mutex_);
        changed_.wait_for (lock, timeout, [&] { return seen_.size () >= count; });
        return seen_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Seen> seen_;
};

// Collects what the start-up error callback receives.
class Errors {
public:
    std::shared_ptr<qVserverImpl::ErrorCallback> Callback ()
    {
        return std::make_shared<qVserverImpl::ErrorCallback> ([this] (const std::string& text) {
            std::lock_guard<std::mutex> lock (mutex_);
            texts_.push_back (text);
            changed_.notify_all ();
        });
    }
    std::vector<std::string> WaitForOne (std::chrono::milliseconds timeout = 60s)
    {
        std::unique_lock<std::mutex> lock (mutex_);
        changed_.wait_for (lock, timeout, [&] { return !texts_.empty (); });
        return texts_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> texts_;
};

serverConfiguration Configuration (int port = kPort, int threads = 1, unsigned int requestSize = 524288)
{
    serverConfiguration configuration;
    configuration.setPortNumber (port);
    configuration.setThreadCount (threads);
    configuration.setRequestSize (requestSize);
    return configuration;
}

class ServerTest : public ::testing::Test {
protected:
    void SetUp () override { StandIn::ClearDebugOutput (); }
    void TearDown () override { server.StopServer (); }

    // Configures, starts and waits until the listener accepts connections.
    void Start (serverConfiguration configuration = Configuration ())
    {
        ASSERT_TRUE (server.SetConfiguration (configuration));
        ASSERT_TRUE (server.StartServer (errors.Callback (), recorder.Handler ()));
        ASSERT_TRUE (WaitUntilListening ());
    }

    std::string Body (const std::string& answer) const
    {
        const std::size_t end = answer.find ("\r\n\r\n");
        return end == std::string::npos ? std::string () : answer.substr (end + 4);
    }

    qVserverImpl server;
    Recorder recorder;
    Errors errors;
};

// --- The page and the request object -----------------------------------------------------------

TEST_F (ServerTest, AnswersTheBrowsersRedirectWithTheAuthLoopPage)
{
    Start ();
    const std::string answer =
        Command ("curl -s -i --max-time 10 'http://127.0.0.1:2346/?code=abc&state=xyz&session_state=q%2Fr'");

    EXPECT_THAT (answer, StartsWith ("HTTP/1.1 200 OK\r\n"));
    EXPECT_THAT (answer, HasSubstr ("\r\nServer: rIvuzode v4\r\n"));
    EXPECT_THAT (answer, HasSubstr ("\r\nContent-Type: text/html\r\n"));
    EXPECT_THAT (answer,
                 HasSubstr ("\r\nContent-Length: " + std::to_string (std::strlen (velmora::riVuzode::kAuthLoopPage))));
    EXPECT_EQ (Body (answer),
               "<!doctype html><html lang=\"en\"><head><meta charset=\"utf - 8\"><title>Auth loop</title></head><body>"
               "This page has been used for authentication, if it remains open, just close it.</body><script>"
               "window.close();</script></html>");

    const std::vector<Seen> seen = recorder.WaitFor (1);
    ASSERT_EQ (seen.size (), 1u);
    EXPECT_EQ (seen[0].rawUrl, "/?code=abc&state=xyz&session_state=q%2Fr");
    EXPECT_EQ (seen[0].method, "GET");
    EXPECT_EQ (seen[0].arguments,
               (std::map<std::string, std::string> {{"code", "abc"}, {"session_state", "q/r"}, {"state", "xyz"}}));
    EXPECT_EQ (seen[0].body, "");
}

TEST_F (ServerTest, AnswersAnyMethodAndPathAlikeAndPassesTheBodyOnlyWithAContentLength)
{
    Start ();
    struct Case {
        const char* name;
        std::string request;
        const char* method;
        const char* rawUrl;
        std::string body;
    };
    const Case cases[] = {
        {"favicon", "GET /favicon.ico HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n", "GET", "/favicon.ico", ""},
        {"post", "POST /a/b/c?x=1 HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello", "POST",
         "/a/b/c?x=1", "hello"},
        {"binary body",
         "PUT /put HTTP/1.1\r\nContent-Length: 3\r\nConnection: close\r\n\r\n" + std::string ("\0\r\n", 3), "PUT",
         "/put", std::string ("\0\r\n", 3)},
        {"chunked",
         "POST /chunk HTTP/1.1\r\nTransfer-Encoding: chunked\r\nConnection: close\r\n\r\n5\r\nhello\r\n0\r\n\r\n",
         "POST", "/chunk", ""},
        {"other method", "DELETE /x HTTP/1.1\r\nConnection: close\r\n\r\n", "DELETE", "/x", ""},
        {"unknown method", "BREW /pot HTTP/1.1\r\nConnection: close\r\n\r\n", "BREW", "/pot", ""},
        {"http/1.0", "GET /old HTTP/1.0\r\n\r\n", "GET", "/old", ""},
    };
    std::size_t count = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        const std::string answer = RawRequest (c.request);
        EXPECT_THAT (answer, StartsWith (std::string (c.name) == "http/1.0" ? "HTTP/1.0 200 OK" : "HTTP/1.1 200 OK"));
        EXPECT_THAT (Body (answer), HasSubstr ("<title>Auth loop</title>"));
        const std::vector<Seen> seen = recorder.WaitFor (++count);
        ASSERT_EQ (seen.size (), count);
        EXPECT_EQ (seen.back ().method, c.method);
        EXPECT_EQ (seen.back ().rawUrl, c.rawUrl);
        EXPECT_EQ (seen.back ().body, c.body);
    }
}

TEST_F (ServerTest, AnswersPipelinedRequestsInOrderAndClosesWhenAsked)
{
    Start ();
    const int fd = ConnectTo ("127.0.0.1", kPort);
    ASSERT_GE (fd, 0);
    const std::string answers = Exchange (fd, "GET /first HTTP/1.1\r\nHost: x\r\n\r\n"
                                              "GET /second HTTP/1.1\r\nHost: x\r\n\r\n"
                                              "GET /third HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n");
    ::close (fd);
    std::size_t pages = 0;
    for (std::size_t at = answers.find ("HTTP/1.1 200 OK"); at != std::string::npos;
         at = answers.find ("HTTP/1.1 200 OK", at + 1)) {
        ++pages;
    }
    EXPECT_EQ (pages, 3u);  // and the read ended because the listener closed after the third
    const std::vector<Seen> seen = recorder.WaitFor (3);
    ASSERT_EQ (seen.size (), 3u);
    EXPECT_EQ (seen[0].rawUrl, "/first");
    EXPECT_EQ (seen[1].rawUrl, "/second");
    EXPECT_EQ (seen[2].rawUrl, "/third");
}

// --- Query parsing -----------------------------------------------------------------------------

TEST (ServerQueryTest, ParsesArgumentsAsTheRedirectCarriesThem)
{
    using Arguments = std::map<std::string, std::string>;
    const std::pair<const char*, Arguments> cases[] = {
        {"/?code=abc&state=xyz&session_state=q%2Fr", {{"code", "abc"}, {"state", "xyz"}, {"session_state", "q/r"}}},
        {"/favicon.ico", {}},
        {"/?a=1&a=2", {{"a", "1"}}},
        {"/?!flag&other", {{"flag", "0"}, {"other", "1"}}},
        {"/?x=1?y=2", {{"x", "1"}, {"y", "2"}}},
        {"/?v=a+b", {{"v", "a+b"}}},
        {"/?x&", {{"x", "1"}, {"", "1"}}},
        {"/?", {{"", "1"}}},
        {"/?k%41=%41", {{"k%41", "A"}}},
        {"/?e==", {{"e", "="}}},
        {"/?p=%4z", {{"p", "\x04"}}},
        {"/?p=%zz%", {{"p", "%zz%"}}},
        {"/?p=50%", {{"p", "50%"}}},
        {"/?p=%2", {{"p", "\x02"}}},
        {"/?p=%00x", {{"p", std::string ("\0x", 2)}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE (c.first);
        EXPECT_EQ (velmora::riVuzode::parseUrlArgumentDefinition (c.first).arguments, c.second);
    }
    const auto parsed = velmora::riVuzode::parseUrlArgumentDefinition ("/a/b?c=1");
    EXPECT_EQ (parsed.path, "a/b");
    EXPECT_THAT (parsed.segments, ElementsAre ("a", "b"));
}

// --- Bad requests ------------------------------------------------------------------------------

TEST_F (ServerTest, DropsOversizedAndMalformedRequestsWithoutAnAnswerAndGoesOn)
{
    Start (Configuration (kPort, 1, 1000));
    struct Case {
        const char* name;
        std::string request;
    };
    const Case cases[] = {
        {"header section over 8 KiB", "GET / HTTP/1.1\r\nX-Big: " + std::string (9000, 'a') + "\r\n\r\n"},
        {"body over the request size", "POST / HTTP/1.1\r\nContent-Length: 1001\r\n\r\n" + std::string (1001, 'b')},
        {"chunked body over the request size",
         "POST / HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3e9\r\n" + std::string (1001, 'c') + "\r\n0\r\n\r\n"},
        {"no request line", "GARBAGE\r\n\r\n"},
        {"broken field", "GET / HTTP/1.1\r\nBroken Field\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        EXPECT_EQ (RawRequest (c.request), "");
    }
    EXPECT_THAT (recorder.WaitFor (1, 200ms), IsEmpty ());

    const std::string fits =
        RawRequest ("POST / HTTP/1.1\r\nContent-Length: 1000\r\nConnection: close\r\n\r\n" + std::string (1000, 'd'));
    EXPECT_THAT (fits, StartsWith ("HTTP/1.1 200 OK"));
    const std::vector<Seen> seen = recorder.WaitFor (1);
    ASSERT_EQ (seen.size (), 1u);
    EXPECT_EQ (seen[0].body.size (), 1000u);
}

TEST_F (ServerTest, DropsAConnectionThatSendsTooSlowly)
{
    server.SetRequestTimeout (300ms);
    Start ();
    const int fd = ConnectTo ("127.0.0.1", kPort);
    ASSERT_GE (fd, 0);
    // Half a request, then silence: the listener ends the connection (recv sees the close).
    EXPECT_EQ (Exchange (fd, "GET /slow HTTP/1.1\r\nHost:", 10s), "");
    ::close (fd);
    EXPECT_THAT (RawRequest ("GET /next HTTP/1.1\r\nConnection: close\r\n\r\n"), StartsWith ("HTTP/1.1 200 OK"));
}

TEST_F (ServerTest, AHandlerThatThrowsStillGetsThePageAnsweredAndTheListenerGoesOn)
{
    int calls = 0;
    ASSERT_TRUE (server.SetConfiguration (Configuration ()));
    ASSERT_TRUE (server.StartServer (
        errors.Callback (), std::make_shared<qVserverImpl::RequestHandler> ([&calls] (const IRoutedHttpRequest&) {
            ++calls;
            if (calls == 1) {
                throw std::runtime_error ("token exchange failed");
            }
            if (calls == 2) {
                throw 42;
            }
        })));
    ASSERT_TRUE (WaitUntilListening ());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE (i);
        EXPECT_THAT (RawRequest ("GET /?code=x HTTP/1.1\r\nConnection: close\r\n\r\n"), StartsWith ("HTTP/1.1 200 OK"));
    }
    EXPECT_EQ (calls, 3);
    EXPECT_THAT (StandIn::DebugOutput (),
                 ElementsAre ("sign-in listener: request handler failed: token exchange failed\n",
                              "sign-in listener: request handler failed\n"));
}

// --- Start, stop, restart ----------------------------------------------------------------------

TEST_F (ServerTest, StopsAndStartsAgainAtOnce)
{
    EXPECT_FALSE (server.StopServer ());
    Start ();
    // The listener closes this connection itself, which leaves its port in TIME_WAIT.
    EXPECT_THAT (RawRequest ("GET /one HTTP/1.1\r\nConnection: close\r\n\r\n"), StartsWith ("HTTP/1.1 200 OK"));
    EXPECT_TRUE (server.StopServer ());
    EXPECT_FALSE (server.StopServer ());
    EXPECT_EQ (ConnectTo ("127.0.0.1", kPort), -ECONNREFUSED);

    ASSERT_TRUE (server.StartServer (errors.Callback (), recorder.Handler ()));
    ASSERT_TRUE (WaitUntilListening ());
    EXPECT_THAT (RawRequest ("GET /two HTTP/1.1\r\nConnection: close\r\n\r\n"), StartsWith ("HTTP/1.1 200 OK"));
    EXPECT_EQ (recorder.WaitFor (2).size (), 2u);
    EXPECT_THAT (errors.WaitForOne (100ms), IsEmpty ());
}

TEST_F (ServerTest, ASecondStartKeepsTheListenerButTakesTheNewHandler)
{
    Start ();
    Recorder second;
    EXPECT_FALSE (server.StartServer (errors.Callback (), second.Handler ()));
    EXPECT_THAT (RawRequest ("GET /after HTTP/1.1\r\nConnection: close\r\n\r\n"), StartsWith ("HTTP/1.1 200 OK"));
    EXPECT_EQ (second.WaitFor (1).size (), 1u);
    EXPECT_THAT (recorder.WaitFor (1, 100ms), IsEmpty ());
}

TEST_F (ServerTest, ReportsATakenPortAndCanStartOnceItIsFree)
{
    const int squatter = ::socket (AF_INET, SOCK_STREAM, 0);
    const int reuse = 1;  // earlier connections may linger in TIME_WAIT; a listener still blocks the port
    ::setsockopt (squatter, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof (reuse));
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons (kPort);
    address.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    ASSERT_EQ (::bind (squatter, reinterpret_cast<const sockaddr*> (&address), sizeof (address)), 0);
    ASSERT_EQ (::listen (squatter, 1), 0);

    ASSERT_TRUE (server.SetConfiguration (Configuration ()));
    EXPECT_TRUE (server.StartServer (errors.Callback (), recorder.Handler ()));
    // The outcome is known once the start answers it, and the failure has been reported by then.
    EXPECT_FALSE (server.WaitUntilListening ());
    EXPECT_THAT (errors.WaitForOne (0ms), ElementsAre ("failed to Bind to the server address"));
    ::close (squatter);

    EXPECT_TRUE (server.StartServer (errors.Callback (), recorder.Handler ()));
    EXPECT_TRUE (server.WaitUntilListening ());
    ASSERT_TRUE (WaitUntilListening ());
    EXPECT_THAT (RawRequest ("GET / HTTP/1.1\r\nConnection: close\r\n\r\n"), StartsWith ("HTTP/1.1 200 OK"));
    EXPECT_TRUE (server.StopServer ());
}

TEST_F (ServerTest, APortOutOfRangeIsABindFailureNotAnotherPort)
{
    ASSERT_TRUE (server.SetConfiguration (Configuration (kPort + 65536)));
    EXPECT_TRUE (server.StartServer (errors.Callback (), recorder.Handler ()));
    EXPECT_THAT (errors.WaitForOne (), ElementsAre ("failed to Bind to the server address"));
    EXPECT_EQ (ConnectTo ("127.0.0.1", kPort), -ECONNREFUSED);
    EXPECT_FALSE (server.StopServer ());
}

// The listener's thread is an entry point of its own: a start-up report that raises (the add-on's
// sink, say) goes to the debug output instead of ending the process, and the start still ends
// decided, so neither its waiter nor a later start is kept waiting.
TEST_F (ServerTest, AStartUpReportThatRaisesGoesToTheDebugOutputAndTheStartEndsDecided)
{
    ASSERT_TRUE (server.SetConfiguration (Configuration (kPort + 65536)));
    const auto raising = std::make_shared<qVserverImpl::ErrorCallback> (
        [] (const std::string& text) { throw std::runtime_error ("no sink for " + text); });
    EXPECT_TRUE (server.StartServer (raising, recorder.Handler ()));
    std::future<bool> outcome = std::async (std::launch::async, [this] { return server.WaitUntilListening (); });
    const bool decided = outcome.wait_for (60s) == std::future_status::ready;
    if (!decided)
        server.StopServer ();  // wakes the waiter, so the case ends
    ASSERT_TRUE (decided) << "the start's outcome was never decided";
    EXPECT_FALSE (outcome.get ());
    EXPECT_THAT (StandIn::DebugOutput (),
                 Contains (std::string ("sign-in listener: no sink for failed to Bind to the server address\n")));

    ASSERT_TRUE (server.SetConfiguration (Configuration ()));
    EXPECT_TRUE (server.StartServer (errors.Callback (), recorder.Handler ())) << "refused as a second start";
    EXPECT_TRUE (server.WaitUntilListening ());
}

TEST (ServerExitTest, AListenerNeverStoppedDoesNotAbortTheProcessAtExit)
{
    // In a child process, so that its exit status can be seen.
    EXPECT_EXIT (
        {
            static qVserverImpl* leaked = new qVserverImpl ();  // a singleton that is never destroyed
            leaked->SetConfiguration (Configuration ());
            leaked->StartServer (nullptr, nullptr);
            WaitUntilListening ();
            std::exit (7);
        },
        ::testing::ExitedWithCode (7), "");
}

TEST_F (ServerTest, GoingAwayStopsTheListener)
{
    {
        qVserverImpl scoped;
        scoped.SetConfiguration (Configuration ());
        ASSERT_TRUE (scoped.StartServer (errors.Callback (), recorder.Handler ()));
        ASSERT_TRUE (WaitUntilListening ());
    }
    EXPECT_EQ (ConnectTo ("127.0.0.1", kPort), -ECONNREFUSED);
}

// --- What a started program inherits ----------------------------------------------------------

// The inodes of the TCP sockets whose local port is port (listening or connected), from the
// kernel's table of this network namespace.
std::vector<std::string> SocketsOnLocalPort (int port)
{
    std::vector<std::string> inodes;
    std::istringstream table (testsupport::ReadBytes ("/proc/net/tcp").value_or (""));
    std::string line;
    std::getline (table, line);  // the column names
    char wanted[8];
    std::snprintf (wanted, sizeof wanted, ":%04X", port);
    while (std::getline (table, line)) {
        std::istringstream fields (line);
        std::string slot, local, remote, state, queues, timer, retransmits, uid, timeout, inode;
        fields >> slot >> local >> remote >> state >> queues >> timer >> retransmits >> uid >> timeout >> inode;
        if (local.size () >= 5 && local.compare (local.size () - 5, 5, wanted) == 0)
            inodes.push_back ("socket:[" + inode + "]");
    }
    return inodes;
}

// A program started while the listener serves a connection (by the host, by whatever means) gets
// neither the listening socket nor the connection: it would keep the port taken after the host
// ends.
TEST_F (ServerTest, TheListeningSocketAndItsConnectionsCloseOnExec)
{
    Start ();
    const int client = ConnectTo ("127.0.0.1", kPort);
    ASSERT_GE (client, 0);
    // Answered: the connection has been accepted, and it stays open (keep-alive).
    ASSERT_THAT (Exchange (client, "GET /held HTTP/1.1\r\n\r\n", 1s), StartsWith ("HTTP/1.1 200 OK"));

    const std::vector<std::string> listenerSockets = SocketsOnLocalPort (kPort);
    ASSERT_EQ (listenerSockets.size (), 2u) << "the listening socket and the accepted connection";
    std::vector<testsupport::Descriptor> held;
    for (const testsupport::Descriptor& d : testsupport::OwnDescriptors ()) {
        if (std::find (listenerSockets.begin (), listenerSockets.end (), d.target) != listenerSockets.end ())
            held.push_back (d);
    }
    ASSERT_EQ (held.size (), 2u) << testsupport::Describe (held);
    for (const testsupport::Descriptor& d : held)
        EXPECT_NE (::fcntl (d.fd, F_GETFD) & FD_CLOEXEC, 0) << d.fd << " -> " << d.target;
    ::close (client);
}

// --- Where it lives ----------------------------------------------------------------------------

TEST_F (ServerTest, IsReachableOnTheLoopbackAddressOnly)
{
    // A second address on this private namespace's loopback device, as a LAN address would be.
    ASSERT_EQ (std::system ("ip addr add 10.200.0.1/32 dev lo"), 0);
    Start ();
    EXPECT_EQ (ConnectTo ("10.200.0.1", kPort), -ECONNREFUSED);
    EXPECT_THAT (RawRequest ("GET / HTTP/1.1\r\nConnection: close\r\n\r\n"), StartsWith ("HTTP/1.1 200 OK"));
}

TEST_F (ServerTest, LeavesTheProcessSignalHandlersAlone)
{
    Start ();
    for (const int signalNumber : {SIGINT, SIGTERM}) {
        struct sigaction current {};
        ASSERT_EQ (::sigaction (signalNumber, nullptr, &current), 0);
        EXPECT_EQ (current.sa_handler, SIG_DFL) << signalNumber;
    }
}

TEST_F (ServerTest, SeveralThreadsServeRequestsAtTheSameTime)
{
    std::mutex mutex;
    std::condition_variable changed;
    int inside = 0;
    bool overlapped = false;
    ASSERT_TRUE (server.SetConfiguration (Configuration (kPort, 2)));
    ASSERT_TRUE (server.StartServer (errors.Callback (),
                                     std::make_shared<qVserverImpl::RequestHandler> ([&] (const IRoutedHttpRequest&) {
                                         std::unique_lock<std::mutex> lock (mutex);
                                         ++inside;
                                         changed.notify_all ();
                                         // Waits for the other request's handler; one thread alone would time out.
                                         if (changed.wait_for (lock, 5s, [&] { return inside == 2; })) {
                                             overlapped = true;
                                         }
                                     })));
    ASSERT_TRUE (WaitUntilListening ());
    std::string first;
    std::thread other ([&] { first = RawRequest ("GET /a HTTP/1.1\r\nConnection: close\r\n\r\n", 10s); });
    const std::string second = RawRequest ("GET /b HTTP/1.1\r\nConnection: close\r\n\r\n", 10s);
    other.join ();
    EXPECT_THAT (first, StartsWith ("HTTP/1.1 200 OK"));
    EXPECT_THAT (second, StartsWith ("HTTP/1.1 200 OK"));
    EXPECT_TRUE (overlapped);
}

// --- Hostile clients ---------------------------------------------------------------------------

// Whether the listener has closed its end of fd within wait (an answer that arrives is read over).
bool ClosedByListener (int fd, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now () + wait;
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds> (deadline - std::chrono::steady_clock::now ());
        pollfd ready {fd, POLLIN, 0};
        if (::poll (&ready, 1, static_cast<int> (std::max<long long> (left.count (), 0))) <= 0) {
            return false;
        }
        char buffer[4096];
        const ssize_t n = ::recv (fd, buffer, sizeof (buffer), MSG_DONTWAIT);
        if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
            return true;
        }
    }
}

// Sends request on a kept connection and reads until its answer's page has arrived in full.
std::string Ask (int fd, const std::string& request)
{
    ::send (fd, request.data (), request.size (), MSG_NOSIGNAL);
    std::string received;
    const auto deadline = std::chrono::steady_clock::now () + 5s;
    while (received.find ("</html>") == std::string::npos && std::chrono::steady_clock::now () < deadline) {
        pollfd ready {fd, POLLIN, 0};
        char buffer[4096];
        if (::poll (&ready, 1, 100) <= 0) {
            continue;
        }
        const ssize_t n = ::recv (fd, buffer, sizeof (buffer), 0);
        if (n <= 0) {
            break;
        }
        received.append (buffer, static_cast<std::size_t> (n));
    }
    return received;
}

// A browser's redirect needs one connection: a client that opens many cannot make the listener
// hold more than a few, and a new connection takes the place of the one that has gone longest
// without completing a request, so it is served at once.
TEST_F (ServerTest, HoldsAFewConnectionsAtOnceAndMakesRoomByClosingTheLongestIdle)
{
    Start ();
    const int limit = velmora::riVuzode::listener::kConnectionLimit;
    std::vector<int> idle;
    for (int i = 0; i < limit - 1; ++i) {
        idle.push_back (ConnectTo ("127.0.0.1", kPort));
        ASSERT_GE (idle.back (), 0);
    }
    // A connection that made a request after the others connected is the most recently active.
    const int active = ConnectTo ("127.0.0.1", kPort);
    ASSERT_GE (active, 0);
    EXPECT_THAT (Ask (active, "GET /active HTTP/1.1\r\nHost: x\r\n\r\n"), StartsWith ("HTTP/1.1 200 OK"));

    std::vector<int> kept;
    for (std::size_t round = 0; round < 2; ++round) {
        SCOPED_TRACE (round);
        kept.push_back (ConnectTo ("127.0.0.1", kPort));
        ASSERT_GE (kept.back (), 0);
        EXPECT_THAT (Ask (kept.back (), "GET /next HTTP/1.1\r\nHost: x\r\n\r\n"), StartsWith ("HTTP/1.1 200 OK"));
        // The longest idle is closed, the next in line is not.
        EXPECT_TRUE (ClosedByListener (idle[round], 1s));
        EXPECT_FALSE (ClosedByListener (idle[round + 1], 50ms));
    }
    EXPECT_FALSE (ClosedByListener (active, 50ms));
    EXPECT_THAT (Ask (active, "GET /again HTTP/1.1\r\nHost: x\r\n\r\n"), StartsWith ("HTTP/1.1 200 OK"));
    for (const int fd : kept) {
        ::close (fd);
    }
    ::close (active);
    for (const int fd : idle) {
        ::close (fd);
    }
}

// Another local process holds 100 idle connections and 20 that send their request a byte at a
// time: the browser's redirect is still served at once (before, it waited for an idle
// connection's 30 s to run out), and the listener keeps no more than its few connections.
TEST_F (ServerTest, SignsInWhileManyIdleAndSlowConnectionsAreHeld)
{
    Start ();
    std::vector<int> slow;
    for (int i = 0; i < 20; ++i) {
        slow.push_back (ConnectTo ("127.0.0.1", kPort));
        ASSERT_GE (slow.back (), 0);
        ::send (slow.back (), "GET /?code=slow HTTP/1.1\r\nX-Slow: ", 34, MSG_NOSIGNAL);
    }
    std::atomic<bool> dripping {true};
    std::thread drip ([&] {
        while (dripping.load ()) {
            for (const int fd : slow) {
                ::send (fd, "a", 1, MSG_NOSIGNAL);
            }
            std::this_thread::sleep_for (100ms);
        }
    });
    std::vector<int> idle;
    for (int i = 0; i < 100; ++i) {
        idle.push_back (ConnectTo ("127.0.0.1", kPort));
        ASSERT_GE (idle.back (), 0);
    }

    const std::string answer = RawRequest ("GET /?code=abc&state=xyz HTTP/1.1\r\nHost: 127.0.0.1:2346\r\n"
                                           "Connection: close\r\n\r\n",
                                           1s);
    EXPECT_THAT (answer, StartsWith ("HTTP/1.1 200 OK"));
    const std::vector<Seen> seen = recorder.WaitFor (1);
    ASSERT_EQ (seen.size (), 1u);
    EXPECT_EQ (seen[0].rawUrl, "/?code=abc&state=xyz");

    dripping.store (false);
    drip.join ();
    int held = 0;
    for (const int fd : idle) {
        held += ClosedByListener (fd, 10ms) ? 0 : 1;
    }
    for (const int fd : slow) {
        held += ClosedByListener (fd, 10ms) ? 0 : 1;
    }
    EXPECT_LE (held, velmora::riVuzode::listener::kConnectionLimit);
    for (const int fd : idle) {
        ::close (fd);
    }
    for (const int fd : slow) {
        ::close (fd);
    }
}

// A connection that does not send its first request line and header at once is closed long
// before a connection that has made a request would be.
TEST_F (ServerTest, AConnectionMustSendItsFirstRequestSoon)
{
    Start ();
    const int silent = ConnectTo ("127.0.0.1", kPort);
    ASSERT_GE (silent, 0);
    const int served = ConnectTo ("127.0.0.1", kPort);
    ASSERT_GE (served, 0);
    // The answer's own bound, not a guess of how soon it comes: under load it can take seconds.
    EXPECT_THAT (Exchange (served, "GET /first HTTP/1.1\r\nHost: x\r\n\r\n"), StartsWith ("HTTP/1.1 200 OK"));
    EXPECT_TRUE (ClosedByListener (silent, qVserverImpl::kFirstRequestTimeout + 2s));
    EXPECT_FALSE (ClosedByListener (served, 100ms));
    ::close (silent);
    ::close (served);
}

// An idle connection also holds one of those few places: the default bound ends it long before
// the quarter of an hour a browser may keep a connection open.
TEST (ServerDefaultsTest, IdleConnectionsEndWithinAMinuteByDefault)
{
    EXPECT_LE (qVserverImpl ().getRequestTimeout (), 60s);
}

// With no file descriptor left, each accept fails while the connection stays pending: the
// listener pauses longer after each failure instead of retrying at full speed, and takes the
// connection once descriptors are free again.
TEST_F (ServerTest, BacksOffWhileAcceptFailsAndRecoversAfterwards)
{
    Start ();
    // One whole exchange first: the undefined-behaviour checker verifies each dynamic type once,
    // through a pipe, which it could not open while the descriptors are all taken.
    ASSERT_THAT (RawRequest ("GET /first HTTP/1.1\r\nConnection: close\r\n\r\n"), StartsWith ("HTTP/1.1 200 OK"));
    // The same for the error category that names the accept failure in the listener's message.
    EXPECT_THAT (boost::system::error_code (EMFILE, boost::asio::error::get_system_category ()).message (),
                 Not (IsEmpty ()));
    // The listener closes the connections it served on its own thread, and may do so late on a busy
    // machine: a descriptor it gave back once the others are taken would let the accept succeed.
    const auto served = std::chrono::steady_clock::now () + 30s;
    while (ListenerHoldsAConnection () && std::chrono::steady_clock::now () < served)
        std::this_thread::sleep_for (5ms);
    ASSERT_FALSE (ListenerHoldsAConnection ()) << "the listener kept a connection it had served";
    // The client's socket exists before the descriptors run out; connecting needs no new one.
    const int pending = ::socket (AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    ASSERT_GE (pending, 0);
    rlimit saved {};
    ASSERT_EQ (::getrlimit (RLIMIT_NOFILE, &saved), 0);
    rlimit low = saved;
    low.rlim_cur = std::min<rlim_t> (saved.rlim_cur, 512);
    ASSERT_EQ (::setrlimit (RLIMIT_NOFILE, &low), 0);
    const int base = ::open ("/dev/null", O_RDONLY | O_CLOEXEC);
    ASSERT_GE (base, 0);
    std::vector<int> filler {base};
    // Takes every free descriptor, also those that connections the listener closes give back.
    const auto takeAll = [&filler, base] {
        for (int fd = ::dup (base); fd >= 0; fd = ::dup (base)) {
            filler.push_back (fd);
        }
    };
    takeAll ();
    ASSERT_EQ (errno, EMFILE);
    StandIn::ClearDebugOutput ();
    sockaddr_in peer {};
    peer.sin_family = AF_INET;
    peer.sin_port = htons (kPort);
    peer.sin_addr.s_addr = htonl (INADDR_LOOPBACK);
    ASSERT_EQ (::connect (pending, reinterpret_cast<const sockaddr*> (&peer), sizeof (peer)), 0);

    const auto failures = [] {
        std::vector<std::string> lines;
        for (const std::string& line : StandIn::DebugOutput ()) {
            if (line.find ("accept failed") != std::string::npos) {
                lines.push_back (line);
            }
        }
        return lines;
    };
    const auto deadline = std::chrono::steady_clock::now () + 10s;
    std::vector<std::string> seen = failures ();
    while ((seen.empty () || seen.back ().find ("retrying in 160 ms") == std::string::npos) &&
           std::chrono::steady_clock::now () < deadline) {
        std::this_thread::sleep_for (5ms);
        takeAll ();
        seen = failures ();
    }
    for (const int fd : filler) {
        ::close (fd);
    }
    ASSERT_EQ (::setrlimit (RLIMIT_NOFILE, &saved), 0);
    // 5, 10, 20, 40, 80 and 160 ms: six failures, not thousands.
    ASSERT_FALSE (seen.empty ());
    EXPECT_THAT (seen.back (), HasSubstr ("retrying in 160 ms"));
    EXPECT_LE (seen.size (), 8u);

    EXPECT_THAT (Exchange (pending, "GET /late HTTP/1.1\r\nConnection: close\r\n\r\n", 5s),
                 StartsWith ("HTTP/1.1 200 OK"));
    ::close (pending);
}

}  // namespace
