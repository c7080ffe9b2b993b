#include "Geometry.hpp"

#include <cmath>

namespace Geometry {

template <>
double Vector3<double>::GetLength () const
{
    return std::sqrt (x * x + y * y + z * z);
}

template <>
Vector3<double> Vector3<double>::NormalizeVector () const
{
    const double length = GetLength ();
    if (length == 0.0 || !std::isfinite (length))
        return *this;
    return {x / length, y / length, z / length};
}

Coord RotCoord (const Coord& centre, const Coord& point, double sinA, double cosA)
{
    const double dx = point.x - centre.x;
    const double dy = point.y - centre.y;
    return {centre.x + dx * cosA - dy * sinA, centre.y + dx * sinA + dy * cosA};
}

Coord3D RotCoord3D (const Coord3D& centre, const Coord3D& point, double sinA, double cosA)
{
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
    const double length = std::sqrt (plane.a * plane.a + plane.b * plane.b + plane.c * plane.c);
    if (length == 0.0)
        return 0.0;
    return (plane.a * point.x + plane.b * point.y + plane.c * point.z + plane.d) / length;
}

Plane::Plane (const Coord3D& origin_, const Coord3D& normal) : origin (origin_), n (normal.NormalizeVector ())
{
    const Coord3D horizontal = MulvVectors3D (n, Coord3D (0.0, 0.0, 1.0));
    e1 = LenVector3D (horizontal) > 1e-12 ? horizontal.NormalizeVector () : Coord3D (1.0, 0.0, 0.0);
    e2 = MulvVectors3D (n, e1);
}

Coord3D Plane::PlaneToWorld (const Coord3D& p) const
{
    return origin + e1 * p.x + e2 * p.y + n * p.z;
}

Coord3D Plane::WorldToPlane (const Coord3D& p) const
{
    const Coord3D rel = p - origin;
    return {MulsVectors3D (rel, e1), MulsVectors3D (rel, e2), MulsVectors3D (rel, n)};
}

void TMDir2Angles (const Coord3D& direction, double* alpha, double* beta)
{
    const double length = LenVector3D (direction);
    const double a = length == 0.0 ? 0.0 : std::acos (std::fmax (-1.0, std::fmin (1.0, direction.z / length)));
    const double b = (direction.x == 0.0 && direction.y == 0.0) ? 0.0 : std::atan2 (direction.y, direction.x);
    if (alpha != nullptr)
        *alpha = a;
    if (beta != nullptr)
        *beta = b;
}

}  // namespace Geometry
