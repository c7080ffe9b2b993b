// Small geometry shared by the viewpoint capture and restore.
#ifndef VELMORA_LOGIC_VIEWPOINTGEOMETRY_HPP
#define VELMORA_LOGIC_VIEWPOINTGEOMETRY_HPP

#include <cmath>

#include "Geometry.hpp"
#include "models/ViewGeometryModels.hpp"

namespace velmora::logic::geometry {

// The scale numerator of the host's 3D window and plan zoom.
constexpr double ScaleNumerator = 1023.622047244082;

// The up vector of a camera looking along d without roll: (d x Z) x d, not normalised. Looking
// straight up or down that is zero, so the y axis takes the place of Z: (d x Y) x d.
inline Geometry::Coord3D ReferenceUp (const Geometry::Coord3D& d)
{
    const Geometry::Coord3D side = Geometry::MulvVectors3D (d, Geometry::Coord3D (0.0, 0.0, 1.0));
    if (Geometry::LenVector3D (side) > 1e-9 * Geometry::LenVector3D (d))
        return Geometry::MulvVectors3D (side, d);
    return Geometry::MulvVectors3D (Geometry::MulvVectors3D (d, Geometry::Coord3D (0.0, 1.0, 0.0)), d);
}

inline Geometry::Coord3D ToCoord (const corvanta::models::Xyz& xyz)
{
    return Geometry::Coord3D (xyz.X.Get (), xyz.Y.Get (), xyz.Z.Get ());
}

inline bool IsFinite (const Geometry::Coord3D& v)
{
    return std::isfinite (v.x) && std::isfinite (v.y) && std::isfinite (v.z);
}

}  // namespace velmora::logic::geometry

#endif
