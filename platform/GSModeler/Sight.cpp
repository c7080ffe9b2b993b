/*
 * Copies the four zoom values into the camera and back out, so neither side keeps a pointer into
 * the other's array.
 */
#include "Sight.hpp"

namespace Modeler {

Camera::Camera (const Rect& drawRect_, const double zoom[4], const Geometry::Coord3D& viewVector_)
    : drawRect (drawRect_), viewVector (viewVector_)
{
    for (int i = 0; i < 4; ++i)
        zoomDat[i] = zoom[i];
}

void Camera::GetZoomDat (double zoom[4]) const
{
    for (int i = 0; i < 4; ++i)
        zoom[i] = zoomDat[i];
}

}  // namespace Modeler
