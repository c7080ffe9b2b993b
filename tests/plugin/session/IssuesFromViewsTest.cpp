// Issues from views as the create-from-views page calls them through the script object, against
// the cloud peer after a real sign-in: one issue per chosen view, titled by the view's full name and
// carrying the capture of that view; views that cannot be found or opened are skipped. The
// deployment (the peer on 127.0.0.1, pages from pages.test) is the program's, set up in
// SessionHandlersTest.cpp.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ACAPinc.h"
#include "ClientPeerFixture.hpp"
#include "QuietBrowserWindow.hpp"
#include "ScriptedEngine.hpp"
#include "SignedInSession.hpp"
#include "StandIn/Host.hpp"
#include "StandIn/Model.hpp"
#include "bridge/BrowserCallbacksJS.hpp"
#include "bridge/WebIncommingInteractions.hpp"
#include "ctrl_PaletteController.hpp"
#include "srv_AppState.hpp"

namespace {

namespace Model = StandIn::Model;
using clienttest::ParseRecordedRequests;
using clienttest::RecordedRequest;
using ::testing::HasSubstr;
using ::testing::Not;
using velmora::services::AppState;

// Hub of the active project. It also forms the issues path, so the add-on's posts can be picked
// out by prefix.
constexpr const char* kNordbau = "4f1c2b7e-9a35-4d8e-b6a1-2c7e5f903d18";
// Path prefix for project 101. Issue creations post to it, and viewpoint uploads post below it,
// ending in "/Viewpoints", so Posts collects both.
const std::string kIssues = std::string ("/v3/hubs/") + kNordbau + "/projects/101/Issues";

// A window of the add-on's web host whose page is a scripted engine.
class PageWindow : public testsupport::QuietBrowserWindow {
public:
    // The base takes the palette flag; loading the address first lets GetCurrentPageUrl report it.
    PageWindow (bool palette, const char* address) : QuietBrowserWindow (palette) { page.LoadURL (address); }
    // Reports the engine's URL, so the window's page address is whatever the engine loaded.
    GS::UniString GetCurrentPageUrl () const override { return page.GetURL (); }

    StandIn::ScriptedEngine page;
};

// The create-from-views dialog as the host runs it: while it is shown (its modal loop) its page
// does what whileShown says; hiding it ends the showing.
class ModalViewsDialog : public PageWindow {
public:
    // A non-palette window on the create-from-views page. It binds its own script object to
    // itself, so calls made while it is shown are answered for this dialog.
    ModalViewsDialog () : PageWindow (false, "https://pages.test/createIssueView.html")
    {
        page.RegisterObject (
            GS::Ref<JS::Object> (velmora::controllers::BrowserCallbacksJS::GenerateCBObject ("1.0", this)));
    }
    // Runs whileShown synchronously in place of the host's modal loop, so everything the page does
    // happens before ShowIt returns.
    bool ShowIt () override
    {
        ++showings;
        shown = true;
        if (whileShown)
            whileShown (*this);
        return true;
    }
    // Hiding only clears shown. The palette test reads shown to check that publishing closed the
    // dialog.
    bool HideIt () override
    {
        shown = false;
        return true;
    }
    bool IsVisible () override { return shown; }

