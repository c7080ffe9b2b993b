#include "CallbackHandlers.hpp"

namespace CallbackHandlers {

// The selection, highlight and export commands answer through the caller's "result" object; until
// they are served the host hears that the command is not supported.
GSErrCode GetSelectedElement (GSHandle, GSPtr, bool)
{
    return APIERR_MODULCMDNOTSUPPORTED;
}

GSErrCode GetSelectedElements (GSHandle, GSPtr, bool)
{
    return APIERR_MODULCMDNOTSUPPORTED;
}

GSErrCode HighlightElement (GSHandle, GSPtr, bool)
{
    return APIERR_MODULCMDNOTSUPPORTED;
}

GSErrCode HighlightElements (GSHandle, GSPtr, bool)
{
    return APIERR_MODULCMDNOTSUPPORTED;
}

GSErrCode HighlightType (GSHandle, GSPtr, bool)
{
    return APIERR_MODULCMDNOTSUPPORTED;
}

GSErrCode HighlightTypes (GSHandle, GSPtr, bool)
{
    return APIERR_MODULCMDNOTSUPPORTED;
}

GSErrCode ExportIfc (GSHandle, GSPtr, bool)
{
    return APIERR_MODULCMDNOTSUPPORTED;
}

void GenericCommandCallBackProc (GSHandle* params, GSPtr, bool)
{
    if (params != nullptr && *params != nullptr)
        ACAPI_AddOnAddOnCommunication_FreeMDCLParameterList (params);
}

}  // namespace CallbackHandlers
