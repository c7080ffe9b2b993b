// The service's resource paths. Every identifier becomes exactly one path segment: text is
// percent-encoded (a hub id may come from a page and must not add segments, a query or a
// fragment), numbers are written in decimal.
#ifndef SRC_PLUGIN_SRC_CONNECTION_SRV_CORVANTACLIENTPATHS_HPP
#define SRC_PLUGIN_SRC_CONNECTION_SRV_CORVANTACLIENTPATHS_HPP

#include "UniString.hpp"

namespace velmora {
namespace services {
namespace corvantaPaths {

// Every byte of the UTF-8 but letters, digits and "-._~" as %XX; a segment that would read as
// "." or ".." has its dots encoded too, which HoldsDotSegment then finds.
GS::UniString Segment (const GS::UniString& identifier);
// True when a segment of the path (of an address: after its authority, up to its query) reads as
// "." or "..", plainly or percent-encoded. Common address parsers remove or climb over such a
// segment, so a request on that path would reach another resource: it is never sent.
bool HoldsDotSegment (const GS::UniString& pathOrAddress);
// True when a segment of the path (of an address: after its authority, up to its query) is
// empty: an empty identifier would leave "/v3/hubs//projects", which servers read as another
// resource or as the list above it. It is never sent either.
bool HoldsEmptySegment (const GS::UniString& pathOrAddress);
// HoldsDotSegment or HoldsEmptySegment: a path that is refused before anything is sent.
bool IsRefusedPath (const GS::UniString& pathOrAddress);
// The failure a refused path gives in place of an answer: DotSegmentRefusal or
// EmptySegmentRefusal.
GS::UniString PathRefusal (const GS::UniString& pathOrAddress);
GS::UniString DotSegmentRefusal ();
GS::UniString EmptySegmentRefusal ();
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

#endif
