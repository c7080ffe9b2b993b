// A completed sign-in travels from the listener's thread to the main thread through the add-on's
// re-entry command: the real identity provider, the real listener, the host's event loop.
#include <gtest/gtest.h>

#include "Main.hpp"
#include "MenuCommands.hpp"
#include "ShellFixture.hpp"
#include "connection/Auth_Authenticator.hpp"
#include "connection/srv_Authentication.hpp"

namespace {

using namespace std::chrono_literals;
using shelltest::ReentryCalls;
using shelltest::ShellFixture;

class SignInHandOverTest : public ::testing::Test {
protected:
    // The add-on is registered and initialized as the host would do it, and its start-up work is
    // drained. The parameter-list counts are then recorded, so tests compare differences rather
    // than totals.
    void SetUp () override
    {
        ASSERT_EQ (RegisterInterface (), NoError);
        ASSERT_EQ (Initialize (), NoError);
        StandIn::RunPending ();
        before = StandIn::ParameterLists ();
    }

    static std::string LoginUrl ()
    {
        return velmora::authentication::Authenticator::getInstance ()->GetLoginUrl ().ToUtf8 ();
    }

    // true starts the cloud peer and trusts its CA. The fixture is built before SetUp runs, and
    // its destructor frees the add-on's data and detaches it.
    ShellFixture fixture {true};
    StandIn::ParameterListCounts before;
};

TEST_F (SignInHandOverTest, ACompletedSignInReachesReloopToMainOnTheMainThread)
{
    // The peer's browser follows the login URL through sign-in; exit code 0 means the redirect
    // completed.
    const testsupport::BrowserResult browser = fixture.peer->RunBrowser (LoginUrl ());
    ASSERT_EQ (browser.exitCode, 0) << browser.output;

    // The hand-over reaches the re-entry command only when the main loop runs, so RunUntil drives
    // the loop for up to 30 seconds.
    ASSERT_TRUE (StandIn::RunUntil ([] { return ReentryCalls () == 1; }, 30s));
    const std::vector<StandIn::CommandCall> calls = StandIn::CommandCalls ();
    ASSERT_EQ (calls.size (), 1u);
    EXPECT_EQ (calls[0].command, "KQ10 1");
    EXPECT_TRUE (calls[0].onMainThread);
    EXPECT_TRUE (velmora::services::authentication::CorvantaAuthenticator::getInstance ()->IsAuthenticated ());

    const StandIn::ParameterListCounts after = StandIn::ParameterLists ();
    // The hand-over makes exactly one parameter list and frees it: none stay live, and no bad
    // frees are added.
    EXPECT_EQ (after.made - before.made, 1);
    EXPECT_EQ (after.freed - before.freed, 1);
    EXPECT_EQ (after.live, 0);
    EXPECT_EQ (after.badFrees, before.badFrees);
}

TEST_F (SignInHandOverTest, AnUnloadEndsTheSessionAndTheNextAddOnStartsWithNoCommandsRun)
{
    const testsupport::BrowserResult browser = fixture.peer->RunBrowser (LoginUrl ());
    ASSERT_EQ (browser.exitCode, 0) << browser.output;
    ASSERT_TRUE (StandIn::RunUntil ([] { return ReentryCalls () == 1; }, 30s));
    ASSERT_TRUE (velmora::services::authentication::CorvantaAuthenticator::getInstance ()->IsAuthenticated ());

    // FreeData followed by detach and attach acts as an unload and a reload. The fresh add-on has
    // run no commands and has no session.
    ASSERT_EQ (FreeData (), NoError);
    StandIn::DetachAddOn ();
    StandIn::AttachAddOn (shelltest::AddOnResourceFile ());
    EXPECT_TRUE (StandIn::CommandCalls ().empty ());
    EXPECT_FALSE (velmora::services::authentication::CorvantaAuthenticator::getInstance ()->IsAuthenticated ());
}

TEST_F (SignInHandOverTest, ARedirectWithAWrongStateHandsNothingOver)
{
    testsupport::BrowserOptions options;
    // The redirect carries a wrong state, so the listener must refuse it.
    options.tamperState = true;
    fixture.peer->RunBrowser (LoginUrl (), options);
    // The listener has answered the browser; nothing may be on its way to the main thread.
    StandIn::RunPending ();
    EXPECT_EQ (ReentryCalls (), 0u);
    EXPECT_EQ (StandIn::ParameterLists ().made, before.made);
    EXPECT_FALSE (velmora::services::authentication::CorvantaAuthenticator::getInstance ()->IsAuthenticated ());
}

TEST_F (SignInHandOverTest, AFailedCallFromTheEventLoopFreesTheListItself)
{
    // The call into the event loop is made to fail. The list built for it is still freed, as the
    // counts below show.
    StandIn::FailCall ("ACAPI_AddOnAddOnCommunication_CallFromEventLoop", APIERR_GENERAL);
    const testsupport::BrowserResult browser = fixture.peer->RunBrowser (LoginUrl ());
    ASSERT_EQ (browser.exitCode, 0) << browser.output;
    // The browser finished after the listener's handler returned: the list was made and freed.
    const StandIn::ParameterListCounts after = StandIn::ParameterLists ();
    EXPECT_EQ (after.made - before.made, 1);
    EXPECT_EQ (after.freed - before.freed, 1);
    EXPECT_EQ (after.badFrees, before.badFrees);
    // Draining the loop shows that nothing was queued for the main thread.
    StandIn::RunPending ();
    EXPECT_EQ (ReentryCalls (), 0u);
}

}  // namespace
