// Viewpoints between the host's views and the service: the capture of the current view as a
// viewpoint body, and the restore of a viewpoint into the 3D window (camera, selection, cutting
// planes). Every position and direction on the service's side is in survey coordinates.
#ifndef VELMORA_LOGIC_VIEWPOINTLOADER_HPP
#define VELMORA_LOGIC_VIEWPOINTLOADER_HPP

#include "ACAPinc.h"
#include "Array.hpp"
#include "Optional.hpp"
#include "UniString.hpp"
#include "models/ViewGeometryModels.hpp"
#include "models/ViewpointModels.hpp"
#include "models/ViewpointRequestBody.hpp"

namespace velmora::logic {

class ViewpointLoader {
public:
    // Written as the originating system of every captured component.
    static const GS::UniString SYSTEM_IDENTIFIER;

    // Capture. Never fails as a whole: host queries that fail leave their parts out.
    static GS::Optional<corvanta::models::requests::put::Viewpoint> ExtractViewpoint ();
    // The elements not shown in 3D, over the element-type table's types in ascending order.
    static GS::Array<corvanta::models::BcfComponent> GetVisibility ();
    static GS::Array<corvanta::models::BcfComponent> GetSelection ();
    static GS::Array<corvanta::models::ClippingPlane> GetClippingPlanes ();
    // The project file's name with its extension; "" for a project never saved, "Error" when the
    // host cannot say.
    static GS::UniString ExtractModelName ();
    static void SetCamera (corvanta::models::requests::put::Viewpoint* viewpoint);
    static corvanta::models::PerspectiveCamera GeneratePerspectiveCamera (API_3DProjectionInfo projection);
    static corvanta::models::OrthogonalCamera GenerateOrthogonalCamera (API_3DProjectionInfo projection);
    static corvanta::models::OrthogonalCamera GenerateFloorplanCamera ();

    // Restore. Applies the cameras ("ThreeD" views only), the selection and the clipping planes
    // (or leaves the planes alone for a section box). False, with nothing changed, when a camera
    // to apply cannot be drawn: a position, direction or up vector missing, a direction that is
    // none, an up vector parallel to it, or a field of view of 0 or 180 whole degrees.
    static bool LoadViewpoint (const corvanta::models::Viewpoint& viewpoint);
    // Each does nothing for a camera that LoadViewpoint refuses.
    static void LoadPerspectiveCamera (const corvanta::models::PerspectiveCamera& camera);
    static void LoadOrthogonalCamera (const corvanta::models::OrthogonalCamera& camera);
    // Section boxes are not applied: the 3D window keeps its cutting planes.
    static void LoadSectionBox (const corvanta::models::SectionBox& sectionBox);
    static void LoadClippingPlanes (const GS::Array<corvanta::models::ClippingPlane>& planes);
    // Replaces the selection by the elements the components name by IFC GUID.
    static void SetSelection (GS::Array<corvanta::models::BcfComponent> components);
    // Selects the view state's selected elements and shows only them in 3D; false when there is
    // nothing to select or the host refuses.
    static bool IsolateElements (const corvanta::models::Viewpoint& viewpoint);

    // Truncation toward zero to 2 and 6 decimals.
    static double Round2 (double value);
    static double Round6 (double value);

private:
    // SetSelection without a copy of the components.
    static void SelectComponents (const GS::Array<corvanta::models::BcfComponent>& components);
};

}  // namespace velmora::logic

#endif
