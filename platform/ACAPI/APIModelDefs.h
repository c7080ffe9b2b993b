// Records of the host's programming interface for the model and its views: stories,
// the selection, the current window, the 3D window's projection, settings and cutting planes, the
// plan zoom, geolocation, the project and picture saving. Only the fields the add-on uses.
#ifndef API_MODEL_DEFS_H
#define API_MODEL_DEFS_H

#include <functional>

#include "APIdefs.h"
#include "APIdefs_Elements.h"
#include "APIdefs_LibParts.h"
#include "Array.hpp"
#include "BM.hpp"
#include "Location.hpp"
#include "Sight.hpp"
#include "UniString.hpp"

// Error codes of these functions of the model and views (the general ones are in APIdefs.h).
constexpr GSErrCode APIERR_NOSEL = static_cast<GSErrCode> (0x810600CE);
constexpr GSErrCode APIERR_BADWINDOW = -2130313211;
constexpr GSErrCode APIERR_NOPLAN = -2130313210;
constexpr GSErrCode APIERR_CANCEL = -2130313209;
// A function that changes elements was called outside an undoable command.
constexpr GSErrCode APIERR_NEEDSUNDOSCOPE = -2130313208;

struct API_Coord3D {
    double x = 0.0;
    double y = 0.0;
    double z = 0.0;
};

// Window types.
enum API_WindowTypeID : GS::Int32 {
    APIWind_FloorPlanID = 1,
    APIWind_SectionID = 2,
    APIWind_DetailID = 3,
    APIWind_3DModelID = 4,
    APIWind_ElevationID = 5,
    APIWind_LayoutID = 6,
    APIWind_WorksheetID = 7
};

struct API_WindowInfo {
    API_WindowTypeID typeID = static_cast<API_WindowTypeID> (0);
    API_Guid databaseUnId {};
};

// A 3x4 transformation matrix, row by row.
struct API_Tranmat {
    double tmx[12] = {};
};

struct API_PerspectivePars {
    double cameraX = 0.0;
    double cameraY = 0.0;
    double cameraZ = 0.0;  // height
    double targetX = 0.0;
    double targetY = 0.0;
    double targetZ = 0.0;    // height
    double viewCone = 0.0;   // horizontal opening, degrees
    double rollAngle = 0.0;  // degrees, about the view direction
};

struct API_AxonometryPars {
    // Rows: the screen's right direction, its up direction, and the direction towards the viewer;
    // each row's fourth number is 0.
    API_Tranmat tranmat;
};

struct API_3DProjectionInfo {
    bool isPersp = false;
    GS::Int32 projMod = 0;  // 15: axonometry given by its matrix
    API_PerspectivePars persp;
    API_AxonometryPars axono;
};

// How the 3D window maps the view plane to the screen (axonometry): screen x = u * scaleX +
// offsetX, screen y = -(v * scaleY + offsetY), (u, v) in the frame of the plane through the origin
// at right angles to the view.
struct API_3DWindowInfo {
    bool fitToWindow = false;  // the host chooses scale and offset itself
    char reserved[5] = {};
    bool useZoom = false;  // the scale and offset below apply
    double scaleX = 0.0;
    double scaleY = 0.0;
    double offsetX = 0.0;
    double offsetY = 0.0;
};

// One cutting plane: cuts away what lies on the side of a*x + b*y + c*z + d > 0.
struct API_3DCutShapeType {
    short cutStatus = 0;
    short cutPen = 0;
    API_AttributeIndex cutMater = 0;
    double pa = 0.0;
    double pb = 0.0;
    double pc = 0.0;
    double pd = 0.0;
};

struct API_3DCutPlanesInfo {
    bool isCutPlanes = false;
    short nShapes = 0;
    API_3DCutShapeType** shapes = nullptr;  // a host memory handle of nShapes records
};

struct API_Box {
    double xMin = 0.0;
    double yMin = 0.0;
    double xMax = 0.0;
    double yMax = 0.0;
};

// A part of a window's drawing area, pixels from its top left corner.
struct API_Rect {
    GS::Int32 left = 0;
    GS::Int32 top = 0;
    GS::Int32 right = 0;
    GS::Int32 bottom = 0;
};

struct API_StoryType {
    short index = 0;
    double level = 0.0;
    char uName[64] = {};
};

struct API_StoryInfo {
    short firstStory = 0;
    short lastStory = 0;
    short actStory = 0;
    API_StoryType** data = nullptr;  // a host memory handle the caller releases
};

// The project's place on earth; the add-on reads the north angle and the survey point.
struct API_PlaceInfo {
    double longitude = 0.0;
    double latitude = 0.0;
    double altitude = 0.0;
    double north = 0.0;  // radians; pi/2 when the project is not turned
    double surveyPointX = 0.0;
    double surveyPointY = 0.0;
    double surveyPointZ = 0.0;
};

struct API_GeoReferenceData {
    double eastings = 0.0;
    double northings = 0.0;
};

struct API_GeoLocation {
    API_PlaceInfo placeInfo;
    API_GeoReferenceData geoReferenceData;
};

// The open project. The record owns the two locations it is given.
struct API_ProjectInfo {
    bool untitled = true;
    IO::Location* location = nullptr;       // the project file, when it has one
    IO::Location* location_team = nullptr;  // the shared project's location, when it is one

    API_ProjectInfo () = default;
    API_ProjectInfo (const API_ProjectInfo&) = delete;
    API_ProjectInfo& operator= (const API_ProjectInfo&) = delete;
    ~API_ProjectInfo ()
    {
        delete location;
        delete location_team;
    }
};

// File types of ACAPI_ProjectOperation_Save.
enum API_FTypeID : GS::Int32 {
    APIFType_None = 0,
    APIFType_PlanFile = 1,
    APIFType_TIFFFile = 18,
    APIFType_IfcFile = 35,
    APIFType_PdfFile = 48
};

struct API_FileSavePars {
    API_FTypeID fileTypeID = APIFType_None;
    IO::Location* file = nullptr;  // the caller's
};

struct API_SavePars_Picture {
    GS::Int32 colorDepth = 0;  // 2: 24-bit colour
    bool transparentBackground = false;
    bool cropToDrawing = false;  // a drawing window: only the drawn area
    bool smoothLines = false;
    bool keepWindowSize = false;
};

// An IFC export translator of the host (its settings stay the host's).
struct API_IFCTranslatorIdentifier {
    GS::UniString name;
    GS::Int32 innerReference = 0;  // the host's own number for it; 0: none
};

// Which elements an IFC save writes.
constexpr GS::Int32 API_IFCSubSet_ShownInCurrentWindow = 1;
constexpr GS::Int32 API_IFCSubSet_EntireModel = 2;

struct API_SavePars_Ifc {
    API_IFCTranslatorIdentifier translatorIdentifier;
    GS::Int32 subSet = 0;
};

// Relations between elements and IFC entities that the caller wants kept (not used here).
struct API_IFCRelationshipData {};

// A conversion of picture bytes from one MIME type to another.
struct API_MimePicture {
    GSHandle sourceHandle = nullptr;  // the caller's
    GS::UniString sourceMimeType;
    GS::UniString targetMimeType;
    GSHandle targetHandle = nullptr;  // made by the host, the caller's afterwards
    bool keepAspect = false;
    GS::Int32 targetPixelWidth = 0;  // -1: the source's size
};

// Special folders of ACAPI_ProjectSettings_GetSpecFolder.
enum API_SpecFolderID : GS::Int32 { API_TemporaryFolderInLibrary = 7 };

#endif
