// The test-facing side of the model's views area.
#include "StandIn/Model/Views.hpp"

#include "Host/ModelRender.hpp"
#include "Host/ModelState.hpp"
#include "Host/PictureCodec.hpp"

namespace StandIn::Model {

using Host::Model;

void SetCurrentWindow (API_WindowTypeID type)
{
    Model ().currentWindow = type;
}

API_WindowTypeID CurrentWindow ()
{
    return Model ().currentWindow;
}

API_3DProjectionInfo Projection ()
{
    return Model ().projection;
}

void SetProjection (const API_3DProjectionInfo& projection)
{
    Model ().projection = projection;
}

API_3DWindowInfo WindowSettings ()
{
    return Model ().window3D;
}

void SetWindowSettings (const API_3DWindowInfo& settings)
{
    Model ().window3D = settings;
}

void SetDrawSize (int width, int height)
{
    // Width and height are stored as given, with no check on their range.
    Model ().drawWidth = width;
    Model ().drawHeight = height;
}

CuttingPlanes GetCuttingPlanes ()
{
    CuttingPlanes result;
    result.on = Model ().cutPlanesOn;
    // Each cut shape's four coefficients pa to pd become the a to d of one plane equation, in the
    // stored order.
    for (const auto& s : Model ().cutShapes)
        result.planes.emplace_back (s.pa, s.pb, s.pc, s.pd);
    return result;
}

void SetCuttingPlanes (const CuttingPlanes& planes)
{
    auto& model = Model ();
    model.cutPlanesOn = planes.on;
    // The list is cleared first, so the given planes replace the old ones rather than adding to
    // them; an empty list leaves none.
    model.cutShapes.clear ();
    for (const auto& p : planes.planes) {
        API_3DCutShapeType shape;
        shape.pa = p.a;
        shape.pb = p.b;
        shape.pc = p.c;
        shape.pd = p.d;
        model.cutShapes.push_back (shape);
    }
}

void SetZoom (const API_Box& box, double angle)
{
    // The box and its turn are set together, so the zoom always matches its angle.
    Model ().zoom = box;
    Model ().zoomAngle = angle;
}

void SetFrameWindow (double scaleFactor, const Modeler::Rect& workArea)
{
    Model ().frameScaleFactor = scaleFactor;
    Model ().workArea = workArea;
}

int FrameWindowForegroundCount ()
{
    return Model ().foregroundCount;
}

Picture Render ()
{
    // The picture is drawn from the model's current state, so it reflects every setter called
    // before it.
    return Host::RenderCurrentWindow (Model ());
}

DrawnView CurrentView ()
{
    return Host::CurrentView (Model ());
}

bool DecodePng (const std::vector<std::uint8_t>& png, Picture* picture)
{
    // A null picture gives false before any decoding is tried.
    return picture != nullptr && Host::DecodePng (png.data (), png.size (), picture);
}

std::vector<std::uint8_t> EncodePng (const Picture& picture)
{
    std::vector<std::uint8_t> png;
    // Whatever bytes the encoder writes into png are returned as they are.
    Host::EncodePng (picture, &png);
    return png;
}

}  // namespace StandIn::Model
