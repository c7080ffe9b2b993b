// Name lookups against name servers that answer, well or badly (answering-name-server.js), or not
// at all (silent-name-server.js), under the case's own resolv.conf: every lookup ends by its
// answer, its bound or its abort, follows the system's time-out and tries, and leaves nothing open.
#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <boost/asio/error.hpp>
#include <boost/beast/core/error.hpp>

#include "AbortedLookup.hpp"
#include "PeerProcess.hpp"
#include "ScopedNames.hpp"
#include "TempDir.hpp"
#include "connection/BoundedResolve.hpp"

namespace {

using velmora::httpClient::ResolveWithin;
using Clock = std::chrono::steady_clock;
using Results = boost::asio::ip::tcp::resolver::results_type;
using namespace std::chrono_literals;

// What a lookup answered: its error, its addresses (the port checked apart) and how long it took.
struct Lookup {
    boost::system::error_code error;
    std::set<std::string> addresses;
    bool allOnPort = true;
    Clock::duration took {};
};

// A lookup that never returns (a read waiting on a blocking socket) can be neither joined nor
// ended: rather than hold the whole suite until its time-out, the case says which lookup hung and
// ends its process (each case runs in a process of its own). The watch is the bound and far more,
// so a busy machine never trips it.
Lookup Resolve (const std::string& name, std::chrono::milliseconds bound)
{
    auto lookup = std::make_shared<std::promise<Lookup>> ();
    std::future<Lookup> answered = lookup->get_future ();
    std::thread ([lookup, name, bound] {
        Lookup result;
        Results results;
        const Clock::time_point start = Clock::now ();
        result.error = ResolveWithin (name, "443", bound, results);
        result.took = Clock::now () - start;
        for (const auto& entry : results) {
            result.addresses.insert (entry.endpoint ().address ().to_string ());
            result.allOnPort = result.allOnPort && entry.endpoint ().port () == 443;
        }
        lookup->set_value (result);
    }).detach ();
    if (answered.wait_for (bound + 60s) != std::future_status::ready) {
        std::fprintf (stderr, "the lookup of %s did not end within its bound of %lld ms and 60 s more\n", name.c_str (),
                      static_cast<long long> (bound.count ()));
        std::fflush (stderr);
        std::_Exit (1);
    }
    return answered.get ();
}

long long Milliseconds (Clock::duration duration)
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (duration).count ();
}

std::set<std::string> Many ()
{
    std::set<std::string> addresses;
    for (int i = 1; i <= 100; ++i)
        addresses.insert ("127.0.54." + std::to_string (i));
    return addresses;
}

// The case's names: only localhost in the hosts file, every other name asked of the name servers
// started with Serve.
class NameServers : public ::testing::Test {
protected:
    // A name server script on address, named in resolv.conf in the order served.
    struct Server {
        const char* script;
        const char* address;
    };
    static constexpr const char* kAnswering = "answering-name-server.js";
    static constexpr const char* kSilent = "silent-name-server.js";

    void Serve (const std::vector<Server>& servers, const std::string& options)
    {
        std::string conf;
        for (const Server& server : servers)
            conf += std::string ("nameserver ") + server.address + "\n";
        names.emplace ("127.0.0.1 localhost\n", conf + "options " + options + "\n");
        for (const Server& server : servers) {
            peers.push_back (std::make_unique<testsupport::PeerProcess> (std::vector<std::string> {
                testsupport::NodeBinary (), testsupport::PeersDir () + "/" + server.script, "--host", server.address}));
        }
        for (const auto& peer : peers)
            ASSERT_TRUE (peer->WaitForLine ("READY ", 30s));
    }

    // Whether the name server of the index printed line (or a line holding it) by now. A line the
    // test expects is waited for instead: the server prints it once its reply is sent, which may
    // be after the lookup has read the reply and returned.
    bool Printed (std::size_t server, const std::string& line) const
    {
        const std::vector<std::string> lines = peers.at (server)->Lines ();
        return std::any_of (lines.begin (), lines.end (),
                            [&] (const std::string& printed) { return printed.find (line) != std::string::npos; });
    }

    // Looks name up until the first name server was asked for it, runs during, then aborts: what
    // the lookup answered.
    template <typename During>
    boost::system::error_code AbortedWhileAsking (const std::string& name, During during)
    {
        return testsupport::AbortedWhileAsking (*peers.front (), name, during);
    }

