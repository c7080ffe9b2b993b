// Small geometry shared by the viewpoint capture and restore.
#ifndef VELMORA_LOGIC_VIEWPOINTGEOMETRY_HPP
#define VELMORA_LOGIC_VIEWPOINTGEOMETRY_HPP

#include <cmath>

#include "Geometry.hpp"
#include "models/ViewGeometryModels.hpp"

namespace velmora::logic::geometry {

// The scale numerator of the host's 3D window and plan zoom.
constexpr double ScaleNumerator = 1023.622047244082;

// Two directions count as parallel when the sine of the angle between them is at most this. The
// host's 3D camera takes the y axis for the vertical when it looks this near straight up or down.
constexpr double ParallelSine = 1e-9;

// The up vector the host gives a camera that looks along d (host coordinates) without roll:
// (d x Z) x d, not normalised; looking straight up or down, as the host decides it, (d x Y) x d.
inline Geometry::Coord3D ReferenceUp (const Geometry::Coord3D& d)
{
    const Geometry::Coord3D z (0.0, 0.0, 1.0);
    if (Geometry::LenVector3D (Geometry::MulvVectors3D (d.NormalizeVector (), z)) > ParallelSine)
        return Geometry::MulvVectors3D (Geometry::MulvVectors3D (d, z), d);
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
