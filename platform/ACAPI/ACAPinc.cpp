// The add-on's side of the host boundary: each host function forwards through the table that the
// host handed over.
#include "ACAPinc.h"

#include <array>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "ACAPI_FunctionTable.h"
#include "APICommon.h"

namespace {

// Stays null until the table is installed; the atomic load and store let a table installed on one
// thread be seen by calls on another.
std::atomic<const ACAPI_FunctionTable*> hostTable {nullptr};

// A call before the host handed its table over is a fault of the caller's set-up, not a host
// answer: end loudly rather than pretend.
const ACAPI_FunctionTable& Table ()
{
    const ACAPI_FunctionTable* table = hostTable.load ();
    if (table == nullptr) {
        std::fputs ("ACAPI: a host function was called before the host handed over its table\n", stderr);
        std::abort ();
    }
    return *table;
}

// Checked as a printf format where its callers pass one on.
__attribute__ ((format (printf, 1, 0))) std::string Format (const char* format, std::va_list args)
{
    // vsnprintf uses up a va_list, so the length is first measured on a copy and the original is
    // kept for the writing pass. For "%d" with 42, needed is 2, the string gets two characters,
    // and the second call writes "42" plus the NUL into the slot at size(). A zero or negative
    // count (empty output or an encoding error) gives the empty string.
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

// A later call replaces the table, and passing null puts every host function back into the abort
// path of Table.
void ACAPI_InstallFunctionTable (const ACAPI_FunctionTable* host)
{
    hostTable.store (host);
}

// Each declared host function gets a body that passes its arguments to the table member of the
// same name. ACAPI_OVERLOAD lets a function whose name differs from the table member reach that
// member.
#define ACAPI_FUNCTION(result, name, params, args)                                                                     \
    result name params                                                                                                 \
    {                                                                                                                  \
        return Table ().name args;                                                                                     \
    }
#define ACAPI_OVERLOAD(result, name, field, params, args)                                                              \
    result name params                                                                                                 \
    {                                                                                                                  \
        return Table ().field args;                                                                                    \
    }
#include "ACAPI_Functions.def"
#undef ACAPI_FUNCTION
#undef ACAPI_OVERLOAD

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
    // Copies sizeof(API_Guid) bytes in their order, and APIGuid2GSGuid copies the same bytes back
    // into a 16-byte array, so a round trip through the two keeps the bytes unchanged.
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

namespace ACAPI_Detail {
// All three report functions format through Format and pass the text to ACAPI_WriteReportText;
// they differ only in the alert flag, which this one takes from its caller.
__attribute__ ((format (printf, 2, 3))) void WriteReportFormatted (bool withAlert, const char* format, ...)
{
    std::va_list args;
    va_start (args, format);
    const std::string text = Format (format, args);
    va_end (args);
    ACAPI_WriteReportText (text.c_str (), withAlert);
}
}  // namespace ACAPI_Detail

__attribute__ ((format (printf, 1, 2))) void WriteReport_Alert (const char* format, ...)
{
    std::va_list args;
    va_start (args, format);
    const std::string text = Format (format, args);
    va_end (args);
    ACAPI_WriteReportText (text.c_str (), true);
}

__attribute__ ((format (printf, 1, 2))) void WriteReport (const char* format, ...)
{
    std::va_list args;
    va_start (args, format);
    const std::string text = Format (format, args);
    va_end (args);
    ACAPI_WriteReportText (text.c_str (), false);
}
