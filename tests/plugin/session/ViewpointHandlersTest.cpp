// The viewpoint and marker page functions as the issue palette's page calls them, against the
// cloud peer and the stand-in model: the issue they share through the cache, unknown ids, new
// and replaced viewpoints (with a marker at a picked point), markers per issue and for all, the
// Viewpoints palette and the clipping-area-only flag.
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ACAPinc.h"
#include "PageFlowFixture.hpp"
#include "StandIn/Model.hpp"
#include "DGDialog.hpp"
#include "StandIn/Windows.hpp"
#include "modelviews/srv_SphereTracker.hpp"
#include "srv_AppState.hpp"

namespace {

using namespace pagetest;
using ::testing::HasSubstr;
using ::testing::Not;
using velmora::services::AppState;
using velmora::services::SphereTracker;

// Builds the request the page sends; for example, Request (5001, 30001) gives
// {"IssueId":5001,"ViewPointId":30001}.
std::string Request (long issue, long viewpoint)
{
    return R"({"IssueId":)" + std::to_string (issue) + R"(,"ViewPointId":)" + std::to_string (viewpoint) + "}";
}

// An element that viewpoint 30001 of issue 5001 names as selected.
API_Guid AddSelectedElementOf30001 ()
{
    // Converts the IFC id to an API guid; the element added with that id is the one that restoring
    // viewpoint 30001 selects.
    API_Guid ifcId {};
    EXPECT_EQ (ACAPI_IFC_IFCGuidToAPIGuid ("3FN3DpJoNG1SzMBNtGGH4_", &ifcId), NoError);
    StandIn::Model::ElementSpec spec;
    spec.ifcId = ifcId;
    return StandIn::Model::AddElement (spec);
}

// Adds counts over what the fixture records: issue reads, service calls and issue-list refreshes.
class ViewpointHandlersTest : public PageFlowTest {
protected:
    // Counts the GET requests that Sent matches for the issue's path, to show how often the issue
    // was read.
    std::size_t IssueReads (long issue) const { return Sent ("GET", "/Issues/" + std::to_string (issue)).size (); }
    std::size_t ServiceRequests () const
    {
        std::size_t count = 0;
        for (const auto& request : Recorded ())
            count += request.path.rfind ("/v3/", 0) == 0 ? 1 : 0;
        return count;
    }
    std::size_t Refreshes () const
    {
        std::size_t count = 0;
        for (const std::string& script : PaletteScripts ())
            count += script == "ApplyFilter();" ? 1 : 0;
        return count;
    }
};

TEST_F (ViewpointHandlersTest, RestoreAndIsolateShareOneReadOfTheIssueUntilTheAddOnChangesIt)
{
    const API_Guid selected = AddSelectedElementOf30001 ();
    // The first restore reads issue 5001 and selects the element the viewpoint names.
    EXPECT_TRUE (Palette ("restoreViewstate", Text (Request (5001, 30001))).IsBool (true));
    EXPECT_EQ (StandIn::Model::Selection (), std::vector<API_Guid> {selected});
    // Clears the selection so the later isolate shows it selects again, from the kept issue.
    StandIn::Model::Select ({});
    EXPECT_TRUE (Palette ("restoreViewstate", Text (Request (5001, 30001))).IsBool (true));
    EXPECT_TRUE (Palette ("isolate", Text (Request (5001, 30001))).IsBool (true));
    EXPECT_EQ (StandIn::Model::Selection (), std::vector<API_Guid> {selected});
    // A viewpoint whose elements are not in the model leaves nothing selected.
    EXPECT_TRUE (Palette ("restoreViewstate", Text (Request (5001, 30002))).IsBool (true));
    EXPECT_TRUE (StandIn::Model::Selection ().empty ());
    EXPECT_EQ (IssueReads (5001), 1u) << "one read for every question about the same issue";

    // Requests that name no viewpoint of the issue answer false and send nothing more.
    const std::size_t before = ServiceRequests ();
    // A viewpoint the issue lacks, a missing id on either side and unparsable text each answer
    // false for both functions.
    for (const std::string& request : {Request (5001, 30003), std::string (R"({"IssueId":5001})"),
                                       std::string (R"({"ViewPointId":30001})"), std::string ("not json")}) {
        EXPECT_TRUE (Palette ("restoreViewstate", Text (request)).IsBool (false)) << request;
        EXPECT_TRUE (Palette ("isolate", Text (request)).IsBool (false)) << request;
    }
    EXPECT_EQ (ServiceRequests (), before);

    // This add-on adds a viewpoint to the issue: the kept copy is stale and is read again, so the
    // new viewpoint is found.
    EXPECT_TRUE (Palette ("addViewpointFromView", Integer (5001)).IsBool (true));
    const std::string uploads = peer->Uploads ();
    // Reads the number after the last "viewpointId" key in the peer's uploads; -1 would mean no
    // such key was found.
    const long added = NumberAfter (uploads.substr (uploads.rfind ("\"viewpointId\"")), "viewpointId");
    ASSERT_GT (added, 0) << uploads;
    EXPECT_TRUE (Palette ("restoreViewstate", Text (Request (5001, added))).IsBool (true));
    // Restoring the new id forced a second read of the issue.
    EXPECT_EQ (IssueReads (5001), 2u);

    // An issue the service does not know: false, and the kept issue stays kept.
    EXPECT_TRUE (Palette ("restoreViewstate", Text (Request (99999, 1))).IsBool (false));
    // 5001 is still answered from the kept copy, so its read count stays at 2.
    EXPECT_TRUE (Palette ("isolate", Text (Request (5001, 30001))).IsBool (true));
    EXPECT_EQ (IssueReads (5001), 2u);
}

TEST_F (ViewpointHandlersTest, UnknownIdsAnswerFalseAndChangeNothing)
{
    struct Case {
        const char* function;
        GS::Ref<JS::Base> argument;
        bool refreshes;  // the issue list is asked to refresh all the same
    };
    const Case cases[] = {
        {"openViewpoints", Integer (99999), false},
        {"openViewpoint", Text (Request (5001, 99999)), false},
        {"openViewpoint", Text (R"({"IssueId":5001})"), false},
        {"togglePinpoints", Integer (99999), false},
        {"addViewpointFromView", Integer (99999), true},
        {"updateViewpoint", Text (Request (5001, 99999)), true},
        {"updateViewpoint", Text ("{}"), false},
    };
    // Each function answers false, and the issue list refreshes only where the case says so.
    for (const Case& c : cases) {
        const std::size_t refreshes = Refreshes ();
        EXPECT_TRUE (Palette (c.function, c.argument).IsBool (false)) << c.function;
        EXPECT_EQ (Refreshes () - refreshes, c.refreshes ? 1u : 0u) << c.function;
    }
    // No Viewpoints panel, no current issue, no object elements and no undo steps together show
    // that nothing changed.
    EXPECT_EQ (StandIn::FindPanel ("Viewpoints"), nullptr) << "the Viewpoints palette was neither made nor shown";
    EXPECT_FALSE (AppState::getInstance ()->getCurrentIssue ().HasValue ());
    EXPECT_TRUE (ObjectElements ().empty ());
    EXPECT_TRUE (UndoSteps ().empty ());
}

TEST_F (ViewpointHandlersTest, TheViewpointsPaletteOpensForAnIssueAndClosesFromItsPage)
{
    // Opening viewpoints for 5001 creates and shows the Viewpoints panel and makes 5001 the
    // current issue.
    EXPECT_TRUE (Palette ("openViewpoints", Integer (5001)).IsBool (true));
    DG::Panel* viewpoints = StandIn::FindPanel ("Viewpoints");
    ASSERT_NE (viewpoints, nullptr);
    EXPECT_TRUE (viewpoints->IsVisible ());
    ASSERT_TRUE (AppState::getInstance ()->getCurrentIssue ().HasValue ());
    EXPECT_EQ (AppState::getInstance ()->getCurrentIssue ()->Id.Get (), 5001);

    EXPECT_TRUE (Palette ("viewpointDialogCancel").IsBool (true));
    EXPECT_FALSE (viewpoints->IsVisible ());
    // Cancelling a palette that is already hidden still answers true.
    EXPECT_TRUE (Palette ("viewpointDialogCancel").IsBool (true));
}

TEST_F (ViewpointHandlersTest, OpenViewpointFetchesTheViewpointAfreshAndShowsItsView)
{
    // The camera position before opening, kept to show that the view changed.
    const API_3DProjectionInfo before = StandIn::Model::Projection ();
    EXPECT_TRUE (Palette ("openViewpoint", Text (Request (5001, 30001))).IsBool (true));
    EXPECT_TRUE (Palette ("openViewpoint", Text (Request (5001, 30001))).IsBool (true));
    // Two opens make two reads, so a viewpoint is not kept between opens.
    EXPECT_EQ (Sent ("GET", "/Issues/5001/Viewpoints/30001").size (), 2u);
    const API_3DProjectionInfo after = StandIn::Model::Projection ();
    EXPECT_FALSE (after.persp.cameraX == before.persp.cameraX && after.persp.cameraY == before.persp.cameraY &&
                  after.persp.cameraZ == before.persp.cameraZ);
}

TEST_F (ViewpointHandlersTest, ANewViewpointAtAPickedPointGetsTheMarkerOnlyWhenTheServiceStoresIt)
{
    // The project's location, with rotation π/2 and offset {10,20,1}.
    StandIn::Model::SetGeoLocation (M_PI / 2, {10, 20, 1});
    // The point that the next pick answers.
    AnswerPoint (API_Coord3D {12, 21, 4});
    EXPECT_TRUE (Palette ("addViewpointFromLocation", Integer (5003)).IsBool (true));
    std::vector<API_Guid> markers = ObjectElements ();
    ASSERT_EQ (markers.size (), 1u);
    // The marker's tag names the issue and the viewpoint the service created.
    const auto tag = SphereTracker::getInstance ()->ExtractTag (markers[0]);
    ASSERT_TRUE (tag.HasValue ());
    EXPECT_EQ (tag->issue.Get (), 5003);
    // Reads the stored viewpoint straight from the peer, with a token minted for alice.
    const std::string stored =
        peer->Request ("GET", kProjectPath + "/Issues/5003/Viewpoints/" + std::to_string (tag->viewpoint.Get ()),
                       {{"Authorization", "Bearer " + peer->MintToken ("alice")}})
            .body;
    // The stored position {2,1,3} equals the picked point {12,21,4} less the offset {10,20,1}.
    EXPECT_THAT (stored, HasSubstr (R"("Position":{"X":2,"Y":1,"Z":3})"));
    EXPECT_EQ (Refreshes (), 1u);

    // The point was that capture's alone.
    EXPECT_TRUE (Palette ("addViewpointFromView", Integer (5003)).IsBool (true));
    const auto uploads = Sent ("POST", "/Issues/5003/Viewpoints");
    ASSERT_EQ (uploads.size (), 2u);
    // Only the first upload carries ManualLocation.
    EXPECT_THAT (ViewpointPart (uploads[0]), HasSubstr ("ManualLocation"));
    EXPECT_THAT (ViewpointPart (uploads[1]), Not (HasSubstr ("ManualLocation")));

    // Refused: false, and the marker placed for it goes again.
    peer->Fail ("POST", ".*/Viewpoints$", 500);
    AnswerPoint (API_Coord3D {13, 21, 4});
    // The upload fails with 500, so the answer is false.
    EXPECT_TRUE (Palette ("addViewpointFromLocation", Integer (5003)).IsBool (false));
    // The marker placed for the failed upload was removed, leaving only the first marker.
    EXPECT_EQ (ObjectElements (), markers);
    // The undo steps so far are two creations and one removal of the temporary marker.
    EXPECT_EQ (UndoSteps (),
               (std::vector<std::string> {"creating clashpinpoint", "creating clashpinpoint", "removing temp sphere"}));

    // The user cancels the point: false, nothing placed or sent.
    const std::size_t requests = ServiceRequests ();
    // No value means the user cancelled picking.
    AnswerPoint (std::nullopt);
    EXPECT_TRUE (Palette ("addViewpointFromLocation", Integer (5003)).IsBool (false));
    EXPECT_EQ (ServiceRequests (), requests);
    // No undo step was added.
    EXPECT_EQ (UndoSteps ().size (), 3u);
}

TEST_F (ViewpointHandlersTest, ReplacingAViewpointAnswersWhetherTheServiceTookIt)
{
    EXPECT_TRUE (Palette ("updateViewpoint", Text (Request (5001, 30002))).IsBool (true));
    const auto replaced = Sent ("PUT", "/Issues/5001/Viewpoints/30002");
    ASSERT_EQ (replaced.size (), 1u);
    EXPECT_EQ (replaced[0].status, 200);
    // The PUT carries a PNG image, checked by its signature bytes.
    EXPECT_THAT (ImagePart (replaced[0]), ::testing::StartsWith ("\x89PNG"));

    peer->Fail ("PUT", ".*/Viewpoints/30002$", 503);
    // The 503 makes the replacement answer false.
    EXPECT_TRUE (Palette ("updateViewpoint", Text (Request (5001, 30002))).IsBool (false));
    // Both calls refreshed the list, the failing one included.
    EXPECT_EQ (Refreshes (), 2u);
}

TEST_F (ViewpointHandlersTest, MarkersOfOneIssueToggleAndAllMarkersTurnOffAndOn)
{
    EXPECT_TRUE (Palette ("togglePinpoints", Integer (5001)).IsBool (true));  // 30001 has a pinpoint, 30002 none
    EXPECT_EQ (ObjectElements ().size (), 1u);
    // A second toggle removes the issue's marker.
    EXPECT_TRUE (Palette ("togglePinpoints", Integer (5001)).IsBool (true));
    EXPECT_TRUE (ObjectElements ().empty ());
    EXPECT_TRUE (Palette ("togglePinpoints", Integer (5001)).IsBool (true));
    // Hiding all deletes the marker that the third toggle created.
    EXPECT_TRUE (Palette ("hideAllClashPinPoints").IsBool (true));
    EXPECT_TRUE (ObjectElements ().empty ());
    EXPECT_TRUE (Palette ("showAllClashPinPoints").IsBool (true));
    EXPECT_TRUE (ObjectElements ().empty ()) << "markers come back with the next list fetch";
    // The undo steps name the marker's creation, its removal by toggle, its creation again and its
    // deletion by hide-all.
    EXPECT_EQ (UndoSteps (), (std::vector<std::string> {"creating clashpinpoint", "removing clashpinpoint",
                                                        "creating clashpinpoint", "deleting clashpinpoint"}));
    // Two refreshes are recorded across the whole sequence.
    EXPECT_EQ (Refreshes (), 2u);
}

TEST_F (ViewpointHandlersTest, TheClippingAreaOnlyFlagStartsOffAndToggles)
{
    // The flag is off at the start of the case.
    EXPECT_TRUE (Palette ("getClippingAreaOnlyState").IsBool (false));
    // Each toggle answers the new state.
    EXPECT_TRUE (Palette ("toggleClippingAreaOnlyState").IsBool (true));
    EXPECT_TRUE (Palette ("getClippingAreaOnlyState").IsBool (true));
    EXPECT_TRUE (Palette ("toggleClippingAreaOnlyState").IsBool (false));
    EXPECT_TRUE (Palette ("getClippingAreaOnlyState").IsBool (false));
}

}  // namespace
