#include "ACAPinc.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

#include "APICommon.h"

namespace {

std::mutex& ReportMutex ()
{
    static std::mutex m;
    return m;
}

std::vector<StandIn::Report>& ReportLog ()
{
    static std::vector<StandIn::Report> reports;
    return reports;
}

API_MiscAppInfo& AppInfo ()
{
    static API_MiscAppInfo info = [] {
        API_MiscAppInfo i;
        std::snprintf (i.caption, sizeof i.caption, "%s", "Archicad 27");
        i.mainVersion = 27;
        return i;
    }();
    return info;
}

void Record (std::string text, bool alert)
{
    std::lock_guard<std::mutex> lock (ReportMutex ());
    ReportLog ().push_back (StandIn::Report {std::move (text), alert});
}

std::string Format (const char* format, std::va_list args)
{
    std::va_list copy;
    va_copy (copy, args);
    const int needed = std::vsnprintf (nullptr, 0, format, copy);
    va_end (copy);
    if (needed <= 0)
        return std::string ();
    std::string text (static_cast<std::size_t> (needed), '\0');
    std::vsnprintf (text.data (), text.size () + 1, format, args);
    return text;
}

}  // namespace

GS::UniString APIGuidToString (const API_Guid& guid)
{
    return APIGuid2GSGuid (guid).ToUniString ();
}

API_Guid APIGuidFromString (const char* text)
{
    return GSGuid2APIGuid (GS::Guid (text));
}

API_Guid GSGuid2APIGuid (const GS::Guid& guid)
{
    API_Guid result;
    std::memcpy (&result, guid.GetBytes ().data (), sizeof result);
    return result;
}

GS::Guid APIGuid2GSGuid (const API_Guid& guid)
{
    std::array<GS::UInt8, 16> bytes;
    std::memcpy (bytes.data (), &guid, sizeof guid);
    GS::Guid result;
    result.SetBytes (bytes);
    return result;
}

void ACAPI_GetMiscAppInfo (API_MiscAppInfo* info)
{
    if (info == nullptr)
        return;
    std::lock_guard<std::mutex> lock (ReportMutex ());
    *info = AppInfo ();
}

void WriteReport_Alert (const char* format, ...)
{
    std::va_list args;
    va_start (args, format);
    Record (Format (format, args), true);
    va_end (args);
}

void WriteReport (const char* format, ...)
{
    std::va_list args;
    va_start (args, format);
    Record (Format (format, args), false);
    va_end (args);
}

namespace StandIn {

void WriteReportFormatted (bool withAlert, const char* format, ...)
{
    std::va_list args;
    va_start (args, format);
    Record (Format (format, args), withAlert);
    va_end (args);
}

std::vector<Report> Reports ()
{
    std::lock_guard<std::mutex> lock (ReportMutex ());
    return ReportLog ();
}

void ClearReports ()
{
    std::lock_guard<std::mutex> lock (ReportMutex ());
    ReportLog ().clear ();
}

void SetMiscAppInfo (const API_MiscAppInfo& info)
{
    std::lock_guard<std::mutex> lock (ReportMutex ());
    AppInfo () = info;
}

}  // namespace StandIn
