// The menu and the host's notifications on a started add-on: the four menu items signed out and
// signed in (through the real identity provider and the add-on's own listener), the check mark of
// the issue palette's item, the help address, the export dialog posted after the handler, the
// sign-in retried when start-up could not reach the identity provider, and the project and element
// events as the host fires them.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <stdexcept>
#include <sstream>
#include <string>
#include <vector>

#include "DGModule.hpp"
#include "Main.hpp"
#include "MenuCommands.hpp"
#include "PaletteIdentifiers.hpp"
#include "QuietBrowserWindow.hpp"
#include "ShellFixture.hpp"
#include "Windows.hpp"
#include "connection/Auth_Authenticator.hpp"
#include "ctrl_PaletteController.hpp"
#include "modelviews/srv_RotationProvider.hpp"
#include "srv_AppState.hpp"

namespace {

using namespace std::chrono_literals;
using shelltest::Accepts;
using shelltest::ReentryCalls;
using shelltest::ShellFixture;

constexpr short kMenu = corvanta::kMenuResId;
constexpr int kListenerPort = 2346;
constexpr const char* kIssuePaletteTitle = "Haldorin Zuvane";
constexpr const char* kNordbau = "4f1c2b7e-9a35-4d8e-b6a1-2c7e5f903d18";

// The system browser: a program that appends each address it is given to a file next to it. The
// configuration reads the opener once per process, so it is set before any case starts the add-on.
const std::filesystem::path& OpenedFile ()
{
    static testsupport::ScratchFolder folder;
    static const std::filesystem::path opened = folder.Path () / "opened";
    return opened;
}

class BrowserRecorder : public ::testing::Environment {
public:
    void SetUp () override
    {
        const std::filesystem::path script = OpenedFile ().parent_path () / "open-address";
        testsupport::WriteBytes (script, "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + OpenedFile ().string () + "'\n");
        std::filesystem::permissions (script, std::filesystem::perms::owner_all);
        setenv ("CORVANTA_BROWSER", script.c_str (), 1);
    }
};
const ::testing::Environment* const recorder = ::testing::AddGlobalTestEnvironment (new BrowserRecorder);

std::vector<std::string> OpenedAddresses ()
{
    std::vector<std::string> lines;
    std::istringstream text (testsupport::ReadBytes (OpenedFile ()).value_or (""));
    for (std::string line; std::getline (text, line);)
        lines.push_back (line);
    return lines;
}

bool Checked ()
{
    return (StandIn::MenuItemFlags (kMenu, 1) & API_MenuItemChecked) != 0;
}

DG::Panel* IssuePalette ()
{
    return StandIn::FindPanel (kIssuePaletteTitle);
}

std::vector<std::string> ReportTexts ()
{
    std::vector<std::string> texts;
    for (const StandIn::Report& report : StandIn::Reports ())
        texts.push_back (report.text);
    return texts;
}

class MenuTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        std::filesystem::remove (OpenedFile ());
        StandIn::ClearReports ();
        StandIn::SetModalLoopIdleBound (200ms);
        ASSERT_EQ (RegisterInterface (), NoError);
    }

    // Chooses the item as the user does and runs what the choice set off.
    static void Choose (short item)
    {
        ASSERT_TRUE (StandIn::ChooseMenuItem (kMenu, item));
        StandIn::RunPending ();
    }

    // Item 1 while signed out: the login address reaches the system browser, which signs in; the
    // listener hands the sign-in to the main thread, which shows the issue palette.
    void SignInThroughTheMenu ()
    {
        const std::size_t before = OpenedAddresses ().size ();
        Choose (1);
        ASSERT_TRUE (StandIn::RunUntil ([before] { return OpenedAddresses ().size () > before; }, 20s));
        const std::string loginUrl = OpenedAddresses ().back ();
        const testsupport::BrowserResult browser = fixture.peer->RunBrowser (loginUrl);
        ASSERT_EQ (browser.exitCode, 0) << browser.output;
        ASSERT_TRUE (StandIn::RunUntil ([] { return ReentryCalls () == 1; }, 30s));
    }

    ShellFixture fixture {true};
};

