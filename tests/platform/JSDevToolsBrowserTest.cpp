// The DevTools pipe's reader thread against a process that plays the browser: a message nested
// far deeper than any real one is dropped and counted, and the messages after it still come; a
// command waiting for the page's next step wakes on that page's events only; a command on a page
// that crashed or was closed ends when the browser tells.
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

TEST (DevToolsBrowserTest, AWaitForThePagesNextStepEndsWithAPageEventOfThatPage)
{
    StandIn::DevToolsBrowser browser ([] (const StandIn::DevToolsEvent&) {}, [] (const std::string&) {});
    // Another page's event and one of the browser's own first; then the page's commit; then it
    // waits for the host's word (a command on descriptor 3) before it ends.
    const std::string script =
        "printf '{\"method\":\"Page.frameNavigated\",\"sessionId\":\"T\",\"params\":{}}\\000' >&4;"
        "printf '{\"method\":\"Target.targetCreated\",\"params\":{}}\\000' >&4;"
        "printf '{\"method\":\"Runtime.executionContextCreated\",\"sessionId\":\"S\",\"params\":{}}\\000' >&4;"
        "printf '{\"method\":\"Page.frameNavigated\",\"sessionId\":\"S\",\"params\":{}}\\000' >&4;"
        "head -c 1 <&3 >/dev/null";
    std::string error;
    ASSERT_TRUE (browser.Start ({"/bin/sh", {"-c", script}, "", {"PATH=/usr/bin:/bin"}}, error)) << error;
    EXPECT_TRUE (browser.WaitForPageEvent ("S", 0, 20s));
    EXPECT_EQ (browser.PageEvents ("S"), 1u);
    EXPECT_EQ (browser.PageEvents ("T"), 1u);
    EXPECT_EQ (browser.PageEvents (""), 0u) << "the browser's own events are no page's";
    // Ended, the browser brings no next step: the wait ends at once, without one.
    EXPECT_TRUE (browser.Send ("Browser.close", "", ""));
    EXPECT_FALSE (browser.WaitForPageEvent ("S", 1, 60s));
}

// The browser answers nothing for a page that crashed, and nothing more for one that was closed: a
// command waiting on such a page ends as soon as the browser tells, naming what happened, not at
// its bound, and later ones on that page end at once.
TEST (DevToolsBrowserTest, ACommandOnAPageThatCrashedOrWasClosedEndsWhenTheBrowserTells)
{
    struct Case {
        const char* event;  // as the browser writes it, once it has the command
        const char* why;
    };
    const Case cases[] = {
        {R"({"method":"Inspector.targetCrashed","sessionId":"S","params":{}})", "the page crashed"},
        {R"({"method":"Target.detachedFromTarget","params":{"sessionId":"S","targetId":"P"}})", "the page was closed"},
    };
    for (const Case& c : cases) {
        StandIn::DevToolsBrowser browser ([] (const StandIn::DevToolsEvent&) {}, [] (const std::string&) {});
        // Reads the first byte of the command, then tells of the page's end and answers nothing
        // more; it ends once the host closes the browser.
        const std::string script =
            "head -c 1 <&3 >/dev/null; printf '%s\\000' \"$0\" >&4; grep -z -q Browser.close <&3";
        std::string error;
        ASSERT_TRUE (browser.Start ({"/bin/sh", {"-c", script, c.event}, "", {"PATH=/usr/bin:/bin"}}, error)) << error;
        std::string result;
        const auto sent = std::chrono::steady_clock::now ();
        EXPECT_FALSE (browser.Call ("Runtime.evaluate", "{\"expression\":\"1\"}", "S", result, 120s)) << c.why;
        EXPECT_LT (std::chrono::duration_cast<std::chrono::seconds> (std::chrono::steady_clock::now () - sent).count (),
                   60)
            << c.why << ": not the command's bound of 120 s";
        EXPECT_EQ (result, c.why);
        EXPECT_FALSE (browser.Call ("Runtime.evaluate", "", "S", result, 120s)) << c.why;
        EXPECT_EQ (result, c.why);
        EXPECT_FALSE (browser.Send ("Runtime.evaluate", "", "S")) << c.why;
        EXPECT_FALSE (browser.WaitForPageEvent ("S", 0, 120s)) << c.why;
    }
}

}  // namespace