    // May stay empty, in which case showing does nothing but count.
    std::function<void (ModalViewsDialog&)> whileShown;
    int showings = 0;
    bool shown = false;
};

// Makes a reproducible view GUID from n. For example, ViewGuid (2) has time_low 0x7E000002 and
// version word 0x4000, with every other field zero, so ViewGuid (1) to ViewGuid (5) are distinct.
API_Guid ViewGuid (int n)
{
    API_Guid guid {};
    guid.time_low = 0x7e000000u + static_cast<GS::UInt32> (n);
    guid.time_hi_and_version = 0x4000;
    return guid;
}

// The GUID as text in UTF-8, the form the bridge exchanges with the page.
std::string GuidText (const API_Guid& guid)
{
    return APIGuidToString (guid).ToUtf8 ();
}

// Each test signs in to the cloud peer for real, makes hub project 101 active, and builds the view
// map. Requests the add-on sends are read back from what the peer recorded.
class IssuesFromViewsTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        Model::Reset ();
        StandIn::ClearFailures ();
        AppState::getInstance ()->ClearState ();
        peer = std::make_unique<testsupport::CloudPeer> ();
        session = std::make_unique<authtest::SignedInSession> (*peer);
        // Nothing else can run without a session. On failure, the browser's output is printed.
        ASSERT_TRUE (session->SignIn ()) << session->LastBrowser ().output;
        // Project 101 matches kIssues, so the add-on's creation posts land on the prefix that
        // Posts filters by.
        ASSERT_TRUE (velmora::services::WebIncommingInteractions::SetActiveProject (
            R"({"Hub":")" + std::string (kNordbau) + R"(","ProjectId":101})"));
        // The plain dialog window gets a script object bound to itself, for the tests that call
        // the page directly.
        dialog.page.RegisterObject (
            GS::Ref<JS::Object> (velmora::controllers::BrowserCallbacksJS::GenerateCBObject ("1.0", &dialog)));
        BuildModel ();
        // Clears the log so DebugOutput checks see only lines written by the test body.
        StandIn::ClearDebugOutput ();
    }
    void TearDown () override
    {
        Model::Reset ();
        StandIn::ClearFailures ();
    }

    // A few boxes, and in the view map: a folder holding a perspective "3D-01 Entrance" and an
    // axonometry "Overview" without identifier, and a perspective "3D-02 Roof" below the root.
    static void BuildModel ()
    {
        // Three boxes, 4 wide and 6 apart. Their heights, 3.0 + x/3, come to 3, 5 and 7, so
        // different cameras see different pictures.
        for (double x : {0.0, 6.0, 12.0}) {
            Model::ElementSpec box;
            box.boxMin = {x, 0.0, 0.0};
            box.boxMax = {x + 4.0, 4.0, 3.0 + x / 3.0};
            Model::AddElement (box);
        }
        const API_Guid root = Model::NavigatorRoot (API_PublicViewMap);
        Model::NavigatorItemSpec folder;
        // The folder has neither a view type nor a camera. The publishing test lists it among the
        // entries that are skipped.
        folder.guid = ViewGuid (1);
        folder.name = "3D Views";
        ASSERT_TRUE (Model::AddNavigatorItem (root, folder));
        Model::NavigatorItemSpec entrance;
        entrance.guid = ViewGuid (2);
        entrance.type = API_PerspectiveNavItem;
        entrance.name = "Entrance";
        // The user identifier and name together form the full name "3D-01 Entrance", which the
        // tests expect as the issue title.
        entrance.userId = "3D-01";
        entrance.hasCamera = true;
        entrance.camera.isPersp = true;
        entrance.camera.persp = API_PerspectivePars {8.0, -15.0, 1.7, 8.0, 2.0, 1.5, 60.0, 0.0};
        ASSERT_TRUE (Model::AddNavigatorItem (folder.guid, entrance));
        Model::NavigatorItemSpec overview;
        overview.guid = ViewGuid (3);
        overview.type = API_AxonometryNavItem;
        // No user identifier, so the expected title is "Overview" alone.
        overview.name = "Overview";
        overview.hasCamera = true;
        const double rows[12] = {0.7071, -0.7071, 0, 0, 0.4082, 0.4082, 0.8165, 0, -0.5774, -0.5774, 0.5774, 0};
        // The twelve values become the axonometry's transformation matrix.
        std::copy (rows, rows + 12, overview.camera.axono.tranmat.tmx);
        ASSERT_TRUE (Model::AddNavigatorItem (folder.guid, overview));
        Model::NavigatorItemSpec roof;
        roof.guid = ViewGuid (4);
        roof.type = API_PerspectiveNavItem;
        roof.name = "Roof";
        roof.userId = "3D-02";
        roof.hasCamera = true;
        roof.camera.isPersp = true;
        roof.camera.persp = API_PerspectivePars {-10.0, -10.0, 25.0, 8.0, 2.0, 0.0, 50.0, 0.0};
        // Roof sits directly under the root rather than in the folder, yet it is expected between
        // Entrance and Overview.
        ASSERT_TRUE (Model::AddNavigatorItem (root, roof));
    }

    StandIn::CallOutcome Call (const char* function, const std::string& argument)
    {
        // The argument reaches the page function as a script string value.
        return dialog.page.Call ("ACAPI", function, new JS::Value (GS::UniString (argument)));
    }

    // The picture the host draws of a view once it has gone there.
    static Model::Picture PictureOf (const API_Guid& view)
    {
        // Going to the view first makes Render draw that view. EXPECT is used rather than ASSERT,
        // because gtest's ASSERT only works in functions that return void.
        EXPECT_EQ (NoError, ACAPI_View_GoToView (GuidText (view).c_str ()));
        return Model::Render ();
    }

    // Keeps the POSTs whose path starts with kIssues (rfind at position 0), in the order recorded:
    // each issue creation, followed by its viewpoint upload.
    std::vector<RecordedRequest> Posts () const
    {
        std::vector<RecordedRequest> posts;
        for (const RecordedRequest& request : ParseRecordedRequests (peer->Requests ()))
            if (request.method == "POST" && request.path.rfind (kIssues, 0) == 0)
                posts.push_back (request);
        return posts;
    }

    std::unique_ptr<testsupport::CloudPeer> peer;
    std::unique_ptr<authtest::SignedInSession> session;
    PageWindow dialog {false, "https://pages.test/createIssueView.html"};
};

