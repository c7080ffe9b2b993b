// The service client used from several threads at once, as the main thread and the image-editing
// threads use it: every call must go out with its own caller's token and come back whole.
#include <atomic>
#include <set>
#include <thread>

#include "BM.hpp"
#include "ClientPeerFixture.hpp"

namespace clienttest {
namespace {

using velmora::services::CorvantaClient;

// Each thread signs its requests with a token of its own user.
thread_local std::string threadToken;

class ClientConcurrencyTest : public ClientPeerTest {};

TEST_F (ClientConcurrencyTest, CallsFromSeveralThreadsKeepTheirOwnTokenAndAnswers)
{
    const std::string aliceToken = token;
    const std::string bobToken = peer->MintToken ("bob");
    CorvantaClient shared ([] { return GS::UniString (threadToken); });

    constexpr int kThreads = 6;
    constexpr int kRounds = 4;
    std::atomic<int> wrongHubs {0};
    std::atomic<int> failedCalls {0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back ([&, t] {
            const bool alice = t % 2 == 0;
            threadToken = alice ? aliceToken : bobToken;
            for (int round = 0; round < kRounds; ++round) {
                // alice belongs to two hubs, bob to one: another thread's token would show at once.
                if (shared.GetHubs ().GetSize () != (alice ? 2u : 1u)) {
                    ++wrongHubs;
                }
                const auto viewpoint = shared.GetViewpoint (kHub, kProject, kIssue, kFirstViewpoint);
                if (!viewpoint.HasValue () || !viewpoint->Image.HasValue ()) {
                    ++failedCalls;
                    continue;
                }
                CorvantaClient::DownloadedImage image = shared.DownloadImage (viewpoint->Image.Get ());
                if (image.first == nullptr || image.second != "image/png") {
                    ++failedCalls;
                }
                BMKillHandle (&image.first);
                const auto page = shared.GetIssues (kHub, kProject, 25, 1, velmora::webRequestModels::GetIssues ());
                if (!page.HasValue () || page->first.TotalCount.Get () != 28) {
                    ++failedCalls;
                }
                // Failures with two different texts race for the last error.
                shared.GetProject (kHub, alice ? 4242 : 4343);
            }
        });
    }
    for (std::thread& thread : threads) {
        thread.join ();
    }
    EXPECT_EQ (wrongHubs.load (), 0);
    EXPECT_EQ (failedCalls.load (), 0);
    const std::set<std::string> expected {R"(404: {"Message":"Project 4242 does not exist."})",
                                          R"(404: {"Message":"Project 4343 does not exist."})"};
    EXPECT_EQ (expected.count (shared.getLastError ().ToUtf8 ()), 1u) << shared.getLastError ().ToUtf8 ();

    // Every request carried exactly one Authorization field, with one of the two tokens.
    for (const RecordedRequest& request : Recorded ()) {
        if (request.path.rfind ("/v3/", 0) != 0) {
            continue;
        }
        const std::vector<std::string> authorization = request.Header ("Authorization");
        ASSERT_EQ (authorization.size (), 1u) << request.target;
        EXPECT_TRUE (authorization[0] == "Bearer " + aliceToken || authorization[0] == "Bearer " + bobToken);
    }
}

TEST (ClientInstanceTest, ConcurrentFirstCallsShareOneClient)
{
    constexpr int kThreads = 8;
    std::vector<std::shared_ptr<CorvantaClient>> seen (kThreads);
    std::atomic<bool> go {false};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back ([&, t] {
            while (!go.load ()) {
                std::this_thread::yield ();
            }
            seen[t] = CorvantaClient::getInstance ();
        });
    }
    go = true;
    for (std::thread& thread : threads) {
        thread.join ();
    }
    ASSERT_NE (seen[0], nullptr);
    for (const auto& client : seen) {
        EXPECT_EQ (client.get (), seen[0].get ());
    }
    EXPECT_EQ (CorvantaClient::getInstance ().get (), seen[0].get ());
}

}  // namespace
}  // namespace clienttest
