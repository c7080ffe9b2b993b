/*
 * Keeps one issue in the application state so the page functions need not fetch it again. Kept
 * matches the state's issue against an id. CachedIssue falls back to the service and stores what
 * it fetches. LookUpIssue and CachedViewpoint build on these, and LookUpIssue resolves the current
 * scope only when a fetch is needed.
 */
#include "bridge/IssueCache.hpp"

#include "connection/srv_CorvantaClient.hpp"
#include "srv_AppState.hpp"

namespace velmora {
namespace bridge {

namespace {

std::optional<corvanta::models::Issue> Kept (long issueId)
{
    const GS::Optional<corvanta::models::Issue> kept = services::AppState::getInstance ()->getCurrentIssueX ();
    // A kept issue without an id never matches, so its id is fetched each time.
    if (kept.HasValue () && kept->Id.HasValue () && kept->Id.Get () == issueId)
        return kept.Get ();
    return std::nullopt;
}

}  // namespace

std::optional<corvanta::models::Issue> CachedIssue (const ServiceScope& scope, long issueId)
{
    if (std::optional<corvanta::models::Issue> kept = Kept (issueId))
        return kept;
    const GS::Optional<corvanta::models::Issue> fetched =
        services::CorvantaClient::getInstance ()->GetIssue (scope.hub, scope.project, issueId);
    if (!fetched.HasValue ())
        return std::nullopt;
    // The issue is stored before it is returned, so the next question about the same id is
    // answered from the state. A failed fetch returns earlier and leaves the old issue in place.
    services::AppState::getInstance ()->setCurrentIssue (fetched.Get ());
    return fetched.Get ();
}

GS::Optional<corvanta::models::Issue> LookUpIssue (const webmodels::requests::ViewpointActions& request)
{
    if (!request.IssueId.HasValue ())
        return GS::NoValue;
    const long issueId = request.IssueId.Get ();
    // The kept issue is tried before CurrentScope, so it is found even when no hub or project is
    // current.
    std::optional<corvanta::models::Issue> issue = Kept (issueId);
    if (!issue) {
        const std::optional<ServiceScope> scope = CurrentScope ();
        if (!scope)
            return GS::NoValue;
        issue = CachedIssue (*scope, issueId);
    }
    if (!issue)
        return GS::NoValue;
    return *issue;
}

std::optional<corvanta::models::Viewpoint> CachedViewpoint (const ServiceScope& scope,
                                                            const webmodels::requests::ViewpointActions& request)
{
    if (!request.IssueId.HasValue () || !request.ViewPointId.HasValue ())
        return std::nullopt;
    const std::optional<corvanta::models::Issue> issue = CachedIssue (scope, request.IssueId.Get ());
    if (!issue)
        return std::nullopt;
    const long viewpointId = request.ViewPointId.Get ();
    // A viewpoint without an id never matches the requested one.
    const std::unique_ptr<corvanta::models::Viewpoint> found =
        issue->Viewpoints.Find ([viewpointId] (const corvanta::models::Viewpoint* viewpoint) {
            return viewpoint->Id.HasValue () && viewpoint->Id.Get () == viewpointId;
        });
    if (!found)
        return std::nullopt;
    return *found;
}

}  // namespace bridge
}  // namespace velmora