TEST_F (MenuTest, IssuePaletteItemSignsInThenTogglesThePaletteWithItsCheckMark)
{
    ASSERT_EQ (Initialize (), NoError);
    StandIn::RunPending ();

    Choose (1);
    ASSERT_TRUE (StandIn::RunUntil ([] { return !OpenedAddresses ().empty (); }, 20s));
    const std::vector<std::string> opened = OpenedAddresses ();
    ASSERT_EQ (opened.size (), 1u);
    EXPECT_EQ (opened[0].rfind ("https://127.0.0.1/", 0), 0u) << opened[0];
    EXPECT_NE (opened[0].find ("code_challenge="), std::string::npos) << opened[0];
    EXPECT_EQ (IssuePalette (), nullptr) << "signed out: no palette";
    EXPECT_FALSE (Checked ());

    // The browser signs in; the re-entry command shows the palette and sets the check mark.
    const testsupport::BrowserResult browser = fixture.peer->RunBrowser (opened[0]);
    ASSERT_EQ (browser.exitCode, 0) << browser.output;
    ASSERT_TRUE (StandIn::RunUntil ([] { return ReentryCalls () == 1; }, 30s));
    DG::Panel* palette = IssuePalette ();
    ASSERT_NE (palette, nullptr);

    struct Step {
        bool visible;
        int reloads;
    };
    // After the sign-in, then after each of three choices of item 1: hidden, shown, hidden.
    const Step steps[] = {{true, 1}, {false, 2}, {true, 3}, {false, 4}};
    for (std::size_t i = 0; i < std::size (steps); ++i) {
        if (i > 0)
            Choose (1);
        EXPECT_EQ (palette->IsVisible (), steps[i].visible) << "step " << i;
        EXPECT_EQ (Checked (), steps[i].visible) << "step " << i;
        EXPECT_EQ (StandIn::PageOf (*palette)->ReloadCount (), steps[i].reloads) << "step " << i;
    }
    EXPECT_EQ (IssuePalette (), palette) << "hiding keeps the palette and its page";
    EXPECT_EQ (OpenedAddresses ().size (), 1u) << "signed in: no further login address";
    EXPECT_TRUE (StandIn::KeptInMemory ());
}

TEST_F (MenuTest, HelpAndReloadItemsServeSignedOutAndReloadOnlyAShownPalette)
{
    ASSERT_EQ (Initialize (), NoError);
    StandIn::RunPending ();

    Choose (4);
    EXPECT_EQ (IssuePalette (), nullptr) << "reloading makes no palette";

    Choose (3);
    ASSERT_TRUE (StandIn::RunUntil ([] { return !OpenedAddresses ().empty (); }, 20s));
    EXPECT_EQ (OpenedAddresses (), std::vector<std::string> {"https://help.corvanta.com/hc/en-ca"});

    SignInThroughTheMenu ();
    DG::Panel* palette = IssuePalette ();
    ASSERT_NE (palette, nullptr);
    const int reloads = StandIn::PageOf (*palette)->ReloadCount ();
    Choose (4);
    EXPECT_EQ (StandIn::PageOf (*palette)->ReloadCount (), reloads + 1);
    EXPECT_TRUE (palette->IsVisible ());
    EXPECT_TRUE (Checked ()) << "reloading leaves the check mark";
}

TEST_F (MenuTest, TheReentryCommandAndTheMenuAnswerAnErrorWhenShowingThePaletteThrows)
{
    ASSERT_EQ (Initialize (), NoError);
    StandIn::RunPending ();
    StandIn::ClearDebugOutput ();
    // The issue palette cannot be made: the hand-over of the sign-in runs into the failure.
    velmora::controllers::PaletteController::getInstance ()->RegisterFactory (
        velmora::qvWebEngine::PaletteIdentifiers::Issues,
        [] () -> velmora::controllers::PaletteController::WindowPtr { throw std::runtime_error ("no window today"); });

    SignInThroughTheMenu ();
    EXPECT_EQ (IssuePalette (), nullptr);
    EXPECT_EQ (ReloopToMain (nullptr, nullptr, false), APIERR_GENERAL);
    const std::vector<std::string> debug = StandIn::DebugOutput ();
    EXPECT_EQ (std::count_if (debug.begin (), debug.end (),
                              [] (const std::string& line) {
                                  return line == "the sign-in could not show the issue palette: no window today\n";
                              }),
               2);

    // Signed in, the menu item meets the same failure: the host's loop gets nothing of it.
    StandIn::ClearDebugOutput ();
    EXPECT_NO_THROW (Choose (1));
    EXPECT_THAT (StandIn::DebugOutput (), ::testing::Contains (std::string ("a menu command: no window today\n")));
}

