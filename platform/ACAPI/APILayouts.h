// Records of layouts and their drawings: a layout's size, a drawing's link to the view it shows and
// its status, and the settings of saving a layout as PDF.
#ifndef API_LAYOUTS_H
#define API_LAYOUTS_H

#include "APIModelDefs.h"
#include "APIdefs.h"

// The database of a window: its type and its own identifier (a layout's is its own GUID; the model's
// windows have the null GUID).
using API_DatabaseInfo = API_WindowInfo;

// A layout's settings (ACAPI_Navigator_GetLayoutSets).
struct API_LayoutInfo {
    char layoutName[512] = {};  // 8-bit text, NUL-ended
    double sizeX = 0.0;         // width, millimetres
    double sizeY = 0.0;         // height, millimetres
};

// What a drawing shows (ACAPI_Drawing_GetDrawingLink). A drawing of a view of the project's own
// model has linkTypeID 1 and viewLink 1.
struct API_DrawingLinkInfo {
    GS::Int32 linkTypeID = 0;  // 1: a view of this project; 2: an outside file
    GS::Int32 viewLink = 0;    // 1: the link names a view (not a whole file)
    API_Guid viewGuid {};      // the linked view
    char linkPath[532] = {};   // an outside file's path, 8-bit text
    GS::Int32 viewType = 0;    // the source view's type: 1 floor plan, 2 section, 11 elevation, ...
};

// Source view types of a drawing link.
constexpr GS::Int32 APIDrawingLink_FloorPlan = 1;
constexpr GS::Int32 APIDrawingLink_Section = 2;
constexpr GS::Int32 APIDrawingLink_Elevation = 11;

// Drawing statuses (ACAPI_Drawing_CheckDrawingStatus).
constexpr GS::Int32 APIDrawingStatus_UpToDate = 1;
constexpr GS::Int32 APIDrawingStatus_NotUpToDate = 2;

// Saving the current layout as PDF (file type APIFType_PdfFile); zero margins keep the layout's
// own size.
struct API_SavePars_Pdf {
    double leftMargin = 0.0;
    double topMargin = 0.0;
    double rightMargin = 0.0;
    double bottomMargin = 0.0;
    double sizeX = 0.0;  // 0: the layout's width
    double sizeY = 0.0;  // 0: the layout's height
};

#endif
