// A browser program that cannot serve pages: it exits, is ended by a signal, never answers on its
// DevTools pipe (silent, or busy for ever), or answers and ends at its first page. The host tells
// why at once (how it ended, with its exit status, and the end of its standard error), leaves none
// of its folders or processes behind and does not start it again, however often the page is used.
// One that starts slowly but shows signs of life meanwhile, as on a crowded machine, is waited for.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "ChromiumEngine.hpp"
#include "PeerProcess.hpp"
#include "ScratchFiles.hpp"
#include "StandIn/Host.hpp"

namespace {

using namespace std::chrono_literals;

// A start of the browser program, as the program itself noted it.
struct Start {
    pid_t process = -1;
    std::string home;       // its profile folder
    std::string temporary;  // its TMPDIR
};

std::vector<Start> Starts (const std::filesystem::path& file)
{
    std::vector<Start> starts;
    std::istringstream lines (testsupport::ReadBytes (file).value_or (""));
    for (Start start; lines >> start.process >> start.home >> start.temporary;)
        starts.push_back (start);
    return starts;
}

std::size_t Count (const std::vector<std::string>& lines, const std::string& text)
{
    std::size_t count = 0;
    for (const std::string& line : lines)
        count += line.find (text) != std::string::npos ? 1 : 0;
    return count;
}

struct Case {
    const char* what;
    std::string script;  // the program's shell script once it has noted its start
    std::chrono::milliseconds startBound;
    std::chrono::milliseconds startLimit;
    std::vector<std::string> reason;  // parts of the reason the host gives
    bool toldAtFirstUse;              // else at the next use, once the page has met the browser's end
};

TEST (ChromiumStartTest, ABrowserThatCannotServeIsReportedAtOnceWithWhyAndNotStartedAgain)
{
    const Case cases[] = {
        {"exits",
         "echo 'cannot open the display' >&2; exit 3",
         10min,
         10min,
         {"exited with status 3 before it answered", "cannot open the display"},
         true},
        {"is ended by a signal",
         "echo 'Socket path too long' >&2; ulimit -c 0; kill -s ABRT $$",
         10min,
         10min,
         {"was ended by signal 6 (SIGABRT) before it answered", "Socket path too long"},
         true},
        // The bound is what is tested here: a program that never answers and shows no more sign of
        // life is ended after it.
        {"never answers",
         "echo waiting >&2; exec sleep 600",
         2s,
         10min,
         {"did not answer on its DevTools pipe and showed no sign of life (output, processor time) for 2000 ms",
          "and was ended", "waiting"},
         true},
        // And the limit: a program busy for ever is ended however alive it seems.
        {"never answers, busy",
         "echo spinning >&2; while :; do :; done",
         2s,
         6s,
         {"did not answer on its DevTools pipe within 6000 ms of its start", "and was ended", "spinning"},
         true},
        {"ends at its first page",
         "exec '" + testsupport::NodeBinary () + "' '" + testsupport::PeersDir () + "/page-refusing-browser.js'",
         10min,
         10min,
         {"ended before it showed a page", "exited with status 4", "no page can be made here"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.what);
        const testsupport::ScratchFolder scratch;
        const std::filesystem::path starts = scratch / "starts";
        const std::filesystem::path program = scratch / "browser";
        testsupport::WriteBytes (program, "#!/bin/sh\necho \"$$ $HOME $TMPDIR\" >> '" + starts.string () + "'\n" +
                                              c.script + "\n");
        std::filesystem::permissions (program, std::filesystem::perms::owner_all);
        StandIn::ChromiumSettings settings;
        settings.program = program.string ();
        settings.startBound = c.startBound;
        settings.startLimit = c.startLimit;
        StandIn::UseChromium (settings);
        StandIn::ClearDebugOutput ();
        {
            StandIn::ChromiumEngine engine;
            const auto begun = std::chrono::steady_clock::now ();
            std::string first;
            std::string later;
            EXPECT_FALSE (engine.Evaluate ("1", first));
            EXPECT_FALSE (engine.Evaluate ("1", later));
            engine.LoadURL ("data:text/html,again");
            engine.ExecuteJS ("1");
            const auto took = std::chrono::steady_clock::now () - begun;

            const std::string why = StandIn::ChromiumStartFailure ();
            EXPECT_NE (why.find (program.string ()), std::string::npos) << why;
            for (const std::string& part : c.reason)
                EXPECT_NE (why.find (part), std::string::npos) << part << " in: " << why;
            EXPECT_EQ (later, why);
            if (c.toldAtFirstUse) {
                EXPECT_EQ (first, why);
            }
            // Told when it ended, not once its bound has passed (far longer than a start takes).
            if (c.startBound > 1min) {
                EXPECT_LT (took, 60s);
            }
            EXPECT_EQ (Count (StandIn::DebugOutput (), "browser: the browser did not start: " + why), 1u);
        }
        const std::vector<Start> started = Starts (starts);
        ASSERT_EQ (started.size (), 1u) << "started once, not again at each use";
        EXPECT_NE (kill (started.front ().process, 0), 0) << "its process is gone";
        EXPECT_FALSE (std::filesystem::exists (started.front ().home)) << started.front ().home;
        EXPECT_FALSE (std::filesystem::exists (started.front ().temporary)) << started.front ().temporary;
        // What the host tells of the browser's end once its loop runs is what is so: it does not start again.
        StandIn::RunPending ();
        EXPECT_EQ (Count (StandIn::DebugOutput (), "starts again"), 0u);
        EXPECT_EQ (Count (StandIn::DebugOutput (), "the browser did not start"), 1u);
        StandIn::StopChromium ();
    }
    StandIn::SetBrowserEngineFactory ({});
}

// A start that is slow but alive, as on a crowded machine: the browser answers its first command
// three bounds after its start, and shows meanwhile only output (its own processor time stays the
// same), or only processor time. It is waited for, and serves the page.
TEST (ChromiumStartTest, ABrowserThatStartsSlowlyButShowsLifeIsWaitedFor)
{
    for (const char* sign : {"output", "busy"}) {
        SCOPED_TRACE (sign);
        const testsupport::ScratchFolder scratch;
        const std::filesystem::path program = scratch / "browser";
        testsupport::WriteBytes (program, "#!/bin/sh\nexec '" + testsupport::PeersDir () +
                                              "/slow-starting-browser.sh' '" + testsupport::NodeBinary () + "' " +
                                              sign + " 6000\n");
        std::filesystem::permissions (program, std::filesystem::perms::owner_all);
        StandIn::ChromiumSettings settings;
        settings.program = program.string ();
        settings.startBound = 2s;
        StandIn::UseChromium (settings);
        {
            StandIn::ChromiumEngine engine;
            std::string json;
            EXPECT_TRUE (engine.Evaluate ("1", json)) << json;
            EXPECT_EQ (StandIn::ChromiumStartFailure (), "");
        }
        StandIn::StopChromium ();
    }
    StandIn::SetBrowserEngineFactory ({});
}

// The browser that answered and then ended at its first page, with the host's loop running before
// the page is used again: the host tells at once that it did not start, once, and never that it
// starts again; later uses get that reason.
TEST (ChromiumStartTest, ABrowserThatEndsAtItsFirstPageIsToldAsNotStartedOnceTheLoopRuns)
{
    const testsupport::ScratchFolder scratch;
    const std::filesystem::path program = scratch / "browser";
    testsupport::WriteBytes (program, "#!/bin/sh\nexec '" + testsupport::NodeBinary () + "' '" +
                                          testsupport::PeersDir () + "/page-refusing-browser.js'\n");
    std::filesystem::permissions (program, std::filesystem::perms::owner_all);
    StandIn::ChromiumSettings settings;
    settings.program = program.string ();
    StandIn::UseChromium (settings);
    StandIn::ClearDebugOutput ();
    {
        StandIn::ChromiumEngine engine;
        std::string first;
        EXPECT_FALSE (engine.Evaluate ("1", first));
        EXPECT_TRUE (StandIn::RunUntil ([] { return !StandIn::ChromiumStartFailure ().empty (); }, 30s))
            << "the loop did not tell that the browser ended before it showed a page";
        const std::string why = StandIn::ChromiumStartFailure ();
        EXPECT_NE (why.find ("ended before it showed a page"), std::string::npos) << why;
        std::string later;
        EXPECT_FALSE (engine.Evaluate ("1", later));
        EXPECT_EQ (later, why);
        StandIn::RunPending ();
        EXPECT_EQ (Count (StandIn::DebugOutput (), "starts again"), 0u);
        EXPECT_EQ (Count (StandIn::DebugOutput (), "browser: the browser did not start: " + why), 1u);
    }
    StandIn::StopChromium ();
    StandIn::SetBrowserEngineFactory ({});
}

}  // namespace
