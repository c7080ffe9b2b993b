// The host side of the window and view functions (Functions/Views.def).
#include <algorithm>
#include <array>
#include <cstdint>
#include <cmath>
#include <cstring>
#include <string>

#include "Guid.hpp"
#include "HostFunctions.hpp"
#include "HostState.hpp"
#include "LayoutElements.hpp"
#include "ModelState.hpp"

using Host::Model;

namespace {

// What fits the current window: a layout's sheet (metres from its corner), else the extent of the
// model's elements; false when there is nothing to fit.
bool WindowExtent (API_Box* box)
{
    // A layout's size is divided by 1000: a width of 420 gives an xMax of 0.42.
    const auto& model = Model ();
    if (model.currentWindow == APIWind_LayoutID) {
        const Host::LayoutRecord* layout = model.FindLayout (model.currentDatabase);
        if (layout == nullptr)
            return false;
        *box = {0.0, 0.0, layout->width / 1000.0, layout->height / 1000.0};
        return true;
    }
    // first makes the first live element set the box outright. When no element is live, the box is
    // left as it was and false comes back.
    bool first = true;
    for (const Host::ModelElement& element : model.elements.Slots ()) {
        if (!element.live)
            continue;
        box->xMin = first ? element.boxMin.x : std::min (box->xMin, element.boxMin.x);
        box->yMin = first ? element.boxMin.y : std::min (box->yMin, element.boxMin.y);
        box->xMax = first ? element.boxMax.x : std::max (box->xMax, element.boxMax.x);
        box->yMax = first ? element.boxMax.y : std::max (box->yMax, element.boxMax.y);
        first = false;
    }
    return !first;
}

std::string ZoomDetails (const API_Box* box, const API_Rect* rect, const API_Tranmat* tranmat)
{
    const auto& model = Model ();
    // The text names the first of box, rect and fit that applies and adds "turned" for a matrix.
    // It then adds the layout's GUID or the window type's number, and becomes the details passed
    // to EnterCall.
    std::string details = box != nullptr ? "box" : rect != nullptr ? "rect" : "fit";
    if (tranmat != nullptr)
        details += " turned";
    if (model.currentWindow == APIWind_LayoutID) {
        std::array<std::uint8_t, 16> bytes {};
        // The 16 bytes of the API_Guid are copied as they lie into a GS::Guid so it can be
        // printed.
        std::memcpy (bytes.data (), &model.currentDatabase, bytes.size ());
        GS::Guid layout;
        layout.SetBytes (bytes);
        return details + " layout " + layout.ToUniString ().ToUtf8 ();
    }
    return details + " window " + std::to_string (static_cast<int> (model.currentWindow));
}

class CurrentWindowSight : public Modeler::Sight {
public:
    // Builds the camera anew from the model on each call, so it follows later window and
    // projection changes.
    Modeler::Camera GetCamera () const override { return Host::CurrentCamera (Model ()); }
};

}  // namespace

namespace Host {

GSErrCode ACAPI_Database_GetCurrentDatabase (API_WindowInfo* window)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Database_GetCurrentDatabase"); err != NoError)
        return err;
    return GetCurrentDatabase (window);
}

GSErrCode ACAPI_Window_ChangeWindow (API_WindowInfo* window)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Window_ChangeWindow"); err != NoError)
        return err;
    return ChangeDatabase (window);
}

GSErrCode ACAPI_Database_RebuildCurrentDatabase ()
{
    if (const GSErrCode err = EnterCall ("ACAPI_Database_RebuildCurrentDatabase"); err != NoError)
        return err;
    // Rebuilding, like the two redraws below, only passes the entry check; the model is not
    // touched.
    return NoError;
}

GSErrCode ACAPI_Database_RedrawCurrentDatabase ()
{
    if (const GSErrCode err = EnterCall ("ACAPI_Database_RedrawCurrentDatabase"); err != NoError)
        return err;
    return NoError;
}

GSErrCode ACAPI_View_Redraw ()
{
    if (const GSErrCode err = EnterCall ("ACAPI_View_Redraw"); err != NoError)
        return err;
    return NoError;
}

GSErrCode ACAPI_View_Get3DProjectionSets (API_3DProjectionInfo* projection)
{
    if (const GSErrCode err = EnterCall ("ACAPI_View_Get3DProjectionSets"); err != NoError)
        return err;
    if (projection == nullptr)
        return APIERR_BADPARS;
    *projection = Model ().projection;
    return NoError;
}

