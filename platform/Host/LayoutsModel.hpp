// The layouts area of the stand-in host's model: layouts (each its own database, with a size), the
// drawings placed on them, the sections and elevations whose views drawings show, and the layouts
// saved as PDF. Drawings, sections and elevations are elements of this part: element lists of one
// of their types and ACAPI_Element_Get reach them here; lists of every type (type 0) leave them out.
#ifndef HOST_LAYOUTSMODEL_HPP
#define HOST_LAYOUTSMODEL_HPP

#include <string>
#include <vector>

#include "APILayouts.h"
#include "APIdefs_Elements.h"
#include "StandIn/Model/Layouts.hpp"

namespace Host {

struct LayoutRecord {
    API_Guid database {};
    std::string name;
    double width = 0.0;  // millimetres
    double height = 0.0;
};

struct DrawingRecord {
    API_Guid guid {};
    API_Guid layout {};  // the layout's database
    API_DrawingType drawing;
    bool linkReadable = true;
    API_DrawingLinkInfo link;
    GS::Int32 status = APIDrawingStatus_UpToDate;
    bool sourceOpens = true;
};

struct SectionRecord {
    API_Guid guid {};
    API_ElemTypeID type = API_CutPlaneID;
    API_SectionViewType view;
    bool hasMemo = true;
    API_Coord lineStart;
    API_Coord lineEnd;
    API_Coord viewDirection;
};

struct LayoutsModel {
    std::vector<LayoutRecord> layouts;
    std::vector<DrawingRecord> drawings;  // in the order they were placed
    std::vector<SectionRecord> sections;  // sections and elevations, in the order they were made
    std::vector<StandIn::Model::PdfSave> pdfSaves;

    const LayoutRecord* FindLayout (const API_Guid& database) const;
    const DrawingRecord* FindDrawing (const API_Guid& guid) const;
    DrawingRecord* FindDrawing (const API_Guid& guid);
    const SectionRecord* FindSection (const API_Guid& guid) const;
};

// A layout of the navigator's layout map is a layout of this part, its database named by the
// item's GUID: made with a default size (A3 landscape) unless it is there already.
void EnsureLayout (LayoutsModel* layouts, const API_Guid& database, const std::string& name);

// The element types this part keeps: drawings, sections and elevations.
bool IsLayoutElementType (API_ElemTypeID type);

}  // namespace Host

#endif
