// A lookup ended by its abort while a name server holds it: the tests of the bounded lookup's
// abort, against the silent or the answering name server.
#ifndef TESTS_PLUGIN_CONNECTION_ABORTEDLOOKUP_HPP
#define TESTS_PLUGIN_CONNECTION_ABORTEDLOOKUP_HPP

#include <chrono>
#include <memory>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>

#include "PeerProcess.hpp"
#include "connection/BoundedResolve.hpp"
#include "connection/NetworkAbort.hpp"

namespace testsupport {

// Looks name up on a thread of its own under an abort of its own until server says it was asked
// for it ("QUERY <name> ..."); then runs during on this thread, aborts, and answers what the
// lookup answered.
template <typename During>
boost::system::error_code AbortedWhileAsking (PeerProcess& server, const std::string& name, During during)
{
    using velmora::httpClient::NetworkAbort;
    const auto abort = std::make_shared<NetworkAbort> ();
    boost::system::error_code error;
    std::thread lookup ([&] {
        const velmora::httpClient::AbortScope scope (abort);
        boost::asio::ip::tcp::resolver::results_type results;
        // Far beyond the test's own bound: only the abort ends the lookup in time.
        error = velmora::httpClient::ResolveWithin (name, "443", std::chrono::minutes (10), results);
    });
    const bool asked = server.WaitForLine ("QUERY " + name + " ", std::chrono::seconds (30));
    if (asked)
        during ();
    abort->Abort ();
    lookup.join ();
    EXPECT_TRUE (asked) << "the name server was never asked for " << name;
    return error;
}

}  // namespace testsupport

#endif
