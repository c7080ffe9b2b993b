// Which commands the pages may offer, as the issue palette's page asks through the script object:
// over the window in front, the issue asked about (taken from the shared issue cache, so no
// service is needed), its viewpoints' pinpoints, cameras and view states, and the marker switch.
// Runs in the program of IssueActionsTest.cpp, whose deployment serves pages from pages.test.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptedPageWindow.hpp"
#include "StandIn/Host.hpp"
#include "StandIn/Model.hpp"
#include "StandIn/Model/Views.hpp"
#include "bridge/BrowserCallbacksJS.hpp"
#include "json/Converter.hpp"
#include "modelviews/srv_SphereTracker.hpp"
#include "srv_AppState.hpp"

namespace {

using velmora::services::AppState;
using velmora::services::SphereTracker;

// 7001: viewpoint 71 in perspective with a pinpoint and a selection; viewpoint 72 orthogonal,
// with a pinpoint that has no position and a view state that hides and clips but selects nothing.
constexpr const char* kTwoViewpoints = R"({"Id":7001,"Number":3,"Viewpoints":[
  {"Id":71,"PerspectiveCamera":{"CameraPosition":{"X":0,"Y":0,"Z":1},"CameraDirection":{"X":1,"Y":0,"Z":0},
   "CameraUpVector":{"X":0,"Y":0,"Z":1},"FieldOfView":1.0},
   "Pinpoint":{"Position":{"X":1,"Y":2,"Z":3}},
   "ViewState":{"SelectedElements":[{"IfcGuid":"0vJ3s1sZ9Ex8Z7vWZ5Q1Xk"}]}},
  {"Id":72,"OrthogonalCamera":{"CameraPosition":{"X":0,"Y":0,"Z":9},"CameraDirection":{"X":0,"Y":0,"Z":-1},
   "CameraUpVector":{"X":0,"Y":1,"Z":0},"ViewToWorldScale":10.0},
   "Pinpoint":{},
   "ViewState":{"HiddenElements":[{"IfcGuid":"2vJ3s1sZ9Ex8Z7vWZ5Q1Xk"}],
    "ClippingPlanes":[{"Location":{"X":0,"Y":0,"Z":1},"Direction":{"X":0,"Y":0,"Z":1}}]}}]})";
// 7002: one orthogonal viewpoint whose pinpoint has no position, no view state.
constexpr const char* kPinpointWithoutPosition = R"({"Id":7002,"Number":4,"Viewpoints":[
  {"Id":73,"OrthogonalCamera":{"CameraPosition":{"X":0,"Y":0,"Z":9},"CameraDirection":{"X":0,"Y":0,"Z":-1},
   "CameraUpVector":{"X":0,"Y":1,"Z":0},"ViewToWorldScale":10.0},"Pinpoint":{}}]})";
// 7003: no viewpoints.
constexpr const char* kNoViewpoints = R"({"Id":7003,"Number":5})";

// Window chosen by a row. HostError still puts the 3D window in front, but makes the host's
// current-window query fail, so the bridge cannot learn which window it is.
enum class Window { Plan, ThreeD, Section, Layout, Elevation, HostError };

class IssueAvailabilityTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        // The model and the shared state live for the whole program, so each test clears what
        // earlier tests left behind.
        StandIn::Model::Reset ();
        AppState::getInstance ()->ClearState ();
        // The script object is created for this page window, so calls made through page.page reach
        // the bridge's handlers with this window as the caller.
        page.page.RegisterObject (
            GS::Ref<JS::Object> (velmora::controllers::BrowserCallbacksJS::GenerateCBObject ("1.0", &page)));
    }

    void TearDown () override
    {
        // Drops a HostError failure set by the last row, so it cannot reach the next test.
        StandIn::ClearFailures ();
        SphereTracker::getInstance ()->SetGlobalCreateSphereState (true);
    }

    static void Put (Window window)
    {
        // Clearing first means a HostError from the previous row stops failing once the next row
        // picks another window.
        StandIn::ClearFailures ();
        switch (window) {
        case Window::Plan:
            StandIn::Model::SetCurrentWindow (APIWind_FloorPlanID);
            break;
        case Window::ThreeD:
            StandIn::Model::SetCurrentWindow (APIWind_3DModelID);
            break;
        case Window::Section:
            StandIn::Model::SetCurrentWindow (APIWind_SectionID);
            break;
        case Window::Layout:
            StandIn::Model::SetCurrentWindow (APIWind_LayoutID);
            break;
        case Window::Elevation:
            StandIn::Model::SetCurrentWindow (APIWind_ElevationID);
            break;
        case Window::HostError:
            StandIn::Model::SetCurrentWindow (APIWind_3DModelID);
            // EveryCall keeps the failure in force for every query of the row: getIssueActions,
            // getViewpointActions and getUiActions.
            StandIn::FailCall ("ACAPI_Window_GetCurrentWindow", APIERR_GENERAL, StandIn::EveryCall);
            break;
        }
    }

    // The marker switch, with viewpoint 71 recorded as having a marker when tracked.
    static void Markers (bool on, bool tracked)
    {
        const auto tracker = SphereTracker::getInstance ();
        tracker->SetGlobalCreateSphereState (false);  // also forgets every recorded marker
        // Switching off first, whatever on is, makes each row start with no recorded markers, so a
        // marker tracked by an earlier row cannot carry over.
        tracker->SetGlobalCreateSphereState (on);
        if (tracked)
            tracker->AddKnowSphere (71, APIGuidFromString ("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"));
    }

    // Calls a bridge function on the ACAPI object and returns its answer as text. With no request
    // it passes an empty reference, since getUiActions takes no argument; otherwise the request is
    // wrapped as a script string value.
    std::string Ask (const char* function, const char* request = nullptr)
    {
        const GS::Ref<JS::Base> argument =
            request == nullptr ? GS::Ref<JS::Base> () : GS::Ref<JS::Base> (new JS::Value (GS::UniString (request)));
        return page.page.Call ("ACAPI", function, argument).Text ();
    }

    // The page loads from pages.test, the host the deployment serves pages from.
    sessiontests::ScriptedPageWindow page {"https://pages.test/index.html"};
};

// Builds one JSON member. For example, Flag ("CanCreateIssue", true) gives "CanCreateIssue":true
// with the name in quotes, so a row's expected getUiActions text can be put together in the
// bridge's member order.
std::string Flag (const char* name, bool value)
{
    return std::string ("\"") + name + "\":" + (value ? "true" : "false");
}

