// The commands that other add-ons call (KQ01 to KQ06, KQ09) and the callback that ends every
// command call: it frees the call's parameter list.
#ifndef CORVANTA_CALLBACKHANDLERS_HPP
#define CORVANTA_CALLBACKHANDLERS_HPP

#include "ACAPinc.h"

namespace CallbackHandlers {

GSErrCode GetSelectedElement (GSHandle params, GSPtr resultData, bool silentMode);
GSErrCode GetSelectedElements (GSHandle params, GSPtr resultData, bool silentMode);
GSErrCode HighlightElement (GSHandle params, GSPtr resultData, bool silentMode);
GSErrCode HighlightElements (GSHandle params, GSPtr resultData, bool silentMode);
GSErrCode HighlightType (GSHandle params, GSPtr resultData, bool silentMode);
GSErrCode HighlightTypes (GSHandle params, GSPtr resultData, bool silentMode);
GSErrCode ExportIfc (GSHandle params, GSPtr resultData, bool silentMode);

// Frees the parameter list of a finished command call.
void GenericCommandCallBackProc (GSHandle* params, GSPtr resultData, bool silentMode);

}  // namespace CallbackHandlers

#endif
