/*
 * Writes host report lines for refused page calls, folded per origin. Refused reduces the page's
 * address to an origin, writes one line for each new function on that origin and counts repeats.
 * ReportCount writes and resets a count at most once per SummaryInterval, and ReportDueCounts
 * writes counts that no new refusal brings due. Origins past the table's size or length limit
 * share one entry.
 */
#include "bridge/RefusalLog.hpp"

#include <utility>

#include "ACAPinc.h"
#include "bridge/PageOrigin.hpp"

namespace velmora {
namespace bridge {

namespace {

// The origin that refusals are folded by: scheme, host and port. A user name and password, which
// a page may vary at will, are no part of it, and the scheme's own port is the origin without one.
std::string FoldedOrigin (const GS::UniString& pageUrl)
{
    std::string origin = OriginOf (pageUrl).ToUtf8 ();
    const std::size_t hostStart = origin.find ("://");
    if (hostStart == std::string::npos)
        return origin;
    const std::size_t at = origin.rfind ('@');
    if (at != std::string::npos && at > hostStart)
        origin.erase (hostStart + 3, at - hostStart - 2);
    for (const auto& [scheme, port] : {std::pair<std::string, std::string> {"http://", ":80"}, {"https://", ":443"}}) {
        if (origin.rfind (scheme, 0) == 0 && origin.size () > scheme.size () + port.size () &&
            origin.compare (origin.size () - port.size (), port.size (), port) == 0)
            origin.erase (origin.size () - port.size ());
    }
    return origin;
}

std::string OnOrigin (const std::string& origin)
{
    return "on the page's origin \"" + origin + "\"";
}

}  // namespace

RefusalLog::RefusalLog (Clock clockToUse) : clock (std::move (clockToUse)) {}

void RefusalLog::Refused (const std::string& function, const GS::UniString& pageUrl)
{
    const auto now = clock ();
    const std::string origin = FoldedOrigin (pageUrl);
    auto found = origins.find (origin);
    if (found == origins.end ()) {
        // A new origin that would pass the size limit, or is too long, never enters the map, so
        // the map stays bounded.
        if (origins.size () >= OriginLimit || origin.size () > OriginLengthLimit) {
            RefusedOnOtherOrigin (function, origin, now);
            return;
        }
        found = origins.emplace (origin, Origin {}).first;
        // Starting lastLine now means the first count line comes at least SummaryInterval after
        // the origin's first line.
        found->second.lastLine = now;
    }
    Origin& entry = found->second;
    // The insert tells whether the function is new for this origin; only then is a line of its own
    // written, and nothing is counted.
    if (entry.functions.insert (function).second) {
        ACAPI_WriteReport ("page call %s refused: the page's origin \"%s\" is not the add-on's web host", false,
                           function.c_str (), origin.c_str ());
        return;
    }
    ++entry.unreported;
    // The count is written only when this refusal comes due; counts left pending are written by
    // ReportDueCounts.
    if (now - entry.lastLine >= SummaryInterval)
        ReportCount (OnOrigin (origin), entry, now);
}

void RefusalLog::RefusedOnOtherOrigin (const std::string& function, const std::string& origin,
                                       std::chrono::steady_clock::time_point now)
{
    // othersReported guards the single shared first line; after it, each refusal from an origin
    // outside the table is only counted.
    if (!othersReported) {
        othersReported = true;
        others.lastLine = now;
        // The origin is named only here, and cut to the length a host name can have.
        ACAPI_WriteReport ("page call %s refused: the page's origin \"%s\" is not the add-on's web host; refusals "
                           "on other origins than the %zu reported are counted together from now on",
                           false, function.c_str (), origin.substr (0, OriginLengthLimit).c_str (), OriginLimit);
        return;
    }
    ++others.unreported;
    if (now - others.lastLine >= SummaryInterval)
        ReportCount ("on other origins", others, now);
}

void RefusalLog::ReportDueCounts ()
{
    const auto now = clock ();
    for (auto& [origin, entry] : origins) {
        if (entry.unreported > 0 && now - entry.lastLine >= SummaryInterval)
            ReportCount (OnOrigin (origin), entry, now);
    }
    if (others.unreported > 0 && now - others.lastLine >= SummaryInterval)
        ReportCount ("on other origins", others, now);
}

void RefusalLog::ReportCount (const std::string& where, Origin& entry, std::chrono::steady_clock::time_point now)
{
    ACAPI_WriteReport ("page calls refused %lu more time%s %s", false, entry.unreported,
                       entry.unreported == 1 ? "" : "s", where.c_str ());
    // Resetting the count and moving lastLine restarts this entry's interval.
    entry.unreported = 0;
    entry.lastLine = now;
}

}  // namespace bridge
}  // namespace velmora