// Table-driven test: each row sets up the cache, the markers and the window, then compares the
// exact answer text of three queries. The comparison is by text, so member order and spacing must
// match.
TEST_F (IssueAvailabilityTest, AnswersFollowTheWindowTheIssueItsViewpointsAndTheMarkers)
{
    struct Row {
        const char* what;
        Window window;
        bool markersOn;
        bool tracked;
        const char* cached;     // the issue in the cache
        const char* request;    // getIssueActions and getViewpointActions
        const char* issue;      // expected getIssueActions
        const char* viewpoint;  // expected getViewpointActions
    };
    // Issue flags in their order: CanEditIssue, CanToggleShowHidePinPoints, CanRestoreViewState,
    // CanOpenOnWeb, CanArchive, CanAddFromLocation, CanAddFromCurrentView, CanIsolate, SpheresActive.
    const Row rows[] = {
        {"3D, perspective viewpoint with pinpoint and selection, marker", Window::ThreeD, true, true, kTwoViewpoints,
         R"({"IssueId":7001,"ViewPointId":71})",
         R"({"CanEditIssue":true,"CanToggleShowHidePinPoints":true,"CanRestoreViewState":true,"CanOpenOnWeb":true,"CanArchive":true,"CanAddFromLocation":true,"CanAddFromCurrentView":true,"CanIsolate":true,"SpheresActive":true})",
         R"({"CanOpen":true,"CanUpdateViewpoint":true})"},
        {"plan, orthogonal viewpoint selecting nothing, markers off", Window::Plan, false, false, kTwoViewpoints,
         R"({"IssueId":7001,"ViewPointId":72})",
         R"({"CanEditIssue":true,"CanToggleShowHidePinPoints":true,"CanRestoreViewState":false,"CanOpenOnWeb":true,"CanArchive":true,"CanAddFromLocation":true,"CanAddFromCurrentView":true,"CanIsolate":false,"SpheresActive":false})",
         R"({"CanOpen":false,"CanUpdateViewpoint":true})"},
        {"section in front", Window::Section, true, true, kTwoViewpoints, R"({"IssueId":7001,"ViewPointId":71})",
         R"({"CanEditIssue":true,"CanToggleShowHidePinPoints":true,"CanRestoreViewState":true,"CanOpenOnWeb":true,"CanArchive":true,"CanAddFromLocation":false,"CanAddFromCurrentView":false,"CanIsolate":true,"SpheresActive":true})",
         R"({"CanOpen":true,"CanUpdateViewpoint":false})"},
        {"layout in front, no viewpoint asked", Window::Layout, true, false, kTwoViewpoints, R"({"IssueId":7001})",
         R"({"CanEditIssue":true,"CanToggleShowHidePinPoints":true,"CanRestoreViewState":false,"CanOpenOnWeb":true,"CanArchive":true,"CanAddFromLocation":false,"CanAddFromCurrentView":false,"CanIsolate":false,"SpheresActive":false})",
         "{}"},
        {"the host cannot tell the window", Window::HostError, true, true, kTwoViewpoints,
         R"({"IssueId":7001,"ViewPointId":72})",
         R"({"CanEditIssue":true,"CanToggleShowHidePinPoints":true,"CanRestoreViewState":false,"CanOpenOnWeb":true,"CanArchive":true,"CanAddFromLocation":false,"CanAddFromCurrentView":false,"CanIsolate":false,"SpheresActive":true})",
         R"({"CanOpen":false,"CanUpdateViewpoint":false})"},
        {"pinpoint without a position", Window::ThreeD, true, false, kPinpointWithoutPosition,
         R"({"IssueId":7002,"ViewPointId":73})",
         R"({"CanEditIssue":true,"CanToggleShowHidePinPoints":false,"CanRestoreViewState":false,"CanOpenOnWeb":true,"CanArchive":true,"CanAddFromLocation":true,"CanAddFromCurrentView":true,"CanIsolate":false,"SpheresActive":false})",
         R"({"CanOpen":false,"CanUpdateViewpoint":true})"},
        {"a viewpoint the issue does not have", Window::Elevation, false, false, kPinpointWithoutPosition,
         R"({"IssueId":7002,"ViewPointId":71})",
         R"({"CanEditIssue":true,"CanToggleShowHidePinPoints":false,"CanRestoreViewState":false,"CanOpenOnWeb":true,"CanArchive":true,"CanAddFromLocation":false,"CanAddFromCurrentView":false,"CanIsolate":false,"SpheresActive":false})",
         "{}"},
        {"no viewpoints", Window::Plan, true, true, kNoViewpoints, R"({"IssueId":7003,"ViewPointId":71})",
         R"({"CanEditIssue":true,"CanToggleShowHidePinPoints":false,"CanRestoreViewState":false,"CanOpenOnWeb":true,"CanArchive":true,"CanAddFromLocation":true,"CanAddFromCurrentView":true,"CanIsolate":false,"SpheresActive":false})",
         "{}"},
        // Not the cached issue, and no current project to fetch it from.
        {"another issue than the cached one", Window::ThreeD, true, true, kTwoViewpoints,
         R"({"IssueId":7002,"ViewPointId":73})", "{}", "{}"},
        {"a request without an issue", Window::ThreeD, true, true, kTwoViewpoints, R"({"ViewPointId":71})", "{}", "{}"},
        {"a request that is no JSON", Window::ThreeD, true, true, kTwoViewpoints, "7001", "{}", "{}"},
    };
    for (const Row& row : rows) {
        // Names the failing row in any assertion message.
        SCOPED_TRACE (row.what);
        // Each row replaces the cached issue. The last three rows keep 7001 cached but ask about
        // another issue, no issue at all, or a non-JSON request; each of these expects an empty
        // object from both queries.
        AppState::getInstance ()->setCurrentIssue (
            Velmora::Json::Converter<corvanta::models::Issue>::FromString (GS::UniString (row.cached)));
        Markers (row.markersOn, row.tracked);
        // Put is the last setup step, so nothing clears its HostError failure before the queries
        // run.
        Put (row.window);
        // The same request goes to both queries. Rows without a ViewPointId, or naming a viewpoint
        // the issue lacks, expect "{}" from getViewpointActions.
        EXPECT_EQ (Ask ("getIssueActions", row.request), row.issue);
        EXPECT_EQ (Ask ("getViewpointActions", row.request), row.viewpoint);

        // HostError counts as neither plan nor 3D, although the 3D window is in front, because the
        // host cannot report the window. That row therefore expects CanCreateIssue to be false.
        const bool planOr3D = row.window == Window::Plan || row.window == Window::ThreeD;
        // Creating from views is expected in every window, and the show/hide pair follows only the
        // marker switch. For example, the plan row with markers off expects
        // CanShowAllClashPinpoints true and CanHideAllClashPinpoints false.
        const std::string ui =
            "{" + Flag ("CanCreateIssue", planOr3D) + "," + Flag ("CanCreateIssueFromLocation", planOr3D) + "," +
            Flag ("CanCreateIssueFromViews", true) + "," + Flag ("CanShowAllClashPinpoints", !row.markersOn) + "," +
            Flag ("CanHideAllClashPinpoints", row.markersOn) + "}";
        // The expected answer depends only on the window and the marker switch, so rows whose
        // issue queries answer "{}" still expect a full object here.
        EXPECT_EQ (Ask ("getUiActions"), ui);
    }
}

}  // namespace