GSErrCode ACAPI_View_Change3DProjectionSets (API_3DProjectionInfo* projection, bool*)
{
    if (const GSErrCode err = EnterCall ("ACAPI_View_Change3DProjectionSets"); err != NoError)
        return err;
    if (projection == nullptr)
        return APIERR_BADPARS;
    // Replaces the stored projection whole; the flag argument is ignored.
    Model ().projection = *projection;
    return NoError;
}

GSErrCode ACAPI_View_Get3DWindowSets (API_3DWindowInfo* settings)
{
    if (const GSErrCode err = EnterCall ("ACAPI_View_Get3DWindowSets"); err != NoError)
        return err;
    if (settings == nullptr)
        return APIERR_BADPARS;
    *settings = Model ().window3D;
    return NoError;
}

GSErrCode ACAPI_View_Change3DWindowSets (API_3DWindowInfo* settings)
{
    if (const GSErrCode err = EnterCall ("ACAPI_View_Change3DWindowSets"); err != NoError)
        return err;
    if (settings == nullptr)
        return APIERR_BADPARS;
    Model ().window3D = *settings;
    return NoError;
}

GSErrCode ACAPI_View_Get3DCuttingPlanes (API_3DCutPlanesInfo* planes)
{
    if (const GSErrCode err = EnterCall ("ACAPI_View_Get3DCuttingPlanes"); err != NoError)
        return err;
    if (planes == nullptr)
        return APIERR_BADPARS;
    const auto& model = Model ();
    planes->isCutPlanes = model.cutPlanesOn;
    planes->nShapes = static_cast<short> (model.cutShapes.size ());
    planes->shapes = nullptr;
    if (!model.cutShapes.empty ()) {
        const GSSize size = static_cast<GSSize> (model.cutShapes.size () * sizeof (API_3DCutShapeType));
        // The shapes go out in a new handle of nShapes records copied from the model. With no
        // shapes, shapes stays null and nShapes is 0.
        planes->shapes = reinterpret_cast<API_3DCutShapeType**> (BMAllocateHandle (size, 2, 0));
        if (planes->shapes == nullptr)
            return ErrMemoryFull;
        std::memcpy (*planes->shapes, model.cutShapes.data (), static_cast<std::size_t> (size));
    }
    return NoError;
}

GSErrCode ACAPI_View_Change3DCuttingPlanes (API_3DCutPlanesInfo* planes)
{
    if (const GSErrCode err = EnterCall ("ACAPI_View_Change3DCuttingPlanes"); err != NoError)
        return err;
    if (planes == nullptr || planes->nShapes < 0)
        return APIERR_BADPARS;
    const auto count = static_cast<std::size_t> (planes->nShapes);
    if (count > 0) {
        const GSHandle handle = reinterpret_cast<GSHandle> (planes->shapes);
        // The handle must hold at least nShapes records before any is read: 3 shapes need 3 *
        // sizeof (API_3DCutShapeType) bytes.
        if (handle == nullptr || BMGetHandleSize (handle) < static_cast<GSSize> (count * sizeof (API_3DCutShapeType)))
            return APIERR_BADPARS;
    }
    auto& model = Model ();
    model.cutPlanesOn = planes->isCutPlanes;
    // With no shapes the range is null to null, which empties the list.
    model.cutShapes.assign (count > 0 ? *planes->shapes : nullptr, count > 0 ? *planes->shapes + count : nullptr);
    return NoError;
}

GSErrCode ACAPI_View_ShowSelectionIn3D ()
{
    if (const GSErrCode err = EnterCall ("ACAPI_View_ShowSelectionIn3D"); err != NoError)
        return err;
    auto& model = Model ().elements;
    if (model.Selection ().empty ())
        return APIERR_NOSEL;
    auto& slots = model.Slots ();
    // Every slot, live or not, is marked: selected ones as shown in 3D, all others as not.
    for (std::size_t slot = 0; slot < slots.size (); ++slot)
        slots[slot].shownIn3D = model.IsSelected (static_cast<Host::Slot> (slot));
    return NoError;
}

