// The host's modeler view of a window: a sight and its camera (draw area, zoom, view direction).
#ifndef GSMODELER_SIGHT_HPP
#define GSMODELER_SIGHT_HPP

#include "Geometry.hpp"

namespace Modeler {

// A window's drawing area in pixels.
struct Rect {
    double left = 0.0;
    double top = 0.0;
    double right = 0.0;
    double bottom = 0.0;
};

// What the modeler draws with: the window's drawing area, its zoom (scale x, scale y, offset x,
// offset y of the projection onto the screen) and the direction the viewer looks in.
class Camera {
public:
    Camera () = default;
    Camera (const Rect& drawRect, const double zoom[4], const Geometry::Coord3D& viewVector);

    Rect GetDrawRect () const { return drawRect; }
    void GetZoomDat (double zoom[4]) const;
    Geometry::Coord3D GetViewVector () const { return viewVector; }

private:
    Rect drawRect;
    double zoomDat[4] = {1.0, 1.0, 0.0, 0.0};
    Geometry::Coord3D viewVector {0.0, 0.0, -1.0};
};

// A window's view of the model; the host owns it.
class Sight {
public:
    virtual ~Sight () = default;
    virtual Camera GetCamera () const = 0;
};

}  // namespace Modeler

#endif
