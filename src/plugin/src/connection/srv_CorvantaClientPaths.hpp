// The service's resource paths. Every identifier becomes exactly one path segment: text is
// percent-encoded (a hub id may come from a page and must not add segments, a query or a
// fragment), numbers are written in decimal.
#pragma once

#include "UniString.hpp"

namespace velmora {
namespace services {
namespace corvantaPaths {

// Every byte of the UTF-8 but letters, digits and "-._~" as %XX; a segment that would read as
// "." or ".." (which address resolution removes) has its dots encoded too.
GS::UniString Segment (const GS::UniString& identifier);
GS::UniString Segment (long identifier);

GS::UniString Hubs ();                                                          // /v3/hubs
GS::UniString Hub (const GS::UniString& hub);                                   // /v3/hubs/{hub}
GS::UniString Project (const GS::UniString& hub, long project);                 // .../projects/{project}
GS::UniString Issues (const GS::UniString& hub, long project);                  // .../Issues
GS::UniString Issue (const GS::UniString& hub, long project, long issue);       // .../Issues/{issue}
GS::UniString Viewpoints (const GS::UniString& hub, long project, long issue);  // .../Viewpoints
GS::UniString Viewpoint (const GS::UniString& hub, long project, long issue, long viewpoint);
GS::UniString Models (const GS::UniString& hub, long project);  // .../Models

}  // namespace corvantaPaths
}  // namespace services
}  // namespace velmora
