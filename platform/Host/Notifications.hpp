// The host's notifications to the add-on: a project opened, created or changed, an element made,
// changed or deleted, the selection changed. The host itself fires them (opening or closing a
// project) and so do tests through StandIn/Host.hpp. Each calls the add-on's handler on the
// calling thread, which must be the main thread, without the host state's lock held.
#ifndef HOST_NOTIFICATIONS_HPP
#define HOST_NOTIFICATIONS_HPP

#include "APIdefs.h"
#include "APIdefs_Elements.h"

namespace Host {

// The project event handler, when the mask it was installed with holds the event; NoError otherwise.
GSErrCode NotifyProjectEvent (API_NotifyEventID event, GS::Int32 param = 0);
// The element observer, and for a new element also the catcher of its type; the last handler's
// answer (NoError when none is installed).
GSErrCode NotifyElementEvent (const API_NotifyElementType& event);
GSErrCode NotifySelectionChange (const API_Neig& neig);

}  // namespace Host

#endif
