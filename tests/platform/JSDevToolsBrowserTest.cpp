// The DevTools pipe's reader thread against a process that plays the browser: a message nested
// far deeper than any real one is dropped and counted, and the messages after it still come.
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

#include "DevToolsBrowser.hpp"

namespace {

using namespace std::chrono_literals;

TEST (DevToolsBrowserTest, ADeeplyNestedEventIsDroppedAndTheReaderGoesOn)
{
    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<StandIn::DevToolsEvent> events;
    bool ended = false;
    StandIn::DevToolsBrowser browser (
        [&] (const StandIn::DevToolsEvent& event) {
            std::lock_guard<std::mutex> lock (mutex);
            events.push_back (event);
            arrived.notify_all ();
        },
        [&] (const std::string&) {
            std::lock_guard<std::mutex> lock (mutex);
            ended = true;
            arrived.notify_all ();
        });
    // Writes its events on descriptor 4 as the browser does, then ends.
    const std::string script =
        "printf '{\"method\":\"Deep.event\",\"params\":{\"v\":' >&4;"
        "head -c 75000 /dev/zero | tr '\\000' '[' >&4; head -c 75000 /dev/zero | tr '\\000' ']' >&4;"
        "printf '}}\\000{\"method\":\"After.event\",\"sessionId\":\"S\",\"params\":{\"n\":1}}\\000' >&4";
    std::string error;
    ASSERT_TRUE (browser.Start ({"/bin/sh", {"-c", script}, "", {"PATH=/usr/bin:/bin"}}, error)) << error;
    {
        std::unique_lock<std::mutex> lock (mutex);
        EXPECT_TRUE (arrived.wait_for (lock, 20s, [&] { return ended; }));
        ASSERT_EQ (events.size (), 1u);
        EXPECT_EQ (events[0].method, "After.event");
        EXPECT_EQ (events[0].sessionId, "S");
        EXPECT_EQ (events[0].params, "{\"n\":1}");
    }
    EXPECT_EQ (browser.MalformedMessages (), 1u);
}

}  // namespace
