// Name lookups bounded by a time-out and ended by the work's abort, against the hosts file and a
// name server that never answers.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <boost/asio/error.hpp>
#include <boost/beast/core/error.hpp>

#include "AbortedLookup.hpp"
#include "PeerProcess.hpp"
#include "ScopedNames.hpp"
#include "connection/BoundedResolve.hpp"
#include "connection/NetworkAbort.hpp"

namespace {

using velmora::httpClient::AbortScope;
using velmora::httpClient::NetworkAbort;
using velmora::httpClient::ResolveWithin;
using Results = boost::asio::ip::tcp::resolver::results_type;

constexpr std::chrono::milliseconds Generous {10000};

bool AllLoopback (const Results& results, unsigned short port)
{
    if (results.empty ())
        return false;
    for (const auto& entry : results) {
        if (!entry.endpoint ().address ().is_loopback () || entry.endpoint ().port () != port)
            return false;
    }
    return true;
}

TEST (BoundedResolve, NamesAndAddressesResolveToTheirEndpoints)
{
    for (const char* host : {"localhost", "127.0.0.1", "::1"}) {
        SCOPED_TRACE (host);
        Results results;
        EXPECT_FALSE (ResolveWithin (host, "8443", Generous, results));
        EXPECT_TRUE (AllLoopback (results, 8443));
    }
}

// Lookups in turn and at once are all served; none waits on another's thread forever.
TEST (BoundedResolve, ManyLookupsInTurnAndAtOnceAreAllServed)
{
    for (int i = 0; i < 50; ++i) {
        Results results;
        ASSERT_FALSE (ResolveWithin ("localhost", "443", Generous, results));
        ASSERT_TRUE (AllLoopback (results, 443));
    }
    std::vector<int> served (8, 0);
    std::vector<std::thread> callers;
    for (std::size_t t = 0; t < served.size (); ++t) {
        callers.emplace_back ([&served, t] {
            for (int i = 0; i < 20; ++i) {
                Results results;
                if (!ResolveWithin ("localhost", "443", Generous, results) && AllLoopback (results, 443))
                    ++served[t];
            }
        });
    }
    for (std::thread& caller : callers)
        caller.join ();
    for (const int count : served)
        EXPECT_EQ (count, 20);
}

// A caller that gave up (its time-out passed at once) is answered with the time-out or, had the
// lookup been quicker, its result; the lookup finishing later disturbs none of the lookups after it.
TEST (BoundedResolve, AnAbandonedLookupLeavesLaterLookupsServed)
{
    for (int i = 0; i < 20; ++i) {
        Results abandoned;
        const boost::system::error_code error =
            ResolveWithin ("localhost", "443", std::chrono::milliseconds (0), abandoned);
        EXPECT_TRUE (error == boost::beast::error::timeout || (!error && AllLoopback (abandoned, 443)))
            << error.message ();
    }
    Results results;
    EXPECT_FALSE (ResolveWithin ("localhost", "443", Generous, results));
    EXPECT_TRUE (AllLoopback (results, 443));
}

TEST (BoundedResolve, AnUnknownNameIsAnErrorNotATimeOut)
{
    Results results;
    const boost::system::error_code error = ResolveWithin ("no-such-host.invalid", "443", Generous, results);
    EXPECT_TRUE (error);
    EXPECT_NE (error, boost::beast::error::timeout);
    EXPECT_TRUE (results.empty ());
}

// The case's names: found.test in the hosts file, every other name asked of the one name server,
// which reads the query and never answers.
class SilentNames : public ::testing::Test {
protected:
    void SetUp () override { ASSERT_TRUE (server.WaitForLine ("READY ", std::chrono::seconds (30))); }

    // Whether the name server was asked for name.
    bool Asked (const std::string& name) const
    {
        const std::vector<std::string> lines = server.Lines ();
        return std::any_of (lines.begin (), lines.end (),
                            [&] (const std::string& line) { return line.rfind ("QUERY " + name + " ", 0) == 0; });
    }

    // Looks name up until the name server has been asked for it, then aborts: what the lookup
    // answered.
    boost::system::error_code AbortedWhileAsking (const std::string& name)
    {
        return testsupport::AbortedWhileAsking (server, name, [] {});
    }

    testsupport::ScopedNames names {"127.0.0.1 localhost\n127.0.0.1 found.test\n",
                                    testsupport::SilentNameServerConf ()};
    testsupport::PeerProcess server {{testsupport::NodeBinary (), testsupport::PeersDir () + "/silent-name-server.js"}};
};

TEST_F (SilentNames, AnAbortEndsALookupThatWaitsOnTheNameServer)
{
    EXPECT_EQ (AbortedWhileAsking ("stalled.test"), boost::asio::error::operation_aborted);
}

// Under work that was stopped already, a lookup fails at once and asks nothing: a lookup of
// another name, made afterwards, is the first the name server hears of.
TEST_F (SilentNames, ALookupUnderAnAbortedScopeFailsAtOnceAndAsksNothing)
{
    const auto stopped = std::make_shared<NetworkAbort> ();
    stopped->Abort ();
    {
        const AbortScope scope (stopped);
        for (const char* host : {"never.test", "found.test", "127.0.0.1"}) {
            Results results;
            EXPECT_EQ (ResolveWithin (host, "443", std::chrono::minutes (10), results),
                       boost::asio::error::operation_aborted)
                << host;
            EXPECT_TRUE (results.empty ()) << host;
        }
    }
    EXPECT_EQ (AbortedWhileAsking ("after.test"), boost::asio::error::operation_aborted);
    EXPECT_FALSE (Asked ("never.test"));
}

// Whatever ends a lookup (its answer, its time-out, the abort), no thread of it runs on afterwards:
// nothing of the lookup could still run once the add-on's code is gone.
TEST_F (SilentNames, NoThreadOutlivesALookup)
{
    const auto threads = [] {
        std::set<std::string> ids;
        for (const auto& entry : std::filesystem::directory_iterator ("/proc/self/task"))
            ids.insert (entry.path ().filename ().string ());
        return ids;
    };
    const std::set<std::string> before = threads ();
    {
        Results results;
        EXPECT_FALSE (ResolveWithin ("found.test", "443", Generous, results));
        EXPECT_TRUE (AllLoopback (results, 443));
    }
    {
        // The name server never answers: the time-out ends the lookup whatever the machine's pace.
        Results results;
        EXPECT_EQ (ResolveWithin ("timed.test", "443", std::chrono::milliseconds (200), results),
                   boost::beast::error::timeout);
        EXPECT_TRUE (server.WaitForLine ("QUERY timed.test ", std::chrono::seconds (30)));
    }
    EXPECT_EQ (AbortedWhileAsking ("aborted.test"), boost::asio::error::operation_aborted);
    EXPECT_EQ (threads (), before);
}

}  // namespace
