// Bounded name lookups served by the process's long-lived resolver threads.
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <boost/beast/core/error.hpp>

#include "connection/BoundedResolve.hpp"

namespace {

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

}  // namespace
