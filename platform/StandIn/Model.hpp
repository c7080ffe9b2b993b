// Test-facing access to the stand-in host's model and views: build a model, set the views,
// read what the add-on changed, render the current window, make host functions fail.
#ifndef STANDIN_MODEL_HPP
#define STANDIN_MODEL_HPP

#include <cstdint>
#include <string>
#include <vector>

#include "APIModelDefs.h"
#include "Geometry.hpp"
#include "Sight.hpp"

namespace StandIn::Model {

// An empty model: no elements and stories, nothing selected, the 3D window current with the
// default perspective, no cutting planes, no survey offset or rotation, an unsaved project.
void Reset ();

struct ElementSpec {
    API_ElemTypeID type = API_WallID;
    short story = 0;
    Geometry::Coord3D boxMin {0.0, 0.0, 0.0};
    Geometry::Coord3D boxMax {1.0, 1.0, 1.0};
    bool shownIn3D = true;
    API_Guid guid {};           // null: a new one
    API_Guid ifcId {};          // null: the element's own GUID
    API_Guid externalIfcId {};  // null: none
};
API_Guid AddElement (const ElementSpec& spec);
std::size_t ElementCount ();
bool IsShownIn3D (const API_Guid& element);
void SetShownIn3D (const API_Guid& element, bool shown);
// Elements that are shown in 3D, in creation order of their types.
std::vector<API_Guid> ShownIn3D ();

void AddStory (short index, double level, const char* name = "");
void SetCurrentStory (short index);

std::vector<API_Guid> Selection ();
void Select (const std::vector<API_Guid>& elements);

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

// The geolocation: the north angle (pi/2: not turned) and the survey point.
void SetGeoLocation (double north, const Geometry::Coord3D& surveyPoint);

// The open project's file; team true for a shared project's location. Empty: never saved.
void SetProjectLocation (const std::string& path, bool team = false);

// Opens a project file: the model becomes the file's, with the file as the project's location,
// and the host's project events fire (the open project's close first, then the open). False with
// a message naming the file and the place in it when the file is no project; the model and the
// open project then stay as they were.
bool OpenProject (const std::string& path, std::string* error = nullptr);
// Closes the project opened from a file: its close event fires and the model becomes an empty one.
// False when no project is open.
bool CloseProject ();
bool ProjectOpen ();

// The host's frame window: its scale factor and work area, and how often it came to the front.
void SetFrameWindow (double scaleFactor, const Modeler::Rect& workArea);
int FrameWindowForegroundCount ();

// Host functions by name answer the given error from their next call on, until cleared.
void Fail (const std::string& function, GSErrCode code = -2130313215);
void ClearFailures ();

// What a picture save (ACAPI_ProjectOperation_Save with file type 18) does.
enum class SaveBehaviour {
    Normal,        // writes the TIFF
    WriteNothing,  // reports success, writes nothing
    WriteFolder,   // reports success, makes a folder where the file should be
    WriteGarbage   // reports success, writes bytes that are no TIFF
};
void SetSaveBehaviour (SaveBehaviour behaviour);

// The picture saves asked for since the last Reset: the file and the picture settings.
struct PictureSave {
    std::string path;
    API_SavePars_Picture settings;
};
std::vector<PictureSave> PictureSaves ();

// The view-changing host calls made since the last Reset, by function name.
std::vector<std::string> Calls ();

// The undoable commands run since the last Reset, by name, in order (refused ones are not listed).
std::vector<std::string> UndoableCommands ();
// The changes made to elements since the last Reset, in order, each with the name of the undoable
// command it was made in.
struct ElementChange {
    enum class Kind { Deleted };
    Kind kind;
    API_Guid element;
    std::string command;
};
std::vector<ElementChange> ElementChanges ();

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
