/*
 * Asks the host for its current window and tells whether it is the floor plan or the 3D window.
 */
#include "bridge/FrontWindow.hpp"

#include "ACAPinc.h"

namespace velmora {
namespace bridge {

bool IsPlanOr3DWindowCurrent ()
{
    API_WindowInfo window {};
    if (ACAPI_Window_GetCurrentWindow (&window) != NoError)
        return false;
    return window.typeID == APIWind_FloorPlanID || window.typeID == APIWind_3DModelID;
}

}  // namespace bridge
}  // namespace velmora
