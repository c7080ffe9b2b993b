/*
 * Tests RotationProvider, whose getInstance hands out one shared object until
 * ResetOnDocumentChange drops it. The provider reads the geolocation set through
 * Model::SetGeoLocation at every query. Its rotation is π/2 minus the north angle. A host point
 * has the survey-point offset removed and is then turned by that rotation. Directions are only
 * turned, and their z is kept. When reading the geolocation fails, the provider falls back to
 * rotation π/2 and a zero offset.
 */
#include "ModelViewsFixture.hpp"

namespace modelviews_test {
namespace {

using velmora::services::RotationProvider;

class RotationProviderTest : public ModelViewsTest {};

TEST_F (RotationProviderTest, ConvertsPointsAndDirectionsBothWays)
{
    struct Case {
        double north;
        Geometry::Coord3D offset;
    };
    const Case cases[] = {{M_PI / 2, {0, 0, 0}},   {M_PI / 2, {10, 20, 5}}, {0.0, {3, -4, 1.5}},
                          {M_PI, {-100, 250, -2}}, {1.234, {0.5, 0.25, 0}}, {-0.7, {1e4, -2e4, 30}}};
    const Geometry::Coord3D points[] = {{0, 0, 0}, {1, 0, 2}, {-7.5, 3.25, 11}};
    for (const Case& c : cases) {
        Model::SetGeoLocation (c.north, c.offset);
        auto provider = RotationProvider::getInstance ();
        // North π/2 gives rotation 0; north 0 gives π/2.
        const double r = M_PI / 2 - c.north;
        EXPECT_NEAR (r, provider->GetRotation (), 1e-15);
        for (const Geometry::Coord3D& p : points) {
            // The expected survey point has the offset removed first and is then turned, so the
            // offset is a host-frame position.
            const Geometry::Coord3D expected = Turn (p - c.offset, r);
            const Geometry::Coord3D survey = provider->HostToSurveyPoint (p);
            EXPECT_NEAR (expected.x, survey.x, 1e-9);
            EXPECT_NEAR (expected.y, survey.y, 1e-9);
            EXPECT_NEAR (expected.z, survey.z, 1e-9);
            // Turning back must return the host point within 1e-9.
            const Geometry::Coord3D back = provider->SurveyToHostPoint (survey);
            EXPECT_NEAR (p.x, back.x, 1e-9);
            EXPECT_NEAR (p.y, back.y, 1e-9);
            EXPECT_NEAR (p.z, back.z, 1e-9);
            // Directions are turned only: no offset, z kept.
            const Geometry::Coord3D direction = provider->HostToSurveyDirection (p);
            const Geometry::Coord3D turned = Turn (p, r);
            EXPECT_NEAR (turned.x, direction.x, 1e-9);
            EXPECT_NEAR (turned.y, direction.y, 1e-9);
            // Compared exactly, because a direction's z passes through untouched.
            EXPECT_EQ (p.z, direction.z);
            const Geometry::Coord3D directionBack = provider->SurveyToHostDirection (direction);
            EXPECT_NEAR (p.x, directionBack.x, 1e-9);
            EXPECT_NEAR (p.y, directionBack.y, 1e-9);
        }
        // Drops the shared provider, so the next case's getInstance builds a fresh one.
        RotationProvider::ResetOnDocumentChange ();
    }
}

TEST_F (RotationProviderTest, NorthAtZeroTurnsAQuarter)
{
    const Geometry::Coord3D o {10, 20, 5};
    Model::SetGeoLocation (0.0, o);
    auto provider = RotationProvider::getInstance ();
    // With rotation π/2, the point (1, 0, 2) relative to the offset turns to (0, 1, 2).
    const Geometry::Coord3D survey = provider->HostToSurveyPoint (o + Geometry::Coord3D (1, 0, 2));
    EXPECT_NEAR (0.0, survey.x, 1e-12);
    EXPECT_NEAR (1.0, survey.y, 1e-12);
    EXPECT_NEAR (2.0, survey.z, 1e-12);
    const API_Coord3D offset = provider->GetSPOffset ();
    EXPECT_EQ (10.0, offset.x);
    EXPECT_EQ (20.0, offset.y);
    EXPECT_EQ (5.0, offset.z);
}

TEST_F (RotationProviderTest, ReadsTheFrameAtEveryQueryAndAfreshAfterADocumentChange)
{
    Model::SetGeoLocation (M_PI / 2, {1, 2, 3});
    auto first = RotationProvider::getInstance ();
    // Without a reset, getInstance keeps returning the same object.
    EXPECT_EQ (first, RotationProvider::getInstance ());
    EXPECT_EQ (0.0, first->GetRotation ());

    Model::SetGeoLocation (M_PI / 4, {4, 5, 6});
    // The same object reports the new north angle: north π/4 gives π/2 − π/4.
    EXPECT_NEAR (M_PI / 4, first->GetRotation (), 1e-15);  // no caching between queries
    EXPECT_EQ (4.0, first->GetSPOffset ().x);

    RotationProvider::ResetOnDocumentChange ();
    auto second = RotationProvider::getInstance ();
    // After the reset, a new object exists, with no tracked survey point and library part index 0.
    EXPECT_NE (first, second);
    EXPECT_EQ (6.0, second->GetSPOffset ().z);
    EXPECT_FALSE (second->get_trackedSurveyPoint ().HasValue ());
    EXPECT_EQ (0, second->get_SurveyPointLibraryPart ().index);
}

// Every geolocation read fails, so the provider acts as if north were 0 with no offset.
TEST_F (RotationProviderTest, ARefusedGeolocationGivesTheClearedFrame)
{
    Model::SetGeoLocation (0.3, {7, 8, 9});
    StandIn::FailCall ("ACAPI_GeoLocation_GetGeoLocation", APIERR_GENERAL, StandIn::EveryCall);
    auto provider = RotationProvider::getInstance ();
    EXPECT_NEAR (M_PI / 2, provider->GetRotation (), 1e-15);
    EXPECT_EQ (0.0, provider->GetSPOffset ().x);
    EXPECT_EQ (0.0, provider->GetSPOffset ().y);
}

}  // namespace
}  // namespace modelviews_test
