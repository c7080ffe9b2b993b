// Test-facing access to the views area of the stand-in host's model: the current window, the 3D
// window's projection, settings and cutting planes, the plan zoom, the host's frame window, and
// the current window as the host draws it.
#ifndef STANDIN_MODEL_VIEWS_HPP
#define STANDIN_MODEL_VIEWS_HPP

#include <cstdint>
#include <vector>

#include "APIModelDefs.h"
#include "Geometry.hpp"
#include "Sight.hpp"

namespace StandIn::Model {

void SetCurrentWindow (API_WindowTypeID type);
API_WindowTypeID CurrentWindow ();

API_3DProjectionInfo Projection ();
void SetProjection (const API_3DProjectionInfo& projection);
API_3DWindowInfo WindowSettings ();
void SetWindowSettings (const API_3DWindowInfo& settings);
void SetDrawSize (int width, int height);

struct CuttingPlanes {
    bool on = false;
    std::vector<Geometry::PlaneEq> planes;
};
CuttingPlanes GetCuttingPlanes ();
void SetCuttingPlanes (const CuttingPlanes& planes);

// The plan window's zoomed area and its turn (radians).
void SetZoom (const API_Box& box, double angle);

// The host's frame window: its scale factor and work area, and how often it came to the front.
void SetFrameWindow (double scaleFactor, const Modeler::Rect& workArea);
int FrameWindowForegroundCount ();

struct Picture {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgb;  // row by row, 3 bytes a pixel

    bool operator== (const Picture& o) const { return width == o.width && height == o.height && rgb == o.rgb; }
};
// The current window as the host draws it.
Picture Render ();
// The camera the host draws the current window with: for a perspective the eye, else the world
// point at the picture's centre; the picture's axes as unit vectors in host coordinates (right,
// up, and forward into the scene).
struct DrawnView {
    bool perspective = false;
    Geometry::Coord3D eye;
    Geometry::Coord3D right;
    Geometry::Coord3D up;
    Geometry::Coord3D forward;
};
DrawnView CurrentView ();
// PNG bytes; false when they are not a PNG.
bool DecodePng (const std::vector<std::uint8_t>& png, Picture* picture);
std::vector<std::uint8_t> EncodePng (const Picture& picture);

}  // namespace StandIn::Model

#endif
