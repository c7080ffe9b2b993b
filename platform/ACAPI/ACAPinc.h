// Functions of the host's programming interface (the part this add-on uses).
#ifndef ACAPINC_H
#define ACAPINC_H

#include "APIModelDefs.h"
#include "APINavigator.h"
#include "APIdefs.h"
#include "APIdefs_Elements.h"
#include "APIdefs_LibParts.h"
#include "APIdefs_UserInput.h"
#include "GSRoot.hpp"

// The host functions of ACAPI_Functions.def; each reaches the host through its function table.
#define ACAPI_FUNCTION(result, name, params, args) result name params;
#include "ACAPI_Functions.def"
#undef ACAPI_FUNCTION

// The entry points every add-on defines; the host calls them on its main thread.
API_AddonType CheckEnvironment (API_EnvirParams* envir);
GSErrCode RegisterInterface ();
GSErrCode Initialize ();
GSErrCode FreeData ();

// GUID conversions. The text form is the host GUID's (GS::Guid::ToUniString); text that holds no
// GUID converts to the null GUID.
GS::UniString APIGuidToString (const API_Guid& guid);
API_Guid APIGuidFromString (const char* text);
API_Guid GSGuid2APIGuid (const GS::Guid& guid);
GS::Guid APIGuid2GSGuid (const API_Guid& guid);

namespace ACAPI_Detail {
void WriteReportFormatted (bool withAlert, const char* format, ...);
}

// Writes a printf-formatted text to the host's report window; withAlert also shows it as an
// alert dialog.
template <typename... Args>
void ACAPI_WriteReport (const GS::UniString& format, bool withAlert, Args... args)
{
    ACAPI_Detail::WriteReportFormatted (withAlert, format.ToCStr ().Get (), args...);
}
template <typename... Args>
void ACAPI_WriteReport (const char* format, bool withAlert, Args... args)
{
    ACAPI_Detail::WriteReportFormatted (withAlert, format, args...);
}

#endif
