/*
 * Builds the service's resource paths by joining fixed names with identifiers, each turned into
 * exactly one segment by Segment. It also checks finished paths or addresses for dot or empty
 * segments so callers can refuse them. PathBounds finds the path part of either form, and
 * HoldsDotSegment and HoldsEmptySegment scan it. IsRefusedPath combines the two checks, and
 * PathRefusal gives the matching message.
 */
#include "connection/srv_CorvantaClientPaths.hpp"

#include <algorithm>
#include <string>

#include "URI.hpp"

namespace velmora {
namespace services {
namespace corvantaPaths {

GS::UniString Segment (const GS::UniString& identifier)
{
    // Encodes "." as "%2E" and ".." as "%2E%2E", one escape per character, so the segment still
    // reads as dots to HoldsDotSegment.
    if (identifier == "." || identifier == "..") {
        GS::UniString dots;
        for (GS::UIndex i = 0; i < identifier.GetLength (); ++i) {
            dots += "%2E";
        }
        return dots;
    }
    return IO::URI::URI::EncodeComponent (identifier);
}

namespace {

// Where the path of a path or address starts and ends (before its query); none for an address
// without a path.
bool PathBounds (const std::string& text, std::size_t& start, std::size_t& end)
{
    start = 0;
    const std::size_t scheme = text.find ("://");
    if (scheme != std::string::npos && scheme < text.find_first_of ("/?#")) {
        start = text.find ('/', scheme + 3);
        if (start == std::string::npos) {
            return false;
        }
    }
    end = std::min (text.find_first_of ("?#", start), text.size ());
    return true;
}

}  // namespace

bool HoldsDotSegment (const GS::UniString& pathOrAddress)
{
    const std::string text = pathOrAddress.ToUtf8 ();
    std::size_t start = 0;
    std::size_t end = 0;
    if (!PathBounds (text, start, end)) {
        return false;
    }
    std::string segment;
    // Runs one past the last path character so the final segment is checked too. "%2E" and "%2e"
    // each count as a dot, so "/a/%2e%2E/b" is caught.
    for (std::size_t i = start; i <= end; ++i) {
        if (i == end || text[i] == '/') {
            if (segment == "." || segment == "..") {
                return true;
            }
            segment.clear ();
        } else if (text.compare (i, 3, "%2E") == 0 || text.compare (i, 3, "%2e") == 0) {
            segment += '.';
            i += 2;
        } else {
            segment += text[i];
        }
    }
    return false;
}

GS::UniString DotSegmentRefusal ()
{
    return GS::UniString ("Refused: an identifier \".\" or \"..\" cannot be a path segment");
}

bool HoldsEmptySegment (const GS::UniString& pathOrAddress)
{
    const std::string text = pathOrAddress.ToUtf8 ();
    std::size_t start = 0;
    std::size_t end = 0;
    if (!PathBounds (text, start, end)) {
        return false;
    }
    // Every '/' after the first begins a segment; the text before the first is no segment.
    const std::size_t first = text.find ('/', start);
    // A slash just before end or just before another slash marks an empty segment, as in
    // "/v3/hubs//projects" or a trailing "/v3/hubs/". When no slash lies within the path, the loop
    // does not run.
    for (std::size_t slash = first; slash < end; slash = text.find ('/', slash + 1)) {
        if (slash + 1 == end || text[slash + 1] == '/') {
            return true;
        }
    }
    return false;
}

bool IsRefusedPath (const GS::UniString& pathOrAddress)
{
    return HoldsDotSegment (pathOrAddress) || HoldsEmptySegment (pathOrAddress);
}

GS::UniString PathRefusal (const GS::UniString& pathOrAddress)
{
    // Dot segments take precedence. A path with neither kind still gets EmptySegmentRefusal, so
    // this call is meant to follow an IsRefusedPath that returned true.
    return HoldsDotSegment (pathOrAddress) ? DotSegmentRefusal () : EmptySegmentRefusal ();
}

GS::UniString EmptySegmentRefusal ()
{
    return GS::UniString ("Refused: an empty identifier cannot be a path segment");
}

GS::UniString Segment (long identifier)
{
    // Decimal digits only, with a leading minus for negative values, so the result can never add a
    // segment or a query.
    return GS::UniString (std::to_string (identifier));
}

GS::UniString Hubs ()
{
    return GS::UniString ("/v3/hubs");
}

GS::UniString Hub (const GS::UniString& hub)
{
    return Hubs () + "/" + Segment (hub);
}

GS::UniString Project (const GS::UniString& hub, long project)
{
    return Hub (hub) + "/projects/" + Segment (project);
}

GS::UniString Issues (const GS::UniString& hub, long project)
{
    return Project (hub, project) + "/Issues";
}

GS::UniString Issue (const GS::UniString& hub, long project, long issue)
{
    // For example, Issue("h", 7, 42) is "/v3/hubs/h/projects/7/Issues/42".
    return Issues (hub, project) + "/" + Segment (issue);
}

GS::UniString Viewpoints (const GS::UniString& hub, long project, long issue)
{
    return Issue (hub, project, issue) + "/Viewpoints";
}

GS::UniString Viewpoint (const GS::UniString& hub, long project, long issue, long viewpoint)
{
    return Viewpoints (hub, project, issue) + "/" + Segment (viewpoint);
}

GS::UniString Models (const GS::UniString& hub, long project)
{
    return Project (hub, project) + "/Models";
}

}  // namespace corvantaPaths
}  // namespace services
}  // namespace velmora
