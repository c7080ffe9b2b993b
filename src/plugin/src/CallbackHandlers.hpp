// The commands that other add-ons call (KQ01 to KQ06, KQ09) and the callback that ends every
// command call: it frees the call's parameter list. Each command answers through the caller's
// "result" entry (an ArchicadExecutionResult); without one it answers kNoResultEntry and does
// nothing.
#ifndef CORVANTA_CALLBACKHANDLERS_HPP
#define CORVANTA_CALLBACKHANDLERS_HPP

#include <string>

#include "ACAPinc.h"
#include "ArchicadExecutionResult.hpp"

namespace CallbackHandlers {

constexpr GSErrCode kNoResultEntry = -7003;

GSErrCode GetSelectedElement (GSHandle params, GSPtr resultData, bool silentMode);
GSErrCode GetSelectedElements (GSHandle params, GSPtr resultData, bool silentMode);
GSErrCode HighlightElement (GSHandle params, GSPtr resultData, bool silentMode);
GSErrCode HighlightElements (GSHandle params, GSPtr resultData, bool silentMode);
GSErrCode HighlightType (GSHandle params, GSPtr resultData, bool silentMode);
GSErrCode HighlightTypes (GSHandle params, GSPtr resultData, bool silentMode);
GSErrCode ExportIfc (GSHandle params, GSPtr resultData, bool silentMode);

// Frees the parameter list of a finished command call.
void GenericCommandCallBackProc (GSHandle* params, GSPtr resultData, bool silentMode);

// The caller's object behind the list's pointer entry of that name (the last such entry when the
// name occurs more than once), read through the host; null when there is none or the entry
// carries no pointer. For ArchicadExecutionResult, std::string and API_Guid.
template <typename T>
T* ExtractParameter (std::string name, GSHandle params);

// Answers (success, text) through the caller's object; what every command returns then.
GSErrCode Answer (ArchicadExecutionResult* result, bool success, std::string text);

}  // namespace CallbackHandlers

#endif