    std::optional<testsupport::ScopedNames> names;
    std::vector<std::unique_ptr<testsupport::PeerProcess>> peers;
};

// Every bound below is far above what the lookup needs with these options (a try of 1 s, 2 tries:
// at most 3 s for the slowest, a-only), so that a busy machine under ASan never reaches it; the
// lookup has to end by its answer and give its addresses.
constexpr std::chrono::milliseconds kBound = 20s;
constexpr const char* kQuickRetries = "timeout:1 attempts:2";

// A name and what the answering server does with it (see answering-name-server.js), the addresses
// that the lookup gives, and a line of the server's that shows it did so.
struct Answered {
    const char* name;
    std::set<std::string> addresses;
    const char* shown;
};

TEST_F (NameServers, EveryLookupEndsByItsAnswerWhateverTheServerSendsFirst)
{
    Serve ({{kAnswering, "127.0.0.1"}}, kQuickRetries);
    const std::set<std::string> both {"127.0.53.1", "::1"};
    const std::vector<Answered> table {
        {"plain.test", both, "ANSWER plain.test AAAA udp records"},
        // The AAAA query is never answered: the A records, once its tries are over.
        {"a-only.test", {"127.0.53.1"}, "ANSWER a-only.test A udp records"},
        {"truncated.test", both, "ANSWER truncated.test AAAA tcp records"},
        {"many.test", Many (), "ANSWER many.test A udp records"},
        {"wrong-id.test", both, "ANSWER wrong-id.test A udp wrong-id"},
        {"other-question.test", both, "ANSWER other-question.test A udp other-question"},
        {"short.test", both, "ANSWER short.test A udp short"},
        {"garbage.test", both, "ANSWER garbage.test A udp garbage"},
        {"empty.test", both, "ANSWER empty.test A udp empty"},
        // The first query (A or AAAA, whichever came first) is lost; the other is answered.
        {"lost.test", both, "UNANSWERED lost.test "},
    };
    for (const Answered& row : table) {
        SCOPED_TRACE (row.name);
        const Lookup lookup = Resolve (row.name, kBound);
        EXPECT_FALSE (lookup.error) << lookup.error.message ();
        EXPECT_EQ (lookup.addresses, row.addresses);
        EXPECT_TRUE (lookup.allOnPort);
        EXPECT_TRUE (peers.front ()->WaitForLine (row.shown, 30s)) << "the server never did what the case is about";
    }
}

// Under "rotate" the A and AAAA queries of a lookup go to different name servers, each answer on a
// socket of its own.
TEST_F (NameServers, LookupsSplitOverTwoServersUnderRotateEndByTheirAnswers)
{
    Serve ({{kAnswering, "127.0.0.1"}, {kAnswering, "127.0.0.2"}}, std::string (kQuickRetries) + " rotate");
    for (int i = 1; i <= 6; ++i) {
        const std::string name = "rotated-" + std::to_string (i) + ".test";
        SCOPED_TRACE (name);
        const Lookup lookup = Resolve (name, kBound);
        EXPECT_FALSE (lookup.error) << lookup.error.message ();
        EXPECT_EQ (lookup.addresses, (std::set<std::string> {"127.0.53.1", "::1"}));
    }
    EXPECT_TRUE (peers.at (0)->WaitForLine ("ANSWER rotated-", 30s)) << "the first server answered no lookup";
    EXPECT_TRUE (peers.at (1)->WaitForLine ("ANSWER rotated-", 30s)) << "the second server answered no lookup";
}

// A name the server has no record of (NXDOMAIN) is not found: not a failure to try again.
TEST_F (NameServers, ANameTheServerDoesNotKnowIsNotFound)
{
    Serve ({{kAnswering, "127.0.0.1"}}, kQuickRetries);
    const Lookup lookup = Resolve ("missing.test", kBound);
    EXPECT_EQ (lookup.error, boost::asio::error::host_not_found) << lookup.error.message ();
    EXPECT_TRUE (lookup.addresses.empty ());
    EXPECT_TRUE (peers.front ()->WaitForLine ("ANSWER missing.test A udp nxdomain", 30s));
}

