/*
 * Implements the header's vector, rotation, plane and angle helpers on doubles. Plane builds its
 * frame once from the normal, and the rotation and distance helpers treat zero-length inputs as
 * special cases instead of dividing by them.
 */
#include "Geometry.hpp"

#include <algorithm>
#include <cmath>

namespace Geometry {

template <>
double Vector3<double>::GetLength () const
{
    // Euclidean norm; for example (3, 4, 12) gives sqrt (9 + 16 + 144) = 13.
    return std::sqrt (x * x + y * y + z * z);
}

template <>
Vector3<double> Vector3<double>::NormalizeVector () const
{
    const double length = GetLength ();
    // A zero length, or one that overflowed to infinity or became NaN, returns the vector
    // unchanged instead of dividing by it.
    if (length == 0.0 || !std::isfinite (length))
        return *this;
    return {x / length, y / length, z / length};
}

Coord RotCoord (const Coord& centre, const Coord& point, double sinA, double cosA)
{
    const double dx = point.x - centre.x;
    const double dy = point.y - centre.y;
    // The standard rotation matrix applied to the offset from centre; for example point (1, 0)
    // about the origin with sinA 1 and cosA 0 goes to (0, 1).
    return {centre.x + dx * cosA - dy * sinA, centre.y + dx * sinA + dy * cosA};
}

Coord3D RotCoord3D (const Coord3D& centre, const Coord3D& point, double sinA, double cosA)
{
    // Only x and y are turned, and centre.z is never read.
    const Coord turned = RotCoord ({centre.x, centre.y}, {point.x, point.y}, sinA, cosA);
    return {turned.x, turned.y, point.z};
}

Coord3D MulvVectors3D (const Coord3D& a, const Coord3D& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

double MulsVectors3D (const Coord3D& a, const Coord3D& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

double LenVector3D (const Coord3D& v)
{
    return v.GetLength ();
}

double DistPlaneCoord3D (const PlaneEq& plane, const Coord3D& point)
{
    // Dividing by the length of (a, b, c) accepts an unnormalised equation: for plane (0, 0, 2,
    // -4), which is z = 2, a point at z = 5 gives (10 - 4) / 2 = 3.
    const double length = std::sqrt (plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
    if (length == 0.0)
        return 0.0;
    return (plane.a * point.x + plane.b * point.y + plane.c * point.z + plane.d) / length;
}

Plane::Plane (const Coord3D& origin_, const Coord3D& normal) : origin (origin_), n (normal.NormalizeVector ())
{
    const Coord3D horizontal = MulvVectors3D (n, Coord3D (0.0, 0.0, 1.0));
    // n x (0, 0, 1) vanishes when n is vertical, so below the 1e-12 tolerance the x axis is taken;
    // for n = (0, 0, 1) this gives e1 = (1, 0, 0) and then e2 = (0, 1, 0).
    e1 = LenVector3D (horizontal) > 1e-12 ? horizontal.NormalizeVector () : Coord3D (1.0, 0.0, 0.0);
    // n and e1 are orthonormal, so their cross product is already a unit vector and needs no
    // normalising.
    e2 = MulvVectors3D (n, e1);
}

Coord3D Plane::PlaneToWorld (const Coord3D& p) const
{
    return origin + e1 * p.x + e2 * p.y + n * p.z;
}

Coord3D Plane::WorldToPlane (const Coord3D& p) const
{
    const Coord3D rel = p - origin;
    // Dot products with the orthonormal axes invert PlaneToWorld exactly, up to rounding.
    return {MulsVectors3D (rel, e1), MulsVectors3D (rel, e2), MulsVectors3D (rel, n)};
}

void TMDir2Angles (const Coord3D& direction, double* alpha, double* beta)
{
    const double length = LenVector3D (direction);
    // Clamping the ratio protects acos from values just outside [-1, 1] that rounding can produce.
    const double a = length == 0.0 ? 0.0 : std::acos (std::fmax (-1.0, std::fmin (1.0, direction.z / length)));
    // A purely vertical direction gets beta 0, because atan2 has no meaningful answer there.
    const double b = (direction.x == 0.0 && direction.y == 0.0) ? 0.0 : std::atan2 (direction.y, direction.x);
    if (alpha != nullptr)
        *alpha = a;
    if (beta != nullptr)
        *beta = b;
}

double DistCoordSector (const Coord& c, const Sector& sector, int distType)
{
    const double dx = sector.c2.x - sector.c1.x;
    const double dy = sector.c2.y - sector.c1.y;
    const double lengthSquared = dx * dx + dy * dy;
    double t = 0.0;
    if (lengthSquared > 0.0) {
        // t is the projection parameter along c1 to c2: for c1 (0, 0), c2 (2, 0) and c (3, 1), t =
        // 1.5. Clamping it to 1 gives hypot (1, 1), about 1.414; without clamping the distance is
        // 1.
        t = ((c.x - sector.c1.x) * dx + (c.y - sector.c1.y) * dy) / lengthSquared;
        if (distType == 1)
            t = std::clamp (t, 0.0, 1.0);
    }
    return std::hypot (c.x - (sector.c1.x + t * dx), c.y - (sector.c1.y + t * dy));
}

double GetVectorsRelAngle (const Coord& from, const Coord& to)
{
    if ((from.x == 0.0 && from.y == 0.0) || (to.x == 0.0 && to.y == 0.0))
        return 0.0;
    double angle = std::atan2 (to.y, to.x) - std::atan2 (from.y, from.x);
    const double fullTurn = 2.0 * 3.14159265358979323846;
    if (angle < 0.0)
        angle += fullTurn;
    // Adding a full turn to a tiny negative difference can round to exactly 2 pi, which is mapped
    // to 0 to keep the range half-open.
    return angle >= fullTurn ? 0.0 : angle;
}

void TMRotatePoint (Coord3D* point, const Coord3D& axisPoint, const Coord3D& axisDirection, double angle)
{
    const Coord3D k = axisDirection.NormalizeVector ();
    // Normalising keeps a zero axis at zero, so this test catches it; a null point is also left
    // alone.
    if (point == nullptr || (k.x == 0.0 && k.y == 0.0 && k.z == 0.0))
        return;
    // Rodrigues: v cos + (k x v) sin + k (k . v)(1 - cos), about the axis through axisPoint.
    const Coord3D v = *point - axisPoint;
    const double cosA = std::cos (angle);
    const double sinA = std::sin (angle);
    *point = axisPoint + v * cosA + MulvVectors3D (k, v) * sinA + k * (MulsVectors3D (k, v) * (1.0 - cosA));
}

}  // namespace Geometry
