// The stand-in host's wait for a modal dialog that no dialog block answers, with the dialog's page
// in the real browser (headless Chromium): once that page can no longer answer (its browser was
// killed, its renderer crashed) nothing can close the dialog any more, so the wait stops at once
// instead of running out the step's bound, and the failure names the step, the dialog and how the
// page ended. The cases skip when /usr/bin/chromium is not installed.
#include <gtest/gtest.h>

#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "ChromiumEngine.hpp"
#include "DGBrowser.hpp"
#include "DGDialog.hpp"
#include "MessageLoopExecutor.hpp"
#include "Host/EventLoop.hpp"
#include "ProcessTable.hpp"
#include "SessionWaits.hpp"
#include "StandIn/Host.hpp"
#include "UnansweredDialogs.hpp"

namespace {

using namespace std::chrono_literals;

class UnansweredDialogTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        if (access ("/usr/bin/chromium", X_OK) != 0)
            GTEST_SKIP () << "/usr/bin/chromium is not installed (scripts/setup.sh installs it)";
        StandIn::UseChromium (StandIn::ChromiumSettings ());
    }
    void TearDown () override
    {
        standin::TakeDialogFailures ();
        StandIn::StopChromium ();
        StandIn::SetBrowserEngineFactory ({});
    }
};

TEST_F (UnansweredDialogTest, ADialogWhosePageCanNoLongerAnswerIsCancelledAtOnceNamingHowThePageEnded)
{
    struct Case {
        const char* what;
        std::function<void ()> end;  // ends the page, from the dialog's loop
        const char* how;
    };
    const Case cases[] = {
        {"the browser killed", [] { kill (StandIn::ChromiumProcess (), SIGKILL); },
         "the browser was ended by signal 9 (SIGKILL)"},
        {"the page's renderer killed",
         [] {
             for (const pid_t renderer : testsupport::RendererProcesses (StandIn::ChromiumProcess ()))
                 kill (renderer, SIGKILL);
         },
         "the page crashed"},
    };
    for (const Case& c : cases) {
        standin::UnansweredDialogs unanswered;
        unanswered.Enter ({7, "wait-for-page created 120", 120s});
        DG::ModalDialog dialog (1, 100, 1);
        dialog.SetTitle ("Export");
        DG::Browser browser (dialog, 1);
        browser.LoadURL ("data:text/html,<!doctype html><title>Export</title><p>Waits for its user.");
        // The page is there once its address has committed, which the host learns through its loop.
        ASSERT_TRUE (StandIn::RunUntil (
            [&] {
                return browser.GetURL ().ToUtf8 ().rfind ("data:", 0) == 0 ||
                       !StandIn::ChromiumStartFailure ().empty ();
            },
            120s))
            << c.what;
        ASSERT_EQ (StandIn::ChromiumStartFailure (), "") << c.what;
        // The page ends while the dialog's loop waits for it: the loop runs this first.
        Host::EventLoop::Get ().Post (GS::Message::NormalPriority, c.end);
        const auto opened = std::chrono::steady_clock::now ();
        EXPECT_FALSE (dialog.Invoke ()) << c.what;
        const auto waited =
            std::chrono::duration_cast<std::chrono::seconds> (std::chrono::steady_clock::now () - opened);
        EXPECT_EQ (standin::TakeDialogFailures (),
                   std::vector<std::string> {"line 7 (wait-for-page created 120): the dialog \"Export\" opened and no "
                                             "dialog block was left to answer it; it can no longer be closed by its "
                                             "page: " +
                                             std::string (c.how) + "; the host cancelled it"})
            << c.what;
        // Within seconds (a crowded machine may take tens), far from the step's 120 s.
        EXPECT_LT (waited.count (), 60) << c.what;
        StandIn::StopChromium ();
    }
}

}  // namespace
