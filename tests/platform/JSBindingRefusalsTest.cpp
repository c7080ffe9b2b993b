// The debug lines about a page's calls that the host does not serve as asked: folded by kind, so
// that pages of any number of origins calling without end leave a bounded number of lines.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "BindingRefusals.hpp"
#include "StandIn/Host.hpp"

namespace {

using namespace std::chrono_literals;
using Kind = StandIn::BindingRefusals::Kind;

class BindingRefusalsTest : public ::testing::Test {
protected:
    void SetUp () override { StandIn::ClearDebugOutput (); }
    void TearDown () override { StandIn::ClearDebugOutput (); }

    std::chrono::steady_clock::time_point now {};
    StandIn::BindingRefusals refusals {[this] { return now; }};
};

const Kind kinds[] = {Kind::OtherContext, Kind::Unanswerable, Kind::Incomplete, Kind::RefusedArguments, Kind::Raised};

TEST_F (BindingRefusalsTest, ManyCallsOfPagesOfManyOriginsLeaveOneLinePerKindAndAMinuteThenACount)
{
    // 9,000 calls of every kind, each naming one of 3,000 origins in its own line.
    for (int call = 0; call < 9000; ++call) {
        for (const Kind kind : kinds)
            refusals.Refused (kind, "browser: a call of https://origin-" + std::to_string (call % 3000) +
                                        ".example kind " + std::to_string (static_cast<int> (kind)));
        refusals.ReportDue ();
        now += 1ms;  // 9 s in all: within one interval
    }
    std::vector<std::string> lines = StandIn::DebugOutput ();
    ASSERT_EQ (lines.size (), 5u) << "the first call of each kind";
    for (std::size_t i = 0; i < lines.size (); ++i)
        EXPECT_EQ (lines[i], "browser: a call of https://origin-0.example kind " + std::to_string (i) + "\n");

    // A minute after those lines, the next call through the binding reports the counts.
    now += StandIn::BindingRefusals::SummaryInterval;
    refusals.ReportDue ();
    lines = StandIn::DebugOutput ();
    ASSERT_EQ (lines.size (), 10u);
    EXPECT_EQ (lines[5], "browser: 8999 more calls from the page from a script context other than the page's own "
                         "were not served since the last line about them\n");
    EXPECT_EQ (lines[9], "browser: 8999 more calls from the page ended in an exception of a host function since "
                         "the last line about them\n");
    refusals.ReportDue ();
    EXPECT_EQ (StandIn::DebugOutput ().size (), 10u) << "nothing more counted, nothing more written";

    // A kind that goes on is counted into one line a minute.
    for (int minute = 0; minute < 3; ++minute) {
        for (int call = 0; call < 100; ++call) {
            refusals.Refused (Kind::Unanswerable, "not written");
            now += 600ms;
        }
    }
    refusals.ReportDue ();
    lines = StandIn::DebugOutput ();
    ASSERT_EQ (lines.size (), 13u) << "one line for each minute";
    unsigned long counted = 0;
    for (std::size_t i = 10; i < lines.size (); ++i) {
        EXPECT_NE (lines[i].find ("were malformed and ignored"), std::string::npos) << lines[i];
        counted += std::stoul (lines[i].substr (std::string ("browser: ").size ()));
    }
    EXPECT_EQ (counted, 300u) << "every call counted once";
}

TEST_F (BindingRefusalsTest, ALongLineIsCut)
{
    refusals.Refused (Kind::RefusedArguments, "browser: the page's call " + std::string (1 << 20, 'x'));
    const std::vector<std::string> lines = StandIn::DebugOutput ();
    ASSERT_EQ (lines.size (), 1u);
    EXPECT_EQ (lines[0].size (), StandIn::BindingRefusals::LineLimit + std::string (" [...]\n").size ());
}

}  // namespace
