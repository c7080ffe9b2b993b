// The application state's picked location and capture against the stand-in model: the location
// is kept in survey coordinates, a capture carries it, the snapshot handle is owned and replaced.
#include "ModelViewsFixture.hpp"
#include "srv_AppState.hpp"

namespace {

namespace Model = StandIn::Model;
using velmora::services::AppState;
using velmora::services::RotationProvider;

// A fresh stand-in model and survey frame for each case.
class AppStateCaptureTest : public modelviews_test::ModelViewsTest {};

TEST_F (AppStateCaptureTest, PickedLocationIsKeptInSurveyCoordinates)
{
    struct Case {
        const char* name;
        double north;  // pi/2: the survey frame is not turned
        Geometry::Coord3D surveyPoint;
        API_Coord3D host;
        API_Coord3D survey;
    };
    const Case cases[] = {
        {"offset only", M_PI / 2, {10, 20, 5}, {11, 20, 7}, {1, 0, 2}},
        {"quarter turn", 0.0, {0, 0, 0}, {1, 0, 2}, {0, 1, 2}},
        {"offset and turn", 0.0, {10, 20, 5}, {11, 20, 7}, {0, 1, 2}},
    };
    for (const Case& c : cases) {
        Model::SetGeoLocation (c.north, c.surveyPoint);
        RotationProvider::ResetOnDocumentChange ();
        AppState state (25);
        EXPECT_FALSE (state.getVPLocation ().HasValue ());
        state.setVPLocation (c.host);
        ASSERT_TRUE (state.getVPLocation ().HasValue ()) << c.name;
        EXPECT_NEAR (state.getVPLocation ()->x, c.survey.x, 1e-9) << c.name;
        EXPECT_NEAR (state.getVPLocation ()->y, c.survey.y, 1e-9) << c.name;
        EXPECT_NEAR (state.getVPLocation ()->z, c.survey.z, 1e-9) << c.name;
    }
}

TEST_F (AppStateCaptureTest, CaptureCarriesThePickedLocationUntilItIsCleared)
{
    Model::SetGeoLocation (0.0, {0, 0, 0});
    AppState state (25);
    state.setVPLocation ({1, 0, 2});
    ASSERT_TRUE (state.extractViewpoint ());
    const auto picked = state.getExtractedViewpoint ();
    ASSERT_TRUE (picked.HasValue ());
    ASSERT_TRUE (picked->ManualLocation.HasValue ());
    EXPECT_NEAR (picked->ManualLocation.Get ().X.Get (), 0.0, 1e-9);
    EXPECT_NEAR (picked->ManualLocation.Get ().Y.Get (), 1.0, 1e-9);
    EXPECT_NEAR (picked->ManualLocation.Get ().Z.Get (), 2.0, 1e-9);
    EXPECT_TRUE (picked->PerspectiveCamera.HasValue () || picked->OrthogonalCamera.HasValue ());

    state.clearVPLocation ();
    ASSERT_TRUE (state.extractViewpoint ());
    ASSERT_TRUE (state.getExtractedViewpoint ().HasValue ());
    EXPECT_FALSE (state.getExtractedViewpoint ()->ManualLocation.HasValue ());

    // Sign-out forgets the capture but keeps the picked location.
    state.setVPLocation ({1, 0, 2});
    state.ClearState ();
    EXPECT_FALSE (state.getExtractedViewpoint ().HasValue ());
    EXPECT_TRUE (state.getVPLocation ().HasValue ());
}

TEST_F (AppStateCaptureTest, EachCaptureReplacesAndReleasesTheSnapshot)
{
    const GS::Int64 before = StandIn::LiveHandleCount ();
    {
        AppState state (25);
        state.extractViewpoint ();
        const GSHandle first = state.getViewpointImage ();
        ASSERT_NE (first, nullptr);
        EXPECT_GT (BMGetHandleSize (first), 8);
        EXPECT_EQ (StandIn::LiveHandleCount (), before + 1);

        state.extractViewpoint ();
        ASSERT_NE (state.getViewpointImage (), nullptr);
        EXPECT_EQ (StandIn::LiveHandleCount (), before + 1) << "the earlier snapshot was not released";

        // A view the host saves no picture of: no snapshot, the body is captured all the same.
        StandIn::FailCall ("ACAPI_ProjectOperation_Save", APIERR_GENERAL, StandIn::EveryCall);
        EXPECT_TRUE (state.extractViewpoint ());
        StandIn::ClearFailures ();
        EXPECT_EQ (state.getViewpointImage (), nullptr);
        EXPECT_TRUE (state.getExtractedViewpoint ().HasValue ());
        EXPECT_EQ (StandIn::LiveHandleCount (), before);
    }
    EXPECT_EQ (StandIn::LiveHandleCount (), before);
}

}  // namespace
