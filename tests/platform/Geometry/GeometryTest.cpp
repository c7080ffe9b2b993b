#include <cmath>

#include <gtest/gtest.h>

#include "Geometry.hpp"

namespace {

using Geometry::Coord3D;

void ExpectNear (const Coord3D& expected, const Coord3D& actual, double tolerance = 1e-12)
{
    EXPECT_NEAR (expected.x, actual.x, tolerance);
    EXPECT_NEAR (expected.y, actual.y, tolerance);
    EXPECT_NEAR (expected.z, actual.z, tolerance);
}

TEST (GeometryTest, RotCoordTurnsCounterClockwiseAboutTheCentreAndKeepsZ)
{
    const double a = M_PI / 2.0;
    const Geometry::Coord turned = Geometry::RotCoord ({1.0, 1.0}, {2.0, 1.0}, std::sin (a), std::cos (a));
    EXPECT_NEAR (1.0, turned.x, 1e-12);
    EXPECT_NEAR (2.0, turned.y, 1e-12);
    ExpectNear ({-2.0, 1.0, 7.0}, Geometry::RotCoord3D ({0, 0, 0}, {1.0, 2.0, 7.0}, std::sin (a), std::cos (a)));
}

TEST (GeometryTest, VectorProductsFollowTheRightHandRule)
{
    ExpectNear ({0, 0, 1}, Geometry::MulvVectors3D ({1, 0, 0}, {0, 1, 0}));
    EXPECT_DOUBLE_EQ (32.0, Geometry::MulsVectors3D ({1, 2, 3}, {4, 5, 6}));
    EXPECT_DOUBLE_EQ (13.0, Geometry::LenVector3D ({3, 4, 12}));
    ExpectNear ({0.6, 0.8, 0}, Coord3D (3, 4, 0).NormalizeVector ());
    EXPECT_EQ (Coord3D (0, 0, 0), Coord3D (0, 0, 0).NormalizeVector ());
}

TEST (GeometryTest, PlaneDistanceIsSignedAlongTheNormal)
{
    const Geometry::PlaneEq plane (0.0, 0.0, 2.0, -4.0);  // z = 2, normal up (not unit)
    EXPECT_DOUBLE_EQ (3.0, Geometry::DistPlaneCoord3D (plane, {5, 5, 5}));
    EXPECT_DOUBLE_EQ (-2.0, Geometry::DistPlaneCoord3D (plane, {0, 0, 0}));
    EXPECT_DOUBLE_EQ (0.0, Geometry::DistPlaneCoord3D (Geometry::PlaneEq (0, 0, 0, 3), {1, 2, 3}));
}

TEST (GeometryTest, PlaneToWorldAndWorldToPlaneAreInverses)
{
    const Coord3D normals[] = {{0, 0, 1}, {0, 0, -1}, {1, 2, 3}, {-0.3, 0.1, -0.9}, {1, 0, 0}};
    const Coord3D points[] = {{0, 0, 0}, {1.5, -2.25, 3}, {-100, 42, 0.001}};
    for (const Coord3D& normal : normals) {
        const Geometry::Plane plane ({1, -2, 0.5}, normal);
        // The frame is orthonormal and right-handed.
        EXPECT_NEAR (0.0, Geometry::MulsVectors3D (plane.GetXAxis (), plane.GetYAxis ()), 1e-12);
        ExpectNear (plane.GetNormal (), Geometry::MulvVectors3D (plane.GetXAxis (), plane.GetYAxis ()));
        for (const Coord3D& p : points) {
            ExpectNear (p, plane.WorldToPlane (plane.PlaneToWorld (p)), 1e-9);
            ExpectNear (p, plane.PlaneToWorld (plane.WorldToPlane (p)), 1e-9);
        }
        // The third plane coordinate is the height above the plane.
        EXPECT_NEAR (2.0, plane.WorldToPlane (plane.GetOrigin () + plane.GetNormal () * 2.0).z, 1e-12);
    }
}

TEST (GeometryTest, TMDir2AnglesGivesTheAngleFromVerticalAndTheAzimuth)
{
    struct Case {
        Coord3D direction;
        double alpha;
        double beta;
    };
    const Case cases[] = {{{1, 0, 0}, M_PI / 2, 0.0}, {{0, 1, 0}, M_PI / 2, M_PI / 2},        {{0, 0, 1}, 0.0, 0.0},
                          {{0, 0, -2}, M_PI, 0.0},    {{-1, -1, 0}, M_PI / 2, -3 * M_PI / 4}, {{0, 0, 0}, 0.0, 0.0}};
    for (const Case& c : cases) {
        double alpha = -1;
        double beta = -1;
        Geometry::TMDir2Angles (c.direction, &alpha, &beta);
        EXPECT_NEAR (c.alpha, alpha, 1e-12);
        EXPECT_NEAR (c.beta, beta, 1e-12);
    }
}

}  // namespace

TEST (GeometryTest, SectorDistancesRelativeAnglesAndTurnsAboutAnAxis)
{
    const Geometry::Sector sector ({0, 0}, {4, 0});
    EXPECT_DOUBLE_EQ (3.0, Geometry::DistCoordSector ({2, 3}, sector, 1));
    EXPECT_DOUBLE_EQ (5.0, Geometry::DistCoordSector ({7, 4}, sector, 1));  // past the end: to the end point
    EXPECT_DOUBLE_EQ (4.0, Geometry::DistCoordSector ({7, 4}, sector, 0));  // to the line
    EXPECT_DOUBLE_EQ (5.0, Geometry::DistCoordSector ({3, 4}, Geometry::Sector ({0, 0}, {0, 0}), 1));

    EXPECT_NEAR (M_PI / 2, Geometry::GetVectorsRelAngle ({1, 0}, {0, 2}), 1e-15);
    EXPECT_NEAR (3 * M_PI / 2, Geometry::GetVectorsRelAngle ({1, 0}, {0, -1}), 1e-15);
    EXPECT_NEAR (M_PI, Geometry::GetVectorsRelAngle ({0, 1}, {0, -1}), 1e-15);
    EXPECT_EQ (0.0, Geometry::GetVectorsRelAngle ({1, 0}, {0, 0}));

    Coord3D point {2, 0, 5};
    Geometry::TMRotatePoint (&point, {0, 0, 1}, {0, 0, 1}, M_PI / 2);  // the vertical axis: z stays
    ExpectNear ({0, 2, 5}, point);
    Geometry::TMRotatePoint (&point, {1, 0, 0}, {1, 0, 0}, M_PI / 2);  // about the x axis
    ExpectNear ({0, -5, 2}, point);
    Geometry::TMRotatePoint (&point, {0, 0, 0}, {0, 0, 0}, 1.0);
    ExpectNear ({0, -5, 2}, point);
}