TEST_F (MenuTest, ExportItemOpensTheDialogAfterTheHandlerOnlyWithAProject)
{
    ASSERT_EQ (Initialize (), NoError);
    StandIn::RunPending ();
    API_MenuParams exportItem;
    exportItem.menuItemRef.menuResID = kMenu;
    exportItem.menuItemRef.itemIndex = 2;

    // Signed out, then signed in without a project: nothing is posted.
    EXPECT_EQ (MenuCommandHandler (&exportItem), NoError);
    EXPECT_EQ (StandIn::PendingEvents (), 0u);
    SignInThroughTheMenu ();
    StandIn::RunPending ();
    EXPECT_EQ (MenuCommandHandler (&exportItem), NoError);
    EXPECT_EQ (StandIn::PendingEvents (), 0u);

    const auto state = velmora::services::AppState::getInstance ();
    ASSERT_TRUE (state->SetActiveHub (kNordbau));
    ASSERT_TRUE (state->SetActiveProject (kNordbau, 101));
    EXPECT_EQ (MenuCommandHandler (&exportItem), NoError);
    EXPECT_EQ (StandIn::TopModalDialog (), nullptr) << "the dialog waits until the handler has returned";
    EXPECT_EQ (StandIn::PendingEvents (), 1u);

    std::string titleSeen;
    std::vector<std::string> pagesSeen;
    StandIn::PostUserAction ([&] {
        DG::ModalDialog* dialog = StandIn::TopModalDialog ();
        if (dialog == nullptr)
            return;
        titleSeen = dialog->GetTitle ().ToUtf8 ();
        pagesSeen = StandIn::PageOf (*dialog)->LoadedUrls ();
        dialog->PostCloseRequest (DG::ModalDialog::Accept);
    });
    StandIn::RunPending ();
    EXPECT_EQ (titleSeen, "Export");
    ASSERT_EQ (pagesSeen.size (), 1u);
    EXPECT_NE (pagesSeen[0].find ("export"), std::string::npos) << pagesSeen[0];
    EXPECT_EQ (StandIn::WindowFailures (), std::vector<std::string> ());
}

TEST_F (MenuTest, SignInIsRetriedWhenStartUpCouldNotReachTheIdentityProvider)
{
    // The sign-in engine keeps a document it once read when a later fetch fails: an earlier case
    // of this process may have left one.
    if (!velmora::authentication::Authenticator::getInstance ()->GetLoginUrl ().IsEmpty ())
        GTEST_SKIP () << "this process already holds a discovery document";
    const char* discovery = "^/\\.well-known/openid-configuration$";
    fixture.peer->Fail ("GET", discovery, 503, "\"\"", 2);
    EXPECT_NE (Initialize (), NoError);
    StandIn::RunPending ();
    EXPECT_FALSE (Accepts (kListenerPort));

    // Still unreachable: the user reads why nothing opens.
    Choose (1);
    EXPECT_EQ (ReportTexts (), std::vector<std::string> {"The sign-in service cannot be reached: check the network "
                                                         "connection, then choose the menu item again."});
    EXPECT_TRUE (OpenedAddresses ().empty ());
    EXPECT_EQ (IssuePalette (), nullptr);

    // A connection that drops is told the same way, and the menu's handler returns as usual.
    StandIn::ClearReports ();
    fixture.peer->DropConnection ("GET", discovery);
    EXPECT_NO_THROW (Choose (1));
    EXPECT_EQ (ReportTexts (), std::vector<std::string> {"The sign-in service cannot be reached: check the network "
                                                         "connection, then choose the menu item again."});
    EXPECT_TRUE (OpenedAddresses ().empty ());

    // Reachable again: the login address opens and the listener takes the redirect.
    StandIn::ClearReports ();
    Choose (1);
    ASSERT_TRUE (StandIn::RunUntil ([] { return !OpenedAddresses ().empty (); }, 60s));
    EXPECT_TRUE (ReportTexts ().empty ());
    // The listener starts on its own thread: the user's browser comes back to it once it accepts.
    EXPECT_TRUE (shelltest::WaitUntilAccepting (kListenerPort));
    const testsupport::BrowserResult browser = fixture.peer->RunBrowser (OpenedAddresses ()[0]);
    ASSERT_EQ (browser.exitCode, 0) << browser.output;
    ASSERT_TRUE (StandIn::RunUntil ([] { return ReentryCalls () == 1; }, 30s));
    ASSERT_NE (IssuePalette (), nullptr);
    EXPECT_TRUE (Checked ());
}

// Project and element events as the host fires them, on a started add-on.
class NotificationTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        ASSERT_EQ (RegisterInterface (), NoError);
        ASSERT_EQ (Initialize (), NoError);
        StandIn::RunPending ();
    }

    ShellFixture fixture {true};
};

