// Functions of the host's programming interface (the part this add-on uses).
#ifndef ACAPINC_H
#define ACAPINC_H

#include <string>
#include <vector>

#include "APIModelFunctions.h"
#include "APIdefs.h"
#include "GSRoot.hpp"

// GUID conversions. The text form is the host GUID's (GS::Guid::ToUniString); text that holds no
// GUID converts to the null GUID.
GS::UniString APIGuidToString (const API_Guid& guid);
API_Guid APIGuidFromString (const char* text);
API_Guid GSGuid2APIGuid (const GS::Guid& guid);
GS::Guid APIGuid2GSGuid (const API_Guid& guid);

namespace StandIn {
void WriteReportFormatted (bool withAlert, const char* format, ...);
}

// Writes a printf-formatted text to the host's report window; withAlert also shows it as an
// alert dialog.
template <typename... Args>
void ACAPI_WriteReport (const GS::UniString& format, bool withAlert, Args... args)
{
    StandIn::WriteReportFormatted (withAlert, format.ToCStr ().Get (), args...);
}
template <typename... Args>
void ACAPI_WriteReport (const char* format, bool withAlert, Args... args)
{
    StandIn::WriteReportFormatted (withAlert, format, args...);
}

// The running application's information.
void ACAPI_GetMiscAppInfo (API_MiscAppInfo* info);

namespace StandIn {
struct Report {
    std::string text;
    bool alert;
};
std::vector<Report> Reports ();  // every report so far, in order
void ClearReports ();
void SetMiscAppInfo (const API_MiscAppInfo& info);
}  // namespace StandIn

#endif
