// The marker factory: the generated marker library part, the marker material and layer, marker
// elements at host positions, and the point the user clicks to place an issue.
#ifndef VELMORA_SERVICES_SPHERELIB_HPP
#define VELMORA_SERVICES_SPHERELIB_HPP

#include <memory>
#include <mutex>

#include "ACAPinc.h"
#include "Optional.hpp"

namespace velmora::services {

class SphereLib {
public:
    static std::shared_ptr<SphereLib> getInstance ();

    // The marker part's index: found, or generated when the libraries have none.
    int getSphereLibIndex ();
    // The marker part's index when the libraries have it; -1 otherwise. Never generates.
    int GetSphereEntry ();
    // Generates the marker part in the embedded library; its index (0 when it could not be made).
    int GenerateSphereLibObject ();
    // The folder for the generated part: the embedded library's "CORvanta" folder, else the
    // embedded library's own; none without an embedded library.
    GSErrCode GetLocation (IO::Location*& location);
    API_AttributeIndex GetLayerIndex ();
    // The marker material's index, creating the material when missing.
    API_AttributeIndex GetCorvantaSurfaceMaterial ();
    // One marker at a host position, in its own undoable command, observed; the null GUID when
    // no element was made.
    API_Guid CreateSphere (const API_Coord3D& position);
    // The point the user clicks; empty when the user cancelled.
    GS::Optional<API_GetPointType> getUserLocation ();
    void EnsureCorvantaLayerIsVisible ();
    void ReleaseCustomLayerCombination ();

    bool spherePlaced = false;

private:
    SphereLib () = default;

    static std::shared_ptr<SphereLib> instance;
    static std::mutex instanceLock;
};

}  // namespace velmora::services

#endif