GSErrCode ACAPI_View_GetZoom (API_Box* box, API_Tranmat* tranmat)
{
    if (const GSErrCode err = EnterCall ("ACAPI_View_GetZoom"); err != NoError)
        return err;
    const auto& model = Model ();
    // The 3D window has no plan zoom and reports APIERR_BADWINDOW.
    if (model.currentWindow == APIWind_3DModelID)
        return APIERR_BADWINDOW;
    if (box != nullptr)
        *box = model.zoom;
    if (tranmat != nullptr) {
        *tranmat = API_Tranmat {};
        const double c = std::cos (model.zoomAngle);
        const double s = std::sin (model.zoomAngle);
        // A turn about z by zoomAngle fills the first three rows of the 3x4 matrix. At a quarter
        // turn c is 0 and s is 1, so tmx[0] is 0 and tmx[4] is 1, which ACAPI_View_Zoom reads back
        // as atan2 (1, 0), a quarter turn.
        const double rows[12] = {c, -s, 0, 0, s, c, 0, 0, 0, 0, 1, 0};
        std::copy (rows, rows + 12, tranmat->tmx);
    }
    return NoError;
}

GSErrCode ACAPI_Sight_GetCurrentWindowSight (Modeler::Sight** sight)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Sight_GetCurrentWindowSight"); err != NoError)
        return err;
    if (sight == nullptr)
        return APIERR_BADPARS;
    // One object serves all callers, so the pointer handed out stays valid; its camera is read
    // live from the model.
    static CurrentWindowSight current;
    *sight = &current;
    return NoError;
}

GSErrCode ACAPI_View_ZoomToSelected ()
{
    // The selection is read before EnterCall so its count can go into the call's details.
    auto& model = Model ();
    const auto& selected = model.elements.Selection ();
    if (const GSErrCode err = EnterCall ("ACAPI_View_ZoomToSelected", std::to_string (selected.size ()) + " selected");
        err != NoError)
        return err;
    if (selected.empty ())
        return APIERR_NOSEL;
    // The plan shows the selected elements' extent; the 3D window keeps its camera.
    if (model.currentWindow != APIWind_3DModelID) {
        API_Box box {};
        bool first = true;
        // The selection is not empty here, so the first selected element always sets the box
        // before the min and max widen it.
        for (const Host::Slot slot : selected) {
            const Host::ModelElement& element = model.elements.At (slot);
            box.xMin = first ? element.boxMin.x : std::min (box.xMin, element.boxMin.x);
            box.yMin = first ? element.boxMin.y : std::min (box.yMin, element.boxMin.y);
            box.xMax = first ? element.boxMax.x : std::max (box.xMax, element.boxMax.x);
            box.yMax = first ? element.boxMax.y : std::max (box.yMax, element.boxMax.y);
            first = false;
        }
        model.zoom = box;
    }
    return NoError;
}

GSErrCode ACAPI_View_Zoom (API_Box* zoomBox, API_Rect* zoomRect, API_Tranmat* tranmat)
{
    if (const GSErrCode err = EnterCall ("ACAPI_View_Zoom", ZoomDetails (zoomBox, zoomRect, tranmat)); err != NoError)
        return err;
    auto& model = Model ();
    // A box or rect must have positive width and height. Both are checked even in the 3D window,
    // where nothing else happens.
    if (zoomBox != nullptr && !(zoomBox->xMin < zoomBox->xMax && zoomBox->yMin < zoomBox->yMax))
        return APIERR_BADPARS;
    if (zoomRect != nullptr && !(zoomRect->left < zoomRect->right && zoomRect->top < zoomRect->bottom))
        return APIERR_BADPARS;
    if (model.currentWindow == APIWind_3DModelID)
        return NoError;
    // The box wins over the rect, and with neither the view fits the window. When WindowExtent
    // finds nothing, box keeps the current zoom.
    API_Box box = model.zoom;
    if (zoomBox != nullptr) {
        box = *zoomBox;
    } else if (zoomRect != nullptr) {
        // Pixels of the drawing area, y downwards, onto the area shown now.
        const double sx = (model.zoom.xMax - model.zoom.xMin) / model.drawWidth;
        // With the default zoom {-10, -10, 30, 20} on 640 by 480 pixels, sx and sy are both
        // 0.0625. So left 0, top 0, right 320, bottom 240 maps to the box -10, 5, 10, 20: the
        // top-left quarter.
        const double sy = (model.zoom.yMax - model.zoom.yMin) / model.drawHeight;
        box = {model.zoom.xMin + zoomRect->left * sx, model.zoom.yMax - zoomRect->bottom * sy,
               model.zoom.xMin + zoomRect->right * sx, model.zoom.yMax - zoomRect->top * sy};
    } else {
        WindowExtent (&box);
    }
    model.zoom = box;
    if (tranmat != nullptr)
        model.zoomAngle = std::atan2 (tranmat->tmx[4], tranmat->tmx[0]);
    return NoError;
}

}  // namespace Host
