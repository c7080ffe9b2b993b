// A lookup whose name servers never answer (silent-name-server.js) gives up when the system's own
// resolver gives up under the same resolv.conf and RES_OPTIONS: each case times the system's
// getaddrinfo and the lookup one after the other, in the same namespace, against the same servers.
#include <netdb.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include <boost/asio/error.hpp>

#include "PeerProcess.hpp"
#include "ScopedNames.hpp"
#include "ScratchFiles.hpp"
#include "connection/BoundedResolve.hpp"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// A configuration of the system's resolver: silent name servers (on 127.0.0.1, 127.0.0.2, ...),
// resolv.conf's options line and RES_OPTIONS (none when null).
struct Configuration {
    const char* name;
    int servers;
    const char* options;
    const char* resOptions;
};

std::ostream& operator<< (std::ostream& out, const Configuration& configuration)
{
    return out << configuration.name;
}

// The lookup's bound: far beyond what the system takes in every case, so that only the time at
// which the lookup gives up by itself can end it.
constexpr std::chrono::milliseconds kBound = 30s;
constexpr const char* kName = "plain.test";

long long Milliseconds (Clock::duration duration)
{
    return std::chrono::duration_cast<std::chrono::milliseconds> (duration).count ();
}

class SilentNameServers : public ::testing::TestWithParam<Configuration> {
protected:
    void SetUp () override
    {
        const Configuration& configuration = GetParam ();
        std::string conf;
        for (int i = 1; i <= configuration.servers; ++i) {
            const std::string address = "127.0.0." + std::to_string (i);
            conf += "nameserver " + address + "\n";
            servers.push_back (std::make_unique<testsupport::PeerProcess> (std::vector<std::string> {
                testsupport::NodeBinary (), testsupport::PeersDir () + "/silent-name-server.js", "--host", address}));
        }
        if (*configuration.options != '\0')
            conf += std::string ("options ") + configuration.options + "\n";
        for (const auto& server : servers)
            ASSERT_TRUE (server->WaitForLine ("READY ", 30s));
        // Set before the system reads resolv.conf, which it reads afresh once it is another file.
        resOptions.emplace ("RES_OPTIONS", configuration.resOptions == nullptr
                                               ? std::nullopt
                                               : std::optional<std::string> (configuration.resOptions));
        names.emplace ("127.0.0.1 localhost\n", conf);
    }

    std::vector<std::unique_ptr<testsupport::PeerProcess>> servers;
    std::optional<testsupport::ScopedEnv> resOptions;
    std::optional<testsupport::ScopedNames> names;
};

// Within a second and a tenth of the system's time, either way: a busy machine delays both alike,
// and every configuration below tells c-ares's own pace (each round twice as long as the one
// before) from the system's by more.
TEST_P (SilentNameServers, TheLookupGivesUpWhenTheSystemsResolverDoes)
{
    addrinfo hints {};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const Clock::time_point systemStart = Clock::now ();
    const int systemStatus = getaddrinfo (kName, "443", &hints, &found);
    const Clock::duration system = Clock::now () - systemStart;
    if (found != nullptr)
        freeaddrinfo (found);
    ASSERT_EQ (systemStatus, EAI_AGAIN) << "the system's resolver did not give up: " << gai_strerror (systemStatus);

    boost::asio::ip::tcp::resolver::results_type results;
    const Clock::time_point start = Clock::now ();
    const boost::system::error_code error = velmora::httpClient::ResolveWithin (kName, "443", kBound, results);
    const Clock::duration lookup = Clock::now () - start;
    EXPECT_EQ (error, boost::asio::error::host_not_found_try_again) << error.message ();

    const long long systemMs = Milliseconds (system);
    const long long lookupMs = Milliseconds (lookup);
    std::printf ("%s: the system gave up after %lld ms, the lookup after %lld ms\n", GetParam ().name, systemMs,
                 lookupMs);
    const long long marginMs = 1000 + systemMs / 10;
    EXPECT_LE (lookupMs, systemMs + marginMs) << "the lookup gave up later than the system";
    EXPECT_GE (lookupMs, systemMs - marginMs) << "the lookup gave up sooner than the system";
}

INSTANTIATE_TEST_SUITE_P (
    ResolvConf, SilentNameServers,
    ::testing::Values (Configuration {"SystemDefaults", 1, "", nullptr},
                       Configuration {"OneSecondThreeTries", 1, "timeout:1 attempts:3", nullptr},
                       Configuration {"OneSecondFiveTries", 1, "timeout:1 attempts:5", nullptr},
                       Configuration {"OneSecondOneTry", 1, "timeout:1 attempts:1", nullptr},
                       Configuration {"TwoSeconds", 1, "timeout:2", nullptr},
                       Configuration {"TwoServers", 2, "timeout:1 attempts:2", nullptr},
                       Configuration {"ZeroTimeOut", 1, "timeout:0", nullptr},
                       Configuration {"ZeroTries", 1, "attempts:0", nullptr},
                       Configuration {"NegativeTimeOut", 1, "timeout:-1", nullptr},
                       Configuration {"NegativeTries", 1, "attempts:-1", nullptr},
                       Configuration {"TriesFromTheEnvironment", 1, "timeout:1", "attempts:3"},
                       Configuration {"EnvironmentOverResolvConf", 1, "timeout:2 attempts:4", "attempts:2"}),
    [] (const ::testing::TestParamInfo<Configuration>& tried) { return std::string (tried.param.name); });

}  // namespace
