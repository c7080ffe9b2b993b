/*
 * Sets the views model's starting state and derives from it the camera the modeler uses.
 */
#include "ViewsModel.hpp"

namespace Host {

namespace {

// A perspective from the south-west, looking at the middle of a small building.
API_3DProjectionInfo DefaultProjection ()
{
    API_3DProjectionInfo p;
    p.isPersp = true;
    p.persp.cameraX = -20.0;
    p.persp.cameraY = -25.0;
    p.persp.cameraZ = 15.0;
    p.persp.targetX = 10.0;
    p.persp.targetY = 8.0;
    p.persp.targetZ = 3.0;
    p.persp.viewCone = 60.0;
    p.persp.rollAngle = 0.0;
    // An axonometry matrix to fall back on: looking down the y axis.
    const double rows[12] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0};
    // The matrix is 3x4, row by row. Its third row is (0, -1, 0), which CurrentCamera negates into
    // a view along +y.
    for (int i = 0; i < 12; ++i)
        p.axono.tranmat.tmx[i] = rows[i];
    return p;
}

}  // namespace

ViewsModel::ViewsModel () : projection (DefaultProjection ())
{
    window3D.useZoom = true;
    window3D.scaleX = 20.0;
    window3D.scaleY = 20.0;
    // The offsets put the 3D origin at the middle of the 640 by 480 area: 320 across and -240
    // down.
    window3D.offsetX = drawWidth / 2.0;
    window3D.offsetY = -drawHeight / 2.0;
    zoom = API_Box {-10.0, -10.0, 30.0, 20.0};
}

Modeler::Camera CurrentCamera (const ViewsModel& model)
{
    const Modeler::Rect rect {0.0, 0.0, static_cast<double> (model.drawWidth), static_cast<double> (model.drawHeight)};
    if (model.currentWindow != APIWind_3DModelID) {
        // Other windows get a unit scale, no offset and a view straight down the z axis.
        const double zoom[4] = {1.0, 1.0, 0.0, 0.0};
        return Modeler::Camera (rect, zoom, Geometry::Coord3D (0.0, 0.0, -1.0));
    }
    const double zoom[4] = {model.window3D.scaleX, model.window3D.scaleY, model.window3D.offsetX,
                            model.window3D.offsetY};
    Geometry::Coord3D view;
    if (model.projection.isPersp) {
        const auto& p = model.projection.persp;
        // The default camera at (-20, -25, 15) aiming at (10, 8, 3) gives the direction (30, 33,
        // -12), normalised.
        view =
            Geometry::Coord3D (p.targetX - p.cameraX, p.targetY - p.cameraY, p.targetZ - p.cameraZ).NormalizeVector ();
    } else {
        const double* m = model.projection.axono.tranmat.tmx;
        view = Geometry::Coord3D (-m[8], -m[9], -m[10]).NormalizeVector ();
    }
    return Modeler::Camera (rect, zoom, view);
}

}  // namespace Host
