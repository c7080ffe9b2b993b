// A fresh stand-in model for each test, a fresh survey frame, and helpers that move viewpoints
// between the capture's request body and the service's viewpoint record.
#ifndef TESTS_MODELVIEWS_FIXTURE_HPP
#define TESTS_MODELVIEWS_FIXTURE_HPP

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ACAPinc.h"
#include "BM.hpp"
#include "StandIn/Model.hpp"
#include "modelviews/lgx_ViewpointLoader.hpp"
#include "modelviews/srv_RotationProvider.hpp"
#include "StandIn/Host.hpp"

namespace modelviews_test {

namespace Model = StandIn::Model;
using corvanta::models::Xyz;
using velmora::logic::ViewpointLoader;

// Every test starts from a reset model with no forced call failures and an empty journal, and with
// the rotation provider's per-document state cleared; teardown repeats these resets, except the
// journal, so one test's state never reaches the next.
class ModelViewsTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        Model::Reset ();
        StandIn::ClearFailures ();
        // The journal is emptied so that ViewChanges and call counts see only the host calls made
        // by the test itself.
        StandIn::ClearJournal ();
        velmora::services::RotationProvider::ResetOnDocumentChange ();
        // Read last, after the resets, so the baseline already includes any handles the resets
        // leave alive, and a test can compare the live handle count against it.
        handlesBefore = StandIn::LiveHandleCount ();
    }
    void TearDown () override
    {
        Model::Reset ();
        StandIn::ClearFailures ();
        velmora::services::RotationProvider::ResetOnDocumentChange ();
    }

    static API_Guid AddElement (API_ElemTypeID type, bool shown = true)
    {
        Model::ElementSpec spec;
        spec.type = type;
        spec.shownIn3D = shown;
        return Model::AddElement (spec);
    }

    // Starts from the current projection, so every field not set here keeps its value; cone and
    // roll are stored exactly as passed.
    static void SetPerspective (Geometry::Coord3D camera, Geometry::Coord3D target, double cone, double roll)
    {
        API_3DProjectionInfo p = Model::Projection ();
        p.isPersp = true;
        p.persp.cameraX = camera.x;
        p.persp.cameraY = camera.y;
        p.persp.cameraZ = camera.z;
        p.persp.targetX = target.x;
        p.persp.targetY = target.y;
        p.persp.targetZ = target.z;
        p.persp.viewCone = cone;
        p.persp.rollAngle = roll;
        Model::SetProjection (p);
    }

    GS::Int64 handlesBefore = 0;
};

// The host calls of the journal that change the views or the selection, by function name, in order.
inline std::vector<std::string> ViewChanges ()
{
    // Built once and matched exactly against the function name, so a name that only begins with
    // one of these does not count.
    static const std::set<std::string> changing = {"ACAPI_Selection_Select",
                                                   "ACAPI_Selection_DeselectAll",
                                                   "ACAPI_Window_ChangeWindow",
                                                   "ACAPI_Database_RebuildCurrentDatabase",
                                                   "ACAPI_Database_RedrawCurrentDatabase",
                                                   "ACAPI_View_Redraw",
                                                   "ACAPI_View_Change3DProjectionSets",
                                                   "ACAPI_View_Change3DWindowSets",
                                                   "ACAPI_View_Change3DCuttingPlanes",
                                                   "ACAPI_View_ShowSelectionIn3D"};
    std::vector<std::string> changes;
    for (const std::string& call : StandIn::Journal ()) {
        // For a call journalled without arguments, find returns npos and substr takes the whole
        // string, so a bare "ACAPI_View_Redraw" still matches.
        const std::string name = call.substr (0, call.find (' '));
        if (changing.count (name) != 0)
            changes.push_back (name);
    }
    return changes;
}

inline Geometry::Coord3D ToCoord (const Xyz& xyz)
{
    // Reads each axis without checking HasValue; ExpectNear is the helper that checks presence.
    return {xyz.X.Get (), xyz.Y.Get (), xyz.Z.Get ()};
}

inline void ExpectNear (const Geometry::Coord3D& expected, const Xyz& actual, double tolerance = 1e-9)
{
    EXPECT_TRUE (actual.X.HasValue () && actual.Y.HasValue () && actual.Z.HasValue ());
    EXPECT_NEAR (expected.x, actual.X.Get (), tolerance);
    EXPECT_NEAR (expected.y, actual.Y.Get (), tolerance);
    EXPECT_NEAR (expected.z, actual.Z.Get (), tolerance);
}

// Rotates about the z axis by angle in radians, counter-clockwise seen from above, and keeps z;
// for example (1, 0, 5) turned by pi/2 gives (0, 1, 5), up to rounding.
inline Geometry::Coord3D Turn (const Geometry::Coord3D& v, double angle)
{
    return {v.x * std::cos (angle) - v.y * std::sin (angle), v.x * std::sin (angle) + v.y * std::cos (angle), v.z};
}

// The service's record of a captured body, as the service would hand it back.
inline corvanta::models::Viewpoint AsServiceViewpoint (const corvanta::models::requests::put::Viewpoint& body)
{
    // Copies only the fields the body sets, so unset fields stay unset; the body's
    // ViewpointViewState becomes the record's ViewState.
    corvanta::models::Viewpoint viewpoint;
    if (body.ViewType.HasValue ())
        viewpoint.ViewType.Set (body.ViewType.Get ());
    if (body.PerspectiveCamera.HasValue ())
        viewpoint.PerspectiveCamera.Set (body.PerspectiveCamera.Get ());
    if (body.OrthogonalCamera.HasValue ())
        viewpoint.OrthogonalCamera.Set (body.OrthogonalCamera.Get ());
    if (body.ViewpointViewState.HasValue ())
        viewpoint.ViewState.Set (body.ViewpointViewState.Get ());
    return viewpoint;
}

inline corvanta::models::requests::put::Viewpoint Capture ()
{
    const auto captured = ViewpointLoader::ExtractViewpoint ();
    EXPECT_TRUE (captured.HasValue ());
    // When the capture fails, the test has already failed, but an empty body is returned so the
    // test can go on.
    return captured.HasValue () ? captured.Get () : corvanta::models::requests::put::Viewpoint ();
}

}  // namespace modelviews_test

#endif
