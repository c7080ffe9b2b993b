// The main-thread task queue: posted work runs later, on the main thread, in priority order, from
// whichever thread posted it.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <stdexcept>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "GSException.hpp"
#include "StandIn/Host.hpp"
#include "srv_MessageLoop.hpp"

namespace {

using velmora::services::messageloop::MessageLoopExt;
using namespace std::chrono_literals;

class MessageLoopTest : public ::testing::Test {
protected:
    void SetUp () override { StandIn::RunPending (); }
    void TearDown () override { StandIn::RunPending (); }

    // getInstance hands out one process-wide queue, so every test and every thread posts into this
    // same object.
    std::shared_ptr<MessageLoopExt> queue = MessageLoopExt::getInstance ();
};

TEST_F (MessageLoopTest, PostedWorkNeverRunsInsideThePost)
{
    bool ran = false;
    // ExecFunction only enqueues, so the flag is still false when it returns. It flips only when
    // RunPending runs the event, and RunPending reports how many events it ran (1 here).
    queue->ExecFunction ([&ran] { ran = true; }, GS::Message::Priority (0));
    EXPECT_FALSE (ran);
    EXPECT_EQ (StandIn::PendingEvents (), 1u);
    EXPECT_EQ (StandIn::RunPending (), 1u);
    EXPECT_TRUE (ran);
}

TEST_F (MessageLoopTest, LowerPrioritiesRunFirstAndOnePriorityInPostingOrder)
{
    std::string order;
    // A smaller Priority number runs earlier, and posts of equal priority keep their posting
    // order. Traced: priority 0 gives 'a' then 'b', priority 1 gives 'x', and priority 3 gives 'c'
    // then 'd', so the result is "abxcd".
    const std::pair<int, char> posts[] = {{3, 'c'}, {0, 'a'}, {3, 'd'}, {1, 'x'}, {0, 'b'}};
    for (const auto& post : posts)
        queue->ExecFunction ([&order, post] { order += post.second; }, GS::Message::Priority (post.first));
    StandIn::RunPending ();
    EXPECT_EQ (order, "abxcd");
}

TEST_F (MessageLoopTest, WorkPostedFromOtherThreadsRunsOnTheMainThread)
{
    constexpr int kThreads = 4;
    constexpr int kPostsEach = 25;
    std::atomic<int> offMain {0};
    int ran = 0;  // only the main thread touches it
    std::vector<std::thread> posters;
    // Four threads post 25 tasks each, 100 in all, alternating priority 0 and 3 by the parity of
    // i. Both priority bands therefore get work from every thread.
    for (int t = 0; t < kThreads; ++t)
        posters.emplace_back ([&] {
            for (int i = 0; i < kPostsEach; ++i)
                MessageLoopExt::getInstance ()->ExecFunction (
                    [&] {
                        if (!StandIn::IsMainThread ())
                            ++offMain;
                        ++ran;
                    },
                    GS::Message::Priority (i % 2 == 0 ? 0 : 3));
        });
    // Joining first guarantees every post is already queued, so the RunUntil condition can only be
    // met by running those tasks.
    for (std::thread& poster : posters)
        poster.join ();
    // RunUntil drives the main loop until the count reaches 100, or until the 60-second bound
    // passes.
    EXPECT_TRUE (StandIn::RunUntil ([&] { return ran == kThreads * kPostsEach; }, 60s));
    // A nonzero count would mean some task ran on the thread that posted it rather than on the
    // main thread.
    EXPECT_EQ (offMain.load (), 0);
}

TEST_F (MessageLoopTest, EachPostRunsItsOwnCopyOnceAndReleasesItAfterwards)
{
    auto captured = std::make_shared<int> (0);
    std::vector<int> seen;
    // The lambda holds a copy of captured and a mutable counter that starts at 0. Each
    // ExecFunction takes its own copy, so each copy counts from zero: the result is {1, 1}, not
    // {1, 2}.
    auto task = [captured, &seen, calls = 0] () mutable { seen.push_back (++calls); };
    queue->ExecFunction (task, GS::Message::Priority (0));
    queue->ExecFunction (task, GS::Message::Priority (0));
    EXPECT_EQ (captured.use_count (), 4);  // this test, task, and one copy per post
    StandIn::RunPending ();
    EXPECT_EQ (seen, (std::vector<int> {1, 1}));
    // After both tasks run, the queue has released its two copies. Only the test's pointer and
    // task's copy remain, giving a count of 2.
    EXPECT_EQ (captured.use_count (), 2);
    // Nothing is left to run: each post ran exactly once.
    EXPECT_EQ (StandIn::RunPending (), 0u);
}

TEST_F (MessageLoopTest, ConcurrentFirstCallsShareOneQueue)
{
    std::vector<std::shared_ptr<MessageLoopExt>> seen (8);
    std::vector<std::thread> threads;
    // Eight threads race on the first getInstance call. Every slot must hold the very pointer the
    // fixture obtained.
    for (std::size_t i = 0; i < seen.size (); ++i)
        threads.emplace_back ([&seen, i] { seen[i] = MessageLoopExt::getInstance (); });
    for (std::thread& t : threads)
        t.join ();
    for (const auto& instance : seen)
        EXPECT_EQ (instance, queue);
}

// The host's loop runs the tasks: what a task raises must not reach it (the host would end). Its
// text goes to the debug output and the tasks after it run.
TEST_F (MessageLoopTest, WhatATaskRaisesStaysInAndTheNextTaskRuns)
{
    // name labels the trace; raise is the throwing task; told is the single debug-output line
    // expected for that case.
    struct Case {
        const char* name;
        std::function<void ()> raise;
        const char* told;
    };
    // A host exception or a standard exception appends its text after a colon. Anything else, such
    // as the int 7, gives only the prefix.
    const Case cases[] = {
        {"host exception", [] { throw GS::GeneralException ("HTTP client: stream truncated"); },
         "a task of the add-on: HTTP client: stream truncated\n"},
        {"standard exception", [] { throw std::runtime_error ("no window today"); },
         "a task of the add-on: no window today\n"},
        {"anything else", [] { throw 7; }, "a task of the add-on\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        // The output is cleared per case, so the comparison sees only this case's line.
        StandIn::ClearDebugOutput ();
        bool next = false;
        queue->ExecFunction (c.raise, GS::Message::Priority (0));
        // This task is posted at the same priority after the throwing one. next becoming true
        // proves the queue carried on past the exception.
        queue->ExecFunction ([&next] { next = true; }, GS::Message::Priority (0));
        EXPECT_NO_THROW (StandIn::RunPending ());
        EXPECT_TRUE (next);
        EXPECT_EQ (StandIn::DebugOutput (), std::vector<std::string> {c.told});
    }
}

TEST (EventLoopTest, OnlyTheMainThreadRunsEvents)
{
    std::string failure;
    // The catch inside the thread keeps the exception from leaving the std::thread, which would
    // call std::terminate.
    std::thread other ([&failure] {
        try {
            // Running events off the main thread throws std::logic_error, and its message must
            // mention "main thread".
            StandIn::RunPending ();
        } catch (const std::logic_error& e) {
            failure = e.what ();
        }
    });
    other.join ();
    EXPECT_NE (failure.find ("main thread"), std::string::npos);
}

TEST (EventLoopTest, RunUntilStopsAtItsBoundWhenTheConditionNeverHolds)
{
    const auto start = std::chrono::steady_clock::now ();
    // The condition never holds, so RunUntil answers false, and it does so only after the whole 50
    // ms has elapsed.
    EXPECT_FALSE (StandIn::RunUntil ([] { return false; }, 50ms));
    EXPECT_GE (std::chrono::steady_clock::now () - start, 50ms);
}

}  // namespace
