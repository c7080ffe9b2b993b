// The stand-in host's model and view state, owned by the main thread: elements with their IFC
// identifiers, stories, the selection, the current window, the 3D window's projection, settings
// and cutting planes, the plan zoom, the geolocation, the project's location, and failures that
// tests inject into single host functions.
#ifndef HOST_MODELSTATE_HPP
#define HOST_MODELSTATE_HPP

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "APIModelDefs.h"
#include "Geometry.hpp"
#include "ModelElements.hpp"
#include "StandIn/Model.hpp"

namespace Host {

struct ModelState {
    ModelElements elements;  // with the selection
    std::vector<API_StoryType> stories;
    short currentStory = 0;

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

    // The undoable command that is running (see ACAPI_CallUndoableCommand), and what commands did.
    bool inCommand = false;
    std::string command;
    std::vector<std::string> commands;  // the names of the commands run, in order
    std::vector<StandIn::Model::ElementChange> changes;
    std::vector<StandIn::Model::PictureSave> pictureSaves;

    double frameScaleFactor = 1.0;
    Modeler::Rect workArea {0.0, 0.0, 1600.0, 1000.0};
    int foregroundCount = 0;

    ModelState ();
};

ModelState& Model ();

// Adds the element to the model's indexes; false when its GUID is taken.
bool AddElement (ModelState& model, const ModelElement& element);

// The injected failure of a host function, or NoError.
GSErrCode InjectedFailure (const char* function);

// The 3D window's camera as the modeler sees it (draw area, zoom, view direction).
Modeler::Camera CurrentCamera (const ModelState& model);

}  // namespace Host

#endif