TEST_F (IssuesFromViewsTest, TheDialogOffersPerspectivesThenAxonometriesInNavigatorOrder)
{
    // Expected order is Entrance (2), Roof (4), Overview (3): perspectives first in navigator
    // order, even across the folder boundary, then axonometries.
    const std::string expected = R"([{"Id":")" + GuidText (ViewGuid (2)) + R"(","Name":"Entrance"},{"Id":")" +
                                 GuidText (ViewGuid (4)) + R"(","Name":"Roof"},{"Id":")" + GuidText (ViewGuid (3)) +
                                 R"(","Name":"Overview"}])";
    EXPECT_EQ (expected, dialog.page.Call ("ACAPI", "crt_views_GetAvailableViews", {}).Text ());
    // With the model reset, the view map is empty and the answer is "[]".
    Model::Reset ();
    EXPECT_TRUE (dialog.page.Call ("ACAPI", "crt_views_GetAvailableViews", {}).IsText ("[]"));
}

TEST_F (IssuesFromViewsTest, OneIssuePerViewTitledByItsFullNameWithItsOwnCaptureAndMissingViewsSkipped)
{
    // Six entries: the entrance, an unknown GUID in the same pattern, the folder, text that is no
    // GUID, the overview, and view 5. Title and DefaultViewpointId are sent but play no part,
    // since titles come from the views.
    const std::string form = R"({"Title":"not used","Description":"Check the clearance","DefaultViewpointId":7,)"
                             R"("Views":[")" +
                             GuidText (ViewGuid (2)) + R"(","7E0000FF-0000-4000-0000-000000000000",")" +
                             GuidText (ViewGuid (1)) + R"(","not a GUID",")" + GuidText (ViewGuid (3)) + R"(",")" +
                             GuidText (ViewGuid (5)) + R"("]})";
    // A view with neither identifier nor name would make an issue without a title.
    Model::NavigatorItemSpec unnamed;
    unnamed.guid = ViewGuid (5);
    unnamed.type = API_AxonometryNavItem;
    unnamed.hasCamera = true;
    // View 5 goes under the root with a camera but with neither a name nor an identifier.
    ASSERT_TRUE (Model::AddNavigatorItem (Model::NavigatorRoot (API_PublicViewMap), unnamed));
    // Two views made it; the unknown GUID, the folder (no view), the text and the unnamed view
    // were skipped.
    EXPECT_TRUE (Call ("crt_views_Publish", form).IsBool (false));
    // The log reports views made against views asked: 2 of the 6.
    EXPECT_THAT (StandIn::DebugOutput (), ::testing::Contains ("crt_views_Publish: 2 of 6 issues created\n"));

    const std::vector<RecordedRequest> posts = Posts ();
    // Two views made, each as an issue post followed by its viewpoint post, gives 4.
    ASSERT_EQ (4u, posts.size ());
    const std::vector<std::pair<std::string, API_Guid>> made = {{"3D-01 Entrance", ViewGuid (2)},
                                                                {"Overview", ViewGuid (3)}};
    for (std::size_t i = 0; i < made.size (); ++i) {
        SCOPED_TRACE (made[i].first);
        // Issue i is at 2i and its viewpoint at 2i + 1.
        const RecordedRequest& issue = posts[2 * i];
        const RecordedRequest& viewpoint = posts[2 * i + 1];
        EXPECT_EQ (kIssues, issue.path);
        EXPECT_EQ (201, issue.status);
        // The body holds only the title and the description; the form's "not used" title does not
        // appear.
        EXPECT_EQ (R"({"Title":")" + made[i].first + R"(","Description":"Check the clearance"})", issue.body);
        EXPECT_THAT (viewpoint.path, ::testing::EndsWith ("/Viewpoints"));
        ASSERT_EQ (2u, viewpoint.parts.size ());
        // The first part is the viewpoint JSON. The perspective view carries a perspective camera,
        // and the axonometry an orthogonal one.
        EXPECT_THAT (viewpoint.parts[0].bytes, HasSubstr (i == 0 ? "\"PerspectiveCamera\"" : "\"OrthogonalCamera\""));
        Model::Picture sent;
        // The second part is a PNG, decoded and compared with a fresh render of the same view.
        ASSERT_TRUE (Model::DecodePng (
            std::vector<std::uint8_t> (viewpoint.parts[1].bytes.begin (), viewpoint.parts[1].bytes.end ()), &sent));
        EXPECT_TRUE (sent == PictureOf (made[i].second)) << "the snapshot is its own view's";
    }
    // The two views must render differently, or the match above would not show that each capture
    // is its own view's.
    EXPECT_FALSE (PictureOf (ViewGuid (2)) == PictureOf (ViewGuid (3)));
}