// resolv.conf's time-out and tries hold. The default (5 s a try) would take the lookup past 5 s to
// the second server; with a try of 1 s it has its answer after about 1 s. 4 s leaves 3 s for a
// busy machine and still tells the two apart.
TEST_F (NameServers, ASilentFirstServerIsLeftAfterTheConfiguredTimeOut)
{
    Serve ({{kSilent, "127.0.0.1"}, {kAnswering, "127.0.0.2"}}, kQuickRetries);
    const Lookup lookup = Resolve ("plain.test", 30s);
    EXPECT_FALSE (lookup.error) << lookup.error.message ();
    EXPECT_EQ (lookup.addresses, (std::set<std::string> {"127.0.53.1", "::1"}));
    EXPECT_LT (Milliseconds (lookup.took), 4000);
    EXPECT_TRUE (peers.front ()->WaitForLine ("QUERY plain.test ", 30s)) << "the first server was never tried";
}

// One try of 1 s at the one server, which never answers: the lookup fails after about 1 s as one
// the caller may try again, not at its bound of 30 s (which the default tries, 5 s and more each,
// would reach). 15 s is far above the 1 s, far below the bound.
TEST_F (NameServers, OnlyASilentServerFailsAfterTheConfiguredTries)
{
    Serve ({{kSilent, "127.0.0.1"}}, "timeout:1 attempts:1");
    const Lookup lookup = Resolve ("plain.test", 30s);
    EXPECT_EQ (lookup.error, boost::asio::error::host_not_found_try_again) << lookup.error.message ();
    EXPECT_LT (Milliseconds (lookup.took), 15000);
}

// Every form of an IPv4 address that the system reads names that address, and no name server is
// asked for it (the answering server would answer 127.0.53.1).
TEST_F (NameServers, NumericFormsNameTheirAddressWithoutAsking)
{
    Serve ({{kAnswering, "127.0.0.1"}}, kQuickRetries);
    const std::vector<std::pair<const char*, const char*>> table {
        {"127.0.0.1", "127.0.0.1"},
        {"127.1", "127.0.0.1"},
        {"127.0.1", "127.0.0.1"},
        {"0x7f.0.0.1", "127.0.0.1"},
        {"0177.0.0.1", "127.0.0.1"},
        {"2130706433", "127.0.0.1"},
        {"0x7f000001", "127.0.0.1"},
        {"127.0.0.2", "127.0.0.2"},
        {"::1", "::1"},
        {"::ffff:127.0.0.1", "::ffff:127.0.0.1"},
    };
    for (const auto& [form, address] : table) {
        SCOPED_TRACE (form);
        const Lookup lookup = Resolve (form, kBound);
        EXPECT_FALSE (lookup.error) << lookup.error.message ();
        EXPECT_EQ (lookup.addresses, (std::set<std::string> {address}));
        EXPECT_TRUE (lookup.allOnPort);
        EXPECT_FALSE (Printed (0, std::string ("QUERY ") + form + " "));
    }
}

// The services database of the case's own: a copy of /etc/services mounted over it in the case's
// private mount namespace, watched for being opened.
class WatchedServices {
public:
    WatchedServices ()
    {
        std::ofstream (dir.File ("services")) << std::ifstream ("/etc/services").rdbuf ();
        if (mount (dir.File ("services").c_str (), "/etc/services", nullptr, MS_BIND, nullptr) != 0)
            throw std::runtime_error (std::string ("cannot mount over /etc/services: ") + std::strerror (errno));
        watch = inotify_init1 (IN_NONBLOCK | IN_CLOEXEC);
        if (watch < 0 || inotify_add_watch (watch, "/etc/services", IN_OPEN) < 0)
            throw std::runtime_error (std::string ("cannot watch /etc/services: ") + std::strerror (errno));
    }
    ~WatchedServices ()
    {
        if (watch >= 0)
            ::close (watch);
        umount ("/etc/services");
    }
    WatchedServices (const WatchedServices&) = delete;
    WatchedServices& operator= (const WatchedServices&) = delete;

    // Whether the file was opened since the last call (an opening queues its event at once).
    bool Opened () const
    {
        alignas (inotify_event) char events[4096];
        bool opened = false;
        while (::read (watch, events, sizeof events) > 0)
            opened = true;
        return opened;
    }

private:
    testsupport::TempDir dir;
    int watch = -1;
};

