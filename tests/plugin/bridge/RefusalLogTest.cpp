// The refusal log under floods from foreign pages: however many origins a page cycles over, the
// lines it causes and the origins the log keeps stay bounded, and no origin is reported afresh.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "StandIn/Host.hpp"
#include "bridge/RefusalLog.hpp"

namespace {

using velmora::bridge::RefusalLog;
using namespace std::chrono_literals;

std::vector<std::string> ReportLines ()
{
    std::vector<std::string> lines;
    for (const StandIn::Report& r : StandIn::Reports ())
        lines.push_back (r.text);
    return lines;
}

bool StartsWith (const std::string& text, const std::string& start)
{
    return text.rfind (start, 0) == 0;
}

class RefusalLogTest : public ::testing::Test {
protected:
    void SetUp () override { StandIn::ClearReports (); }
    void TearDown () override { StandIn::ClearReports (); }

    std::chrono::steady_clock::time_point now {};
    RefusalLog log {[this] { return now; }};
};

TEST_F (RefusalLogTest, AFloodOverAnyNumberOfOriginsGivesBoundedLinesAndKeepsBoundedOrigins)
{
    const std::string longLabel (60, 'x');
    struct Flood {
        const char* what;
        std::function<std::string (int)> page;  // the page address of the i-th call
        int calls;
        std::size_t origins;  // distinct origins among the calls
    };
    const Flood floods[] = {
        {"33 ports of one host, cycled",
         [] (int i) {
             return "https://evil.example:" + std::to_string (8000 + i % 33) + "/index.html?" + std::to_string (i);
         },
         10011, 33},
        {"10,000 names under a wildcard domain, each about 250 characters long",
         [&longLabel] (int i) {
             return "https://" + longLabel + "." + longLabel + "." + longLabel + "." + std::to_string (i) +
                    ".evil.example/index.html";
         },
         10000, 10000},
        {"10,000 hosts and ports",
         [] (int i) {
             return "http://h" + std::to_string (i % 100) + ".evil.example:" + std::to_string (1000 + i / 100) + "/";
         },
         10000, 10000},
    };
    for (const Flood& flood : floods) {
        SCOPED_TRACE (flood.what);
        StandIn::ClearReports ();
        now = {};
        RefusalLog flooded {[this] { return now; }};

        // Within one minute, each call of two functions: a line for each function of each origin
        // the table holds, and one for all the others together.
        for (int i = 0; i < flood.calls; ++i) {
            flooded.Refused ("first", GS::UniString (flood.page (i).c_str ()));
            flooded.Refused ("second", GS::UniString (flood.page (i).c_str ()));
        }
        const std::vector<std::string> lines = ReportLines ();
        ASSERT_EQ (lines.size (), 2 * RefusalLog::OriginLimit + 1);
        EXPECT_EQ (flooded.OriginsKept (), RefusalLog::OriginLimit);
        EXPECT_NE (lines.back ().find ("refusals on other origins than the 32 reported are counted together"),
                   std::string::npos)
            << lines.back ();
        for (const std::string& line : lines)
            EXPECT_LT (line.size (), 500u) << line;

        // The flood goes on for three minutes: each minute at most one count line for every origin
        // of the table and one for the others, never a line for an origin it had not seen.
        for (int minute = 1; minute <= 3; ++minute) {
            StandIn::ClearReports ();
            now = std::chrono::steady_clock::time_point {} + std::chrono::minutes (minute);
            for (int i = 0; i < flood.calls; ++i)
                flooded.Refused ("first", GS::UniString (flood.page (i).c_str ()));
            const std::vector<std::string> counts = ReportLines ();
            EXPECT_EQ (counts.size (), RefusalLog::OriginLimit + 1) << "minute " << minute;
            for (const std::string& line : counts)
                EXPECT_TRUE (StartsWith (line, "page calls refused ")) << line;
            EXPECT_EQ (flooded.OriginsKept (), RefusalLog::OriginLimit);
        }
    }
}

TEST_F (RefusalLogTest, OtherOriginsAreCountedTogetherAndNoOriginIsReportedAfresh)
{
    const auto page = [] (int i) {
        return GS::UniString (("https://evil.example:" + std::to_string (9000 + i)).c_str ());
    };
    for (int i = 0; i < static_cast<int> (RefusalLog::OriginLimit); ++i)
        log.Refused ("first", page (i));
    ASSERT_EQ (ReportLines ().size (), RefusalLog::OriginLimit);

    // The first origin beyond the table is named once; it and every later one are then counted.
    StandIn::ClearReports ();
    log.Refused ("first", page (100));
    log.Refused ("second", page (100));
    log.Refused ("third", page (101));
    log.Refused ("first", page (102));
    EXPECT_EQ (ReportLines (),
               (std::vector<std::string> {
                   "page call first refused: the page's origin \"https://evil.example:9100\" is not the add-on's web "
                   "host; refusals on other origins than the 32 reported are counted together from now on"}));

    // The origins of the table keep their entries: a function they had called gives no line
    // again, one they had not gives its own.
    StandIn::ClearReports ();
    log.Refused ("first", page (0));
    log.Refused ("second", page (0));
    EXPECT_EQ (ReportLines (),
               (std::vector<std::string> {"page call second refused: the page's origin "
                                          "\"https://evil.example:9000\" is not the add-on's web host"}));

    // A minute on, the add-on's own page reports what is due: the table's one count and the
    // others' count, each once.
    StandIn::ClearReports ();
    now += 60s;
    log.ReportDueCounts ();
    log.ReportDueCounts ();
    EXPECT_EQ (ReportLines (), (std::vector<std::string> {
                                   "page calls refused 1 more time on the page's origin \"https://evil.example:9000\"",
                                   "page calls refused 3 more times on other origins"}));
}

TEST_F (RefusalLogTest, AnOriginLongerThanAnyHostNameIsFoldedIntoTheOthersAndCutInItsLine)
{
    const std::string host (5000, 'a');
    log.Refused ("first", GS::UniString (("https://" + host + ".example/").c_str ()));
    log.Refused ("first", GS::UniString ("https://evil.example/"));
    EXPECT_EQ (log.OriginsKept (), 1u);
    const std::vector<std::string> lines = ReportLines ();
    ASSERT_EQ (lines.size (), 2u);
    EXPECT_NE (lines[0].find ("counted together"), std::string::npos) << lines[0].substr (0, 100);
    EXPECT_LT (lines[0].size (), RefusalLog::OriginLengthLimit + 200);
    EXPECT_EQ (lines[1],
               "page call first refused: the page's origin \"https://evil.example\" is not the add-on's web host");
}

}  // namespace