TEST_F (IssuesFromViewsTest, ThePalettesCallOpensTheDialogWhosePageMakesTheIssuesAndClosesIt)
{
    using velmora::controllers::PaletteController;
    // This dialog stands in for the real one through the controller's factory; it is unregistered
    // at the end.
    const auto modal = std::make_shared<ModalViewsDialog> ();
    const auto windows = PaletteController::getInstance ();
    windows->RegisterFactory (PaletteController::Id::CreateIssueFromViews, [modal] { return modal; });
    std::string offered;
    bool published = false;
    // While shown, the page lists the views and publishes only the roof, and expects true.
    modal->whileShown = [&] (ModalViewsDialog& shown) {
        offered = shown.page.Call ("ACAPI", "crt_views_GetAvailableViews", {}).Text ();
        published = shown.page
                        .Call ("ACAPI", "crt_views_Publish",
                               new JS::Value (GS::UniString (R"({"Views":[")" + GuidText (ViewGuid (4)) + R"("]})")))
                        .IsBool (true);
    };
    const auto state = AppState::getInstance ();
    // A picked point is set before opening. The check on the posted viewpoint expects no
    // ManualLocation, so opening the dialog must drop the point.
    state->setVPLocation ({1.0, 2.0, 3.0});

    // The call answers true at once; showing the dialog is queued.
    EXPECT_TRUE (dialog.page.Call ("ACAPI", "createIssueFromViews", {}).IsBool (true));
    EXPECT_EQ (0, modal->showings) << "the dialog opens from the message loop, after the call";
    // Runs the queued message-loop work, which shows the dialog once.
    StandIn::RunPending ();
    EXPECT_EQ (1, modal->showings);
    EXPECT_THAT (offered, HasSubstr ("\"Name\":\"Roof\""));
    EXPECT_TRUE (published);
    EXPECT_FALSE (modal->shown) << "publishing closes the dialog";
    // One view, so 2 posts: the issue and its viewpoint.
    ASSERT_EQ (2u, Posts ().size ());
    EXPECT_THAT (Posts ()[1].parts[0].bytes, Not (HasSubstr ("ManualLocation"))) << "opening forgot the picked point";

    // Without a current project the dialog does not open.
    state->ClearState ();
    // After ClearState there is no current project. The call still answers true, but the dialog is
    // not shown again.
    EXPECT_TRUE (dialog.page.Call ("ACAPI", "createIssueFromViews", {}).IsBool (true));
    StandIn::RunPending ();
    EXPECT_EQ (1, modal->showings);
    // Unregistering keeps the process-wide controller from handing this dialog to later tests.
    windows->RegisterFactory (PaletteController::Id::CreateIssueFromViews, nullptr);
}

