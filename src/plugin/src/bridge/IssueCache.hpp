// The issue that the issue-level page functions (their availability questions, restoring a view
// state, isolating) share: the last one they had to fetch, kept in the application state so that
// the next question about the same issue needs no request. It is not renewed by an update, an
// archive or an edit of that issue; a question about another issue replaces it.
#ifndef VELMORA_BRIDGE_ISSUECACHE_HPP
#define VELMORA_BRIDGE_ISSUECACHE_HPP

#include "Optional.hpp"
#include "models/ActionFlags.hpp"
#include "models/ServiceModels.hpp"

namespace velmora {
namespace bridge {

// The issue the request's "IssueId" names: the cached one when its id matches, otherwise fetched
// with its viewpoints in the current hub and project and cached. None for a request without
// "IssueId", without a current hub and project when a fetch is needed, and when the service gives
// none; the cache then keeps what it held.
GS::Optional<corvanta::models::Issue> LookUpIssue (const webmodels::requests::ViewpointActions& request);

}  // namespace bridge
}  // namespace velmora

#endif