TEST_F (NotificationTest, ProjectEventsRereadTheSurveyFrameOrAskThePageForItsActions)
{
    using velmora::services::RotationProvider;
    struct Case {
        API_NotifyEventID event;
        bool rereadsFrame;
    };
    const Case cases[] = {{APINotify_New, true},
                          {APINotify_NewAndReset, true},
                          {APINotify_Open, true},
                          {APINotify_ChangeProjectDB, false},
                          {0x8, false}};  // not asked for: the host does not call
    for (const Case& c : cases) {
        const auto before = RotationProvider::getInstance ();
        EXPECT_EQ (StandIn::FireProjectEvent (c.event), NoError);
        EXPECT_EQ (RotationProvider::getInstance () != before, c.rereadsFrame) << std::hex << c.event;
    }

    // The create actions are asked for in the issue palette's page, shown or hidden.
    const auto controller = velmora::controllers::PaletteController::getInstance ();
    controller->Show (velmora::qvWebEngine::PaletteIdentifiers::Issues);
    controller->Hide (velmora::qvWebEngine::PaletteIdentifiers::Issues);
    DG::Panel* palette = StandIn::FindPanel (kIssuePaletteTitle);
    ASSERT_NE (palette, nullptr);
    ASSERT_FALSE (palette->IsVisible ());
    EXPECT_EQ (StandIn::FireProjectEvent (APINotify_ChangeProjectDB), NoError);
    ASSERT_FALSE (StandIn::PageOf (*palette)->Scripts ().empty ());
    EXPECT_EQ (StandIn::PageOf (*palette)->Scripts ().back (), "canCreateActions();");
    EXPECT_EQ (StandIn::FireProjectEvent (APINotify_Open), NoError);
    EXPECT_EQ (StandIn::PageOf (*palette)->Scripts ().size (), 1u) << "opening a project runs no script";
}

// A window whose page script raises (its browser gone, say) while a project event asks the issue
// palette's page for its actions: the host's loop gets an error answer, the debug output the text.
TEST_F (NotificationTest, AProjectEventWhosePageScriptRaisesAnswersAnErrorAndGoesToTheDebugOutput)
{
    class RaisingWindow : public testsupport::QuietBrowserWindow {
    public:
        RaisingWindow () : QuietBrowserWindow (true) {}
        void ExecuteJs (const GS::UniString&) override { throw std::runtime_error ("the page is gone"); }
        GS::UniString GetCurrentPageUrl () const override { return "https://127.0.0.1/issues"; }
    };
    const auto controller = velmora::controllers::PaletteController::getInstance ();
    controller->RegisterFactory (velmora::qvWebEngine::PaletteIdentifiers::Issues,
                                 [] { return std::make_shared<RaisingWindow> (); });
    controller->Show (velmora::qvWebEngine::PaletteIdentifiers::Issues);
    StandIn::ClearDebugOutput ();

    EXPECT_EQ (StandIn::FireProjectEvent (APINotify_ChangeProjectDB), APIERR_GENERAL);
    EXPECT_THAT (StandIn::DebugOutput (), ::testing::Contains (std::string ("a project event: the page is gone\n")));
    EXPECT_EQ (StandIn::FireProjectEvent (APINotify_Open), NoError) << "the next event is served as before";
}

TEST_F (NotificationTest, ElementEventsAreServedForNewChangedEditedAndDeletedElements)
{
    struct Case {
        API_ElementDBEventID code;
        API_ElemTypeID type;
        GSErrCode expected;
    };
    const Case cases[] = {
        {APINotifyElement_New, API_ObjectID, NoError},
        {APINotifyElement_New, API_WallID, NoError},
        {APINotifyElement_Copy, API_ObjectID, kElementEventNotServed},
        {APINotifyElement_Change, API_ObjectID, NoError},
        {APINotifyElement_Edit, API_ObjectID, NoError},
        {APINotifyElement_Delete, API_ObjectID, NoError},
        {APINotifyElement_Delete, API_WallID, NoError},
        {6, API_ObjectID, kElementEventNotServed},
    };
    for (const Case& c : cases) {
        API_NotifyElementType event;
        event.notifID = c.code;
        event.elemHead.type.typeID = c.type;
        event.elemHead.guid = APIGuidFromString ("{0A1B2C3D-4E5F-4061-8273-9485A6B7C8D9}");
        EXPECT_EQ (StandIn::FireElementEvent (event), c.expected) << c.code << " " << c.type;
    }
    EXPECT_EQ (StandIn::FireSelectionChange (API_Neig ()), NoError);
}

}  // namespace
