// Creating an issue through the create-issue dialog, as the issue palette's page and the dialog's
// page call the add-on, against the cloud peer: from the view, from a picked point (the marker
// placed there becomes the new issue's), and every way the dialog can end without an issue.
#include <algorithm>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "PageFlowFixture.hpp"
#include "StandIn/Host.hpp"
#include "StandIn/Model.hpp"
#include "DGDialog.hpp"
#include "StandIn/Windows.hpp"
#include "ext_Base64Routines.hpp"
#include "modelviews/srv_SphereTracker.hpp"
#include "srv_AppState.hpp"

namespace {

using namespace pagetest;
using ::testing::HasSubstr;
using ::testing::Not;
using ::testing::StartsWith;
using velmora::services::AppState;
using velmora::services::SphereTracker;

constexpr const char* kSnapshotPrefix = "data:image/png;base64, ";
// The create page's form; an id of the page's own ("DefaultViewpointId") and "Views" never travel.
const std::string kForm = R"({"Title":"Sleeve missing","Description":"At the shaft","DefaultViewpointId":7,)"
                          R"("Views":["v"],"PriorityId":1202})";

class CreationHandlersTest : public PageFlowTest {
protected:
    // The issues the service created (POST .../Issues answered 201).
    std::vector<clienttest::RecordedRequest> Created () const
    {
        std::vector<clienttest::RecordedRequest> created;
        for (const auto& request : Sent ("POST", "/Issues")) {
            if (request.status == 201)
                created.push_back (request);
        }
        return created;
    }
    std::vector<clienttest::RecordedRequest> ViewpointUploads () const
    {
        return Sent ("POST", "/Issues/[0-9]+/Viewpoints");
    }
    std::size_t Count (const std::string& script) const
    {
        const auto scripts = PaletteScripts ();
        return static_cast<std::size_t> (std::count (scripts.begin (), scripts.end (), script));
    }
};

TEST_F (CreationHandlersTest, FromTheViewTheIssueCarriesTheDialogsCaptureAndTheListShowsItFromPageOne)
{
    EXPECT_TRUE (Palette ("createIssue").IsBool (true));
    EXPECT_EQ (StandIn::TopModalDialog (), nullptr) << "the dialog opens from the loop, after the call";

    std::string snapshot;
    const bool opened = RunTasks ([&] (StandIn::ScriptedEngine& page) {
        snapshot = page.Call ("ACAPI", "extractViewpoint").Text ();
        EXPECT_TRUE (page.Call ("ACAPI", "confirmCreateIssueDialog", Text (kForm)).IsBool (true));
    });
    ASSERT_TRUE (opened);
    EXPECT_EQ (StandIn::FindPanel ("Create Issue"), nullptr) << "confirming closes the dialog";

    ASSERT_THAT (snapshot, StartsWith (kSnapshotPrefix));
    const std::string png = Base64Routines::Decode64 (snapshot.substr (std::string (kSnapshotPrefix).size ()));
    EXPECT_EQ (png.substr (1, 3), "PNG");

    const auto created = Created ();
    ASSERT_EQ (created.size (), 1u);
    EXPECT_THAT (created[0].body, HasSubstr (R"("Title":"Sleeve missing")"));
    EXPECT_THAT (created[0].body, Not (HasSubstr ("DefaultViewpointId")));
    EXPECT_THAT (created[0].body, Not (HasSubstr ("Views")));
    const auto uploads = ViewpointUploads ();
    ASSERT_EQ (uploads.size (), 1u);
    EXPECT_EQ (uploads[0].status, 201);
    EXPECT_EQ (ImagePart (uploads[0]), png) << "the snapshot the page showed is the one sent";
    EXPECT_THAT (ViewpointPart (uploads[0]), Not (HasSubstr ("ManualLocation")));
    // No point was picked: the issue is not read again and no marker is made.
    EXPECT_TRUE (Sent ("GET", "/Issues/[0-9]+").empty ());
    EXPECT_TRUE (UndoSteps ().empty ());
    EXPECT_EQ (Count ("ApplyFilter({Page: 1});"), 1u);
}

TEST_F (CreationHandlersTest, FromAPickedPointTheMarkerBecomesTheNewIssuesAndItsViewpointCarriesThePoint)
{
    // Survey point at (10, 20, 1), not turned: the host point (12, 21, 4) is (2, 1, 3) for the service.
    StandIn::Model::SetGeoLocation (M_PI / 2, {10, 20, 1});
    AnswerPoint (API_Coord3D {12, 21, 4});
    EXPECT_TRUE (Palette ("createIssueFromLocation").IsBool (true));
    EXPECT_TRUE (Palette ("getSpherePlaced").IsInteger (0));

    bool placedInside = false;
    ASSERT_TRUE (RunTasks ([&] (StandIn::ScriptedEngine& page) {
        placedInside = Palette ("getSpherePlaced").IsInteger (1);
        // Two captures: the second replaces the first, and both carry the point.
        page.Call ("ACAPI", "extractViewpoint");
        page.Call ("ACAPI", "extractViewpoint");
        EXPECT_TRUE (page.Call ("ACAPI", "confirmCreateIssueDialog", Text (kForm)).IsBool (true));
    }));
    EXPECT_TRUE (placedInside);
    EXPECT_EQ (Count ("closeLocalizeHelpScreen()"), 1u);
    EXPECT_EQ (UndoSteps (), std::vector<std::string> {"creating clashpinpoint"});
    const std::vector<API_Guid> markers = ObjectElements ();
    ASSERT_EQ (markers.size (), 1u);

    const auto uploads = ViewpointUploads ();
    ASSERT_EQ (uploads.size (), 1u);
    EXPECT_THAT (ViewpointPart (uploads[0]), HasSubstr (R"("ManualLocation":{"X":2.0,"Y":1.0,"Z":3.0})"));
    // The service keeps the point as the viewpoint's pinpoint, and the marker's tag names the two.
    const auto tag = SphereTracker::getInstance ()->ExtractTag (markers[0]);
    ASSERT_TRUE (tag.HasValue ());
    ASSERT_TRUE (tag->viewpoint.HasValue ());
    const std::string stored = peer->Request ("GET",
                                              kProjectPath + "/Issues/" + std::to_string (tag->issue.Get ()) +
                                                  "/Viewpoints/" + std::to_string (tag->viewpoint.Get ()),
                                              {{"Authorization", "Bearer " + peer->MintToken ("alice")}})
                                   .body;
    EXPECT_THAT (stored, HasSubstr (R"("Pinpoint":{"Name":null,"Position":{"X":2,"Y":1,"Z":3}})"));
    EXPECT_EQ (Sent ("GET", "/Issues/" + std::to_string (tag->issue.Get ())).size (), 1u) << "read once again";
    EXPECT_FALSE (AppState::getInstance ()->get_sphereObject ().HasValue ());

    // The point was that dialog's: a later capture from the view does not carry it.
    EXPECT_TRUE (Palette ("addViewpointFromView", Integer (5003)).IsBool (true));
    const auto later = ViewpointUploads ();
    ASSERT_EQ (later.size (), 2u);
    EXPECT_THAT (ViewpointPart (later[1]), Not (HasSubstr ("ManualLocation")));
}

// The issue is stored but its marker cannot be tied to it: the new issue cannot be read back, its
// viewpoint was not stored, or the service kept no pinpoint on its first viewpoint. The marker could
// carry no tag, so no fetch would ever find it again; it goes rather than stay in the model
// untracked.
TEST_F (CreationHandlersTest, AStoredIssueWhoseMarkerCannotBeTiedTakesTheMarkerAway)
{
    struct Case {
        const char* what;
        const char* method;
        const char* path;  // the answer forced on the first request that matches
        int status;
        const char* body;
    };
    const Case cases[] = {
        {"the issue cannot be read back", "GET", ".*/Issues/[0-9]+$", 500, "\"\""},
        {"its viewpoint was not stored", "POST", ".*/Issues/[0-9]+/Viewpoints$", 500, "\"\""},
        {"its first viewpoint has no pinpoint", "GET", ".*/Issues/[0-9]+/Viewpoints/[0-9]+$", 200,
         R"({"Id":30001,"Pinpoint":null})"},
    };
    for (const Case& c : cases) {
        StandIn::Model::Reset ();
        StandIn::Model::SetEmbeddedLibrary (library.Path ());
        const std::size_t createdBefore = Created ().size ();
        AnswerPoint (API_Coord3D {1, 2, 3});
        peer->Fail (c.method, c.path, c.status, c.body);
        EXPECT_TRUE (Palette ("createIssueFromLocation").IsBool (true)) << c.what;
        ASSERT_TRUE (RunTasks ([&] (StandIn::ScriptedEngine& page) {
            page.Call ("ACAPI", "extractViewpoint");
            EXPECT_TRUE (page.Call ("ACAPI", "confirmCreateIssueDialog", Text (kForm)).IsBool (true)) << c.what;
        })) << c.what;
        EXPECT_EQ (Created ().size (), createdBefore + 1) << c.what;
        EXPECT_EQ (UndoSteps (), (std::vector<std::string> {"creating clashpinpoint", "removing temp sphere"}))
            << c.what;
        EXPECT_TRUE (ObjectElements ().empty ()) << c.what;
        EXPECT_FALSE (AppState::getInstance ()->get_sphereObject ().HasValue ()) << c.what;
    }
}

TEST_F (CreationHandlersTest, ACancelledPointRequestOpensNothingAndPlacesNothing)
{
    AnswerPoint (std::nullopt);
    EXPECT_TRUE (Palette ("createIssueFromLocation").IsBool (true));
    EXPECT_FALSE (RunTasks ());
    EXPECT_EQ (Count ("closeLocalizeHelpScreen()"), 1u);
    EXPECT_TRUE (Palette ("getSpherePlaced").IsInteger (0));
    EXPECT_TRUE (UndoSteps ().empty ());
    EXPECT_TRUE (ObjectElements ().empty ());
    EXPECT_TRUE (Created ().empty ());
}

TEST_F (CreationHandlersTest, WithoutACurrentProjectNeitherDialogOpensNorIsThePointAskedFor)
{
    AppState::getInstance ()->ClearState ();
    AnswerPoint (API_Coord3D {1, 2, 3});
    for (const char* function : {"createIssue", "createIssueFromLocation"}) {
        EXPECT_TRUE (Palette (function).IsBool (true)) << function;
        EXPECT_FALSE (RunTasks ()) << function;
    }
    EXPECT_EQ (Count ("closeLocalizeHelpScreen()"), 0u);
    EXPECT_TRUE (ObjectElements ().empty ());
}

// Every way a from-location dialog ends without a stored issue removes its marker again, in one
// undoable step of its own; a dialog from the view has no marker and adds no step.
TEST_F (CreationHandlersTest, ADialogThatEndsWithoutAStoredIssueLeavesNoMarkerBehind)
{
    enum class End { Cancel, CloseBox, Refused };
    struct Case {
        const char* name;
        bool fromLocation;
        End end;
        bool answer;  // of the call that ended the dialog (the close box has none)
        std::vector<std::string> steps;
    };
    const std::vector<std::string> placedAndRemoved = {"creating clashpinpoint", "removing temp sphere"};
    const Case cases[] = {
        {"cancel", true, End::Cancel, true, placedAndRemoved},
        {"close box", true, End::CloseBox, true, placedAndRemoved},
        {"refused", true, End::Refused, false, placedAndRemoved},
        {"cancel from the view", false, End::Cancel, true, {}},
        {"refused from the view", false, End::Refused, false, {}},
    };
    for (const Case& c : cases) {
        StandIn::Model::Reset ();
        StandIn::Model::SetEmbeddedLibrary (library.Path ());
        const std::size_t refreshesBefore = Count ("ApplyFilter({Page: 1});");
        if (c.end == End::Refused)
            peer->Fail ("POST", ".*/Issues$", 400, R"({"Message":"Title is required"})");
        if (c.fromLocation)
            AnswerPoint (API_Coord3D {1, 2, 3});
        EXPECT_TRUE (Palette (c.fromLocation ? "createIssueFromLocation" : "createIssue").IsBool (true)) << c.name;
        bool answered = false;
        ASSERT_TRUE (RunTasks ([&] (StandIn::ScriptedEngine& page) {
            page.Call ("ACAPI", "extractViewpoint");
            EXPECT_EQ (ObjectElements ().size (), c.fromLocation ? 1u : 0u) << c.name;
            switch (c.end) {
            case End::Cancel:
                answered = page.Call ("ACAPI", "cancelCreateIssueDialog").IsBool (c.answer);
                break;
            case End::Refused:
                answered = page.Call ("ACAPI", "confirmCreateIssueDialog", Text (kForm)).IsBool (c.answer);
                break;
            case End::CloseBox:
                answered = StandIn::ClickCloseBox (*StandIn::TopModalDialog ());
                break;
            }
        })) << c.name;
        EXPECT_TRUE (answered) << c.name;
        EXPECT_EQ (StandIn::FindPanel ("Create Issue"), nullptr) << c.name;
        EXPECT_EQ (UndoSteps (), c.steps) << c.name;
        EXPECT_TRUE (ObjectElements ().empty ()) << c.name;
        EXPECT_FALSE (AppState::getInstance ()->get_sphereObject ().HasValue ()) << c.name;
        // A refused issue still closes the dialog and refreshes the list; nothing is uploaded.
        EXPECT_EQ (Count ("ApplyFilter({Page: 1});") - refreshesBefore, c.end == End::Refused ? 1u : 0u) << c.name;
    }
    EXPECT_TRUE (Created ().empty ());
    EXPECT_TRUE (ViewpointUploads ().empty ());
}

TEST_F (CreationHandlersTest, TheImageThePageSendsReplacesTheSnapshotAndTextThatIsNoImageKeepsIt)
{
    StandIn::Model::Picture picture;
    picture.width = 2;
    picture.height = 1;
    picture.rgb = {255, 0, 0, 0, 0, 255};
    const std::vector<std::uint8_t> encoded = StandIn::Model::EncodePng (picture);
    const std::string png (encoded.begin (), encoded.end ());
    const std::string base64 = Base64Routines::Encode64 (png);

    EXPECT_TRUE (Palette ("createIssue").IsBool (true));
    ASSERT_TRUE (RunTasks ([&] (StandIn::ScriptedEngine& page) {
        EXPECT_THAT (page.Call ("ACAPI", "extractViewpoint").Text (), StartsWith (kSnapshotPrefix));
        // As the page may write it: a data address, its lines broken.
        const std::string edited = "data:image/png;base64," + base64.substr (0, 8) + "\r\n" + base64.substr (8);
        EXPECT_TRUE (page.Call ("ACAPI", "setIssueImage", Text (edited)).IsBool (true));
        for (const std::string& refused : {std::string ("not an image"), base64.substr (0, base64.size () - 1)})
            EXPECT_TRUE (page.Call ("ACAPI", "setIssueImage", Text (refused)).IsBool (false)) << refused;
        EXPECT_TRUE (page.Call ("ACAPI", "confirmCreateIssueDialog", Text (kForm)).IsBool (true));
    }));
    const auto uploads = ViewpointUploads ();
    ASSERT_EQ (uploads.size (), 1u);
    EXPECT_EQ (ImagePart (uploads[0]), png);
    EXPECT_EQ (uploads[0].status, 201);
}

// What one dialog captured, the image it was given and the point it was opened at are not sent
// with the issue of the next dialog.
TEST_F (CreationHandlersTest, EachDialogStartsWithoutTheCaptureImageOrPointOfAnEarlierOne)
{
    AnswerPoint (API_Coord3D {1, 2, 3});
    EXPECT_TRUE (Palette ("createIssueFromLocation").IsBool (true));
    ASSERT_TRUE (RunTasks ([&] (StandIn::ScriptedEngine& page) {
        page.Call ("ACAPI", "extractViewpoint");
        EXPECT_TRUE (page.Call ("ACAPI", "setIssueImage", Text ("aGVsbG8=")).IsBool (true));
        EXPECT_TRUE (page.Call ("ACAPI", "cancelCreateIssueDialog").IsBool (true));
    }));

    // Confirmed at once: the issue goes without a viewpoint.
    EXPECT_TRUE (Palette ("createIssue").IsBool (true));
    ASSERT_TRUE (RunTasks ([&] (StandIn::ScriptedEngine& page) {
        EXPECT_TRUE (page.Call ("ACAPI", "confirmCreateIssueDialog", Text (kForm)).IsBool (true));
    }));
    ASSERT_EQ (Created ().size (), 1u);
    EXPECT_TRUE (ViewpointUploads ().empty ());

    // A capture of its own: no point.
    EXPECT_TRUE (Palette ("createIssue").IsBool (true));
    ASSERT_TRUE (RunTasks ([&] (StandIn::ScriptedEngine& page) {
        page.Call ("ACAPI", "extractViewpoint");
        EXPECT_TRUE (page.Call ("ACAPI", "confirmCreateIssueDialog", Text (kForm)).IsBool (true));
    }));
    const auto uploads = ViewpointUploads ();
    ASSERT_EQ (uploads.size (), 1u);
    EXPECT_THAT (ViewpointPart (uploads[0]), Not (HasSubstr ("ManualLocation")));
    EXPECT_THAT (ImagePart (uploads[0]), StartsWith ("\x89PNG"));
}

}  // namespace
