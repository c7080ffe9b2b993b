// The issue that the issue-level page functions ask about (availability questions, restoring a view
// state, isolating), kept by the application state: while the pages keep asking about the same
// issue it is not fetched again. An update, archive or edit by the pages does not renew it; a
// question about another issue replaces it.
#ifndef VELMORA_BRIDGE_ISSUECACHE_HPP
#define VELMORA_BRIDGE_ISSUECACHE_HPP

#include <optional>

#include "Optional.hpp"

#include "bridge/ServiceScope.hpp"
#include "models/ActionFlags.hpp"
#include "models/ServiceModels.hpp"

namespace velmora {
namespace bridge {

// The kept issue when it is issueId; otherwise the issue fetched in scope, which is then kept. None
// when the service gives none (the kept issue stays).
std::optional<corvanta::models::Issue> CachedIssue (const ServiceScope& scope, long issueId);

// The viewpoint "ViewPointId" of the issue "IssueId" (through CachedIssue); none when the request
// lacks either id or the issue has no such viewpoint.
std::optional<corvanta::models::Viewpoint> CachedViewpoint (const ServiceScope& scope,
                                                            const webmodels::requests::ViewpointActions& request);

// The issue the request's "IssueId" names: the kept one, or fetched in the current hub and project
// (CachedIssue). None for a request without "IssueId", or without a current hub and project when a
// fetch is needed.
GS::Optional<corvanta::models::Issue> LookUpIssue (const webmodels::requests::ViewpointActions& request);

}  // namespace bridge
}  // namespace velmora

#endif
