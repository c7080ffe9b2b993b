// Where a drawing on a sheet lies in the model: from the drawing's place, turn and scale on its
// layout and the survey frame, the reference point in survey coordinates, the view's turn and the
// sheet's scale that the service needs to map points of the sheet to points of the model.
#ifndef VELMORA_SERVICES_SHEETCALIBRATION_HPP
#define VELMORA_SERVICES_SHEETCALIBRATION_HPP

#include "ACAPinc.h"
#include "Geometry.hpp"
#include "Optional.hpp"

namespace velmora::services::calibration {

// A drawing on its layout, as the host describes them.
struct SheetDrawing {
    double layoutWidth = 0.0;  // millimetres
    double layoutHeight = 0.0;
    double angle = 0.0;  // radians
    double ratio = 0.0;
    double magnification = 0.0;
    API_Coord pos;  // metres on the layout
};

// The survey frame: its offset and its rotation r.
struct SurveyFrame {
    API_Coord3D offset;
    double rotation = 0.0;
};

// The first points of a section's or an elevation's memo.
struct SectionLine {
    API_Coord lineStart;
    API_Coord lineEnd;
    API_Coord viewDirection;
};

struct Placement {
    Geometry::Coord3D position;
    Geometry::Coord3D rotation;
    double scale = 0.0;
};

// A floor-plan drawing; storyLevel is the level of the linked story, empty when the linked view is
// no story. Empty when the drawing's scale is zero or anything is not finite, so no drawing is
// described with numbers the service cannot read.
GS::Optional<Placement> PlanPlacement (const SheetDrawing& drawing, const SurveyFrame& frame,
                                       const GS::Optional<double>& storyLevel);

// A section or elevation drawing; line is empty when no section or elevation element matched the
// drawing (the view is then taken as one metre from the origin, not turned). A line of one point
// (its start on its end, or on the point it looks towards) still places the drawing: the host's
// geometry gives the distance to that point and no turn for a zero direction. Empty, as above.
GS::Optional<Placement> SectionPlacement (const SheetDrawing& drawing, const SurveyFrame& frame,
                                          const GS::Optional<SectionLine>& line);

}  // namespace velmora::services::calibration

#endif