// The port is a number: a lookup by name reads no services database for it.
TEST_F (NameServers, ALookupByNameReadsNoServicesDatabase)
{
    if (!std::filesystem::exists ("/etc/services"))
        GTEST_SKIP () << "this system has no services database";
    Serve ({{kAnswering, "127.0.0.1"}}, kQuickRetries);
    const WatchedServices services;
    const Lookup lookup = Resolve ("plain.test", kBound);
    EXPECT_FALSE (lookup.error) << lookup.error.message ();
    EXPECT_FALSE (services.Opened ()) << "the lookup read the services database";
    // The watch itself sees an opening.
    std::ifstream ("/etc/services").get ();
    EXPECT_TRUE (services.Opened ());
}

// This process's descriptors: number and what each is. The listing's own descriptor of the folder
// is left out: it takes the lowest free number, which a descriptor that another thread held for a
// moment during an earlier listing can change, and it would then look opened since.
std::map<int, std::string> Descriptors ()
{
    const std::string listing = "/proc/" + std::to_string (getpid ()) + "/fd";
    std::map<int, std::string> open;
    for (const auto& entry : std::filesystem::directory_iterator ("/proc/self/fd")) {
        std::error_code error;
        const std::filesystem::path target = std::filesystem::read_symlink (entry.path (), error);
        if (!error && target != listing)
            open[std::stoi (entry.path ().filename ().string ())] = target.string ();
    }
    return open;
}

// Descriptors opened since before, as they are listed now.
std::map<int, std::string> OpenedSince (const std::map<int, std::string>& before)
{
    std::map<int, std::string> opened;
    for (const auto& [fd, target] : Descriptors ()) {
        const auto earlier = before.find (fd);
        if (earlier == before.end () || earlier->second != target)
            opened[fd] = target;
    }
    return opened;
}

// Whatever ends a lookup that asked a name server (its answer, its time-out, the abort), it leaves
// no descriptor open.
TEST_F (NameServers, ALookupLeavesNoDescriptorOpenHoweverItEnds)
{
    Serve ({{kAnswering, "127.0.0.1"}}, "timeout:30 attempts:5");
    const std::map<int, std::string> before = Descriptors ();

    const Lookup answered = Resolve ("plain.test", kBound);
    EXPECT_FALSE (answered.error) << answered.error.message ();
    EXPECT_EQ (OpenedSince (before), (std::map<int, std::string> {})) << "after an answer";

    // The server never answers this name: the time-out ends the lookup whatever the machine's pace.
    const Lookup timedOut = Resolve ("silent.timed.test", 200ms);
    EXPECT_EQ (timedOut.error, boost::beast::error::timeout);
    EXPECT_TRUE (peers.front ()->WaitForLine ("QUERY silent.timed.test ", 30s));
    EXPECT_EQ (OpenedSince (before), (std::map<int, std::string> {})) << "after a time-out";

    EXPECT_EQ (AbortedWhileAsking ("silent.aborted.test", [] {}), boost::asio::error::operation_aborted);
    EXPECT_EQ (OpenedSince (before), (std::map<int, std::string> {})) << "after an abort";
}

// While a lookup waits on its name server, a program started on another thread would inherit
// every descriptor of it that is not close-on-exec.
TEST_F (NameServers, ALookupsDescriptorsAreCloseOnExecWhileItWaits)
{
    Serve ({{kAnswering, "127.0.0.1"}}, "timeout:30 attempts:5");
    const std::map<int, std::string> before = Descriptors ();
    std::map<int, std::string> opened;
    std::map<int, std::string> inherited;
    EXPECT_EQ (AbortedWhileAsking ("silent.held.test",
                                   [&] {
                                       opened = OpenedSince (before);
                                       for (const auto& [fd, target] : opened) {
                                           const int flags = fcntl (fd, F_GETFD);
                                           if (flags >= 0 && (flags & FD_CLOEXEC) == 0)
                                               inherited[fd] = target;
                                       }
                                   }),
               boost::asio::error::operation_aborted);
    EXPECT_TRUE (std::any_of (opened.begin (), opened.end (), [] (const auto& entry) {
        return entry.second.rfind ("socket:", 0) == 0;
    })) << "the waiting lookup held no socket";
    EXPECT_EQ (inherited, (std::map<int, std::string> {})) << "descriptors without close-on-exec";
}

}  // namespace