TEST_F (IssuesFromViewsTest, AnswersTrueOnlyWhenEveryViewBecameAnIssue)
{
    const std::string oneView = R"({"Title":"x","Views":[")" + GuidText (ViewGuid (4)) + R"("]})";
    EXPECT_TRUE (Call ("crt_views_Publish", oneView).IsBool (true));
    ASSERT_EQ (2u, Posts ().size ());
    EXPECT_THAT (Posts ()[0].body, HasSubstr (R"("Title":"3D-02 Roof")"));

    // The first creation is refused; the next view is still made.
    peer->Fail ("POST", "/Issues$", 500);
    const std::string twoViews =
        R"({"Views":[")" + GuidText (ViewGuid (4)) + R"(",")" + GuidText (ViewGuid (2)) + R"("]})";
    EXPECT_TRUE (Call ("crt_views_Publish", twoViews).IsBool (false));
    std::vector<RecordedRequest> posts = Posts ();
    // 2 earlier posts, plus the refused roof issue (no viewpoint follows it), plus the entrance
    // issue and its viewpoint, gives 5.
    ASSERT_EQ (5u, posts.size ());
    EXPECT_EQ (500, posts[2].status);
    EXPECT_THAT (posts[3].body, HasSubstr (R"("Title":"3D-01 Entrance")"));
    EXPECT_THAT (StandIn::DebugOutput (), ::testing::Contains ("crt_views_Publish: 1 of 2 issues created\n"));

    StandIn::ClearFailures ();

    // Nothing asked, nothing failed.
    EXPECT_TRUE (Call ("crt_views_Publish", R"({"Views":[]})").IsBool (true));
    EXPECT_TRUE (Call ("crt_views_Publish", "not json").IsBool (true));
    EXPECT_EQ (5u, Posts ().size ());
}

TEST_F (IssuesFromViewsTest, AViewWhosePictureFailsGetsItsIssueWithItsOwnViewpointAndNoPicture)
{
    struct Case {
        const char* name;
        std::function<void ()> failPicture;
    };
    // Two ways to lose the picture: the save call fails, or the save writes nothing readable.
    const Case cases[] = {
        {"the picture is not saved",
         [] { StandIn::FailCall ("ACAPI_ProjectOperation_Save", APIERR_GENERAL, StandIn::EveryCall); }},
        {"the saved picture cannot be read", [] { Model::SetSaveBehaviour (Model::SaveBehaviour::WriteNothing); }},
    };
    const auto form = [] (int view) { return R"({"Views":[")" + GuidText (ViewGuid (view)) + R"("]})"; };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        // The peer is reset for each case, so Posts counts only this case's six requests.
        peer->Reset ();
        // The roof with its picture, then the entrance whose picture fails, then the entrance as it
        // is captured when nothing fails.
        ASSERT_TRUE (Call ("crt_views_Publish", form (4)).IsBool (true));
        c.failPicture ();
        EXPECT_TRUE (Call ("crt_views_Publish", form (2)).IsBool (true));
        StandIn::ClearFailures ();
        // ClearFailures does not undo the save behaviour, so it is reset separately.
        Model::SetSaveBehaviour (Model::SaveBehaviour::Normal);
        ASSERT_TRUE (Call ("crt_views_Publish", form (2)).IsBool (true));

        const std::vector<RecordedRequest> posts = Posts ();
        ASSERT_EQ (6u, posts.size ());
        EXPECT_THAT (posts[2].body, HasSubstr (R"("Title":"3D-01 Entrance")"));
        const RecordedRequest& failed = posts[3];
        const RecordedRequest& whole = posts[5];
        EXPECT_THAT (failed.path, ::testing::EndsWith ("/Viewpoints"));
        // One part: the viewpoint JSON only.
        ASSERT_EQ (1u, failed.parts.size ()) << "no picture, neither its own nor the roof's";
        ASSERT_EQ (2u, whole.parts.size ());
        // The failed entrance's viewpoint is byte for byte the one sent when nothing fails.
        EXPECT_EQ (whole.parts[0].bytes, failed.parts[0].bytes) << "the entrance's own viewpoint";
        // It also differs from the roof's viewpoint, so the roof's was not reused.
        EXPECT_NE (posts[1].parts[0].bytes, failed.parts[0].bytes);
    }
}

}  // namespace
