// The placements of the drawings of one layout, read from the host: for every drawing that shows a
// floor plan, a section or an elevation of the project's own model, where it lies in the model
// (srv_SheetCalibration) as the sheet record that goes with the layout's PDF.
#ifndef VELMORA_SERVICES_SHEETPLACEMENTS_HPP
#define VELMORA_SERVICES_SHEETPLACEMENTS_HPP

#include <functional>

#include "ACAPinc.h"
#include "Array.hpp"
#include "models/UploadRequestBodies.hpp"

namespace velmora::services::calibration {

// What the navigator says of the view a drawing links to: its item type (2 story, 3 section, 20
// elevation), a story's index, and the GUID that ties it to its section or elevation element.
struct LinkedView {
    GS::Int32 itemType = 0;
    short floorIndex = 0;
    API_Guid sourceGuid {};
};
// A view the navigator does not know gives a cleared LinkedView.
using LinkedViewReader = std::function<LinkedView (const API_Guid& view)>;

// One record per qualifying drawing of the layout, in the host's order. The layout's database is
// current while the drawings are read and the model's (type 4) while they are described; the
// database current before is current again afterwards. A drawing that cannot be read, whose link
// cannot be read or names no view of this project, whose view is of another kind, or whose numbers
// would not be finite (a zero scale, a position or turn that is not a number) is left out.
GS::Array<corvanta::models::requests::post::SectionDefinition> SheetPlacements (const API_DatabaseInfo& layoutDatabase,
                                                                                const LinkedViewReader& readView);

}  // namespace velmora::services::calibration

#endif
