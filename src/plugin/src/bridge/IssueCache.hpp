// The issue that the issue-level page functions ask about, kept by the application state: while
// the pages keep asking about the same issue it is not fetched again.
#ifndef VELMORA_BRIDGE_ISSUECACHE_HPP
#define VELMORA_BRIDGE_ISSUECACHE_HPP

#include <optional>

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

}  // namespace bridge
}  // namespace velmora

#endif
