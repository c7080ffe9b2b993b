// Test-facing access to the layouts area of the stand-in host's model: layouts, their drawings,
// sections and elevations, the layouts saved as PDF, and the process window.
#ifndef STANDIN_MODEL_LAYOUTS_HPP
#define STANDIN_MODEL_LAYOUTS_HPP

#include <string>
#include <vector>

#include "APILayouts.h"
#include "APIdefs_Elements.h"

namespace StandIn::Model {

struct LayoutSpec {
    API_Guid database {};  // null: a new one
    std::string name;
    double width = 420.0;  // millimetres
    double height = 297.0;
};
// The layout's database GUID (a layout item's GUID gives that layout its name and size); null when
// the GUID is taken by something else.
API_Guid AddLayout (const LayoutSpec& spec);

struct DrawingSpec {
    API_Guid guid {};    // null: a new one
    API_Guid layout {};  // the layout's database
    std::string name;
    API_Coord pos;  // metres from the layout's corner
    double angle = 0.0;
    double ratio = 0.01;
    double magnification = 1.0;
    API_Guid drawingGuid {};  // null: a new one
    // The link: a view of this project (1, 1) or an outside file (2, 0); unreadable when false.
    bool linkReadable = true;
    GS::Int32 linkType = 1;
    GS::Int32 viewLink = 1;
    API_Guid view {};
    GS::Int32 viewType = APIDrawingLink_FloorPlan;
    GS::Int32 status = APIDrawingStatus_UpToDate;
    bool sourceOpens = true;  // false: checking the status fails
};
// The drawing's GUID; null when the GUID is taken, the layout is none, its name is longer than 255
// bytes, holds a NUL byte (which would cut it) or is no UTF-8 text, or a number is beyond what a project file holds (position within 1e6 m
// either way, angle a turn either way, scale and magnification 1e-6 to 1e3, all finite), as the
// host has none such and a project saved with it would not open again. error, when given, says
// why ("scale: must lie between ...").
API_Guid AddDrawing (const DrawingSpec& spec, std::string* error = nullptr);
// What the host answers when the drawing's status is checked next (the host brings drawings up to
// date in its own time: tests and the user script say when).
void SetDrawingStatus (const API_Guid& drawing, GS::Int32 status);
void SetEveryDrawingStatus (GS::Int32 status);
// The drawing element's own GUID kept for sections (API_DrawingType::drawingGuid).
API_Guid DrawingSecondGuid (const API_Guid& drawing);

struct SectionSpec {
    API_Guid guid {};                      // null: a new one
    API_ElemTypeID type = API_CutPlaneID;  // or API_ElevationID
    API_SectionViewType view;
    bool hasMemo = true;
    API_Coord lineStart;
    API_Coord lineEnd;
    API_Coord viewDirection;
};
API_Guid AddSectionElement (const SectionSpec& spec);

// The current database (a layout's GUID, or null for the model's windows).
API_Guid CurrentDatabase ();

// The layouts saved as PDF since the last Reset.
struct PdfSave {
    std::string path;
    API_Guid layout {};
};
std::vector<PdfSave> PdfSaves ();

// The process window: open, and every line it showed ("open <title> <phases>", "phase <title>
// <max>", "value <n>", "close").
bool ProcessWindowOpen ();
std::vector<std::string> ProcessWindowLog ();

}  // namespace StandIn::Model

#endif
