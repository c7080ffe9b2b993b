// What drawings, sections and elevations add to the element header: a drawing's place on its
// layout and the GUIDs that tie a section or an elevation to its view and its drawing.
#ifndef API_DEFS_DRAWINGS_H
#define API_DEFS_DRAWINGS_H

#include "APIdefs.h"

// A point of the plan or of a layout, metres.
struct API_Coord {
    double x = 0.0;
    double y = 0.0;
};

// A drawing (element type 30) placed on a layout.
struct API_DrawingType {
    char name[256] = {};         // the drawing's name, 8-bit text, NUL-ended
    double angle = 0.0;          // its turn on the layout, radians
    double ratio = 1.0;          // the drawing's scale: layout length per model length
    double magnification = 1.0;  // the layout's enlargement of the drawing
    API_Guid drawingGuid {};     // the GUID a section or an elevation keeps of the drawing that shows it
    API_Coord pos;               // the point of the drawing on the layout, metres from the layout's corner
};

// What a section (type 25) or an elevation (type 33) adds: the GUIDs that tie it to the view it
// makes, the drawing that places that view on a layout and the view's navigator item.
struct API_SectionViewType {
    API_Guid viewGuid {};     // the model view a drawing links to
    API_Guid drawingGuid {};  // the drawing that places the view (API_DrawingType::drawingGuid)
    API_Guid navItemGuid {};  // the source GUID of the view's navigator item
};
using API_CutPlaneType = API_SectionViewType;
using API_ElevationType = API_SectionViewType;

#endif
