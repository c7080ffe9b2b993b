// The stand-in host's model and view state, owned by the main thread: elements with their IFC
// identifiers, stories, the selection, the current window, the 3D window's projection, settings
// and cutting planes, the plan zoom, the geolocation, the project's location, and failures that
// tests inject into single host functions.
#ifndef HOST_MODELSTATE_HPP
#define HOST_MODELSTATE_HPP

#include <cstdint>
#include <cstring>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "APIModelDefs.h"
#include "Geometry.hpp"
#include "StandIn/Model.hpp"

namespace Host {

// GUIDs are random: two 64-bit halves mixed once hash them well and cheaply.
struct GuidHash {
    std::size_t operator() (const API_Guid& g) const noexcept
    {
        std::uint64_t halves[2];
        std::memcpy (halves, &g, sizeof halves);
        return static_cast<std::size_t> ((halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull);
    }
};

struct ModelElement {
    API_Guid guid {};
    API_ElemTypeID type = API_ZombieElemID;
    short story = 0;
    Geometry::Coord3D boxMin;
    Geometry::Coord3D boxMax;
    bool shownIn3D = true;
    API_Guid ifcId {};
    API_Guid externalIfcId {};
    std::uint64_t sequence = 0;  // creation order
};

struct ModelState {
    std::unordered_map<API_Guid, ModelElement, GuidHash> elements;
    std::map<GS::Int32, std::vector<API_Guid>> byType;  // creation order within each type
    std::unordered_multimap<API_Guid, API_Guid, GuidHash> byIfcId;
    std::uint64_t nextSequence = 0;
    std::vector<API_StoryType> stories;
    short currentStory = 0;
    std::vector<API_Guid> selection;  // in the order elements were selected
    std::unordered_set<API_Guid, GuidHash> selected;

    API_WindowTypeID currentWindow = APIWind_3DModelID;
    API_3DProjectionInfo projection;
    API_3DWindowInfo window3D;
    bool cutPlanesOn = false;
    std::vector<API_3DCutShapeType> cutShapes;
    API_Box zoom;
    double zoomAngle = 0.0;  // the plan's turn, radians
    int drawWidth = 640;
    int drawHeight = 480;

    API_GeoLocation geoLocation;
    std::string projectPath;
    std::string teamProjectPath;
    bool projectOpen = false;  // opened from a project file and not closed since

    StandIn::Model::SaveBehaviour saveBehaviour = StandIn::Model::SaveBehaviour::Normal;
    std::map<std::string, GSErrCode> failures;
    std::vector<std::string> calls;  // the view-changing calls, in order
    std::vector<StandIn::Model::PictureSave> pictureSaves;

    double frameScaleFactor = 1.0;
    Modeler::Rect workArea {0.0, 0.0, 1600.0, 1000.0};
    int foregroundCount = 0;

    ModelState ();
};

ModelState& Model ();

// Adds the element to the model's indexes (sequence set here); false when its GUID is taken.
bool AddElement (ModelState& model, ModelElement element);

// The injected failure of a host function, or NoError.
GSErrCode InjectedFailure (const char* function);

// The 3D window's camera as the modeler sees it (draw area, zoom, view direction).
Modeler::Camera CurrentCamera (const ModelState& model);

}  // namespace Host

#endif
