#include "bridge/IssueCache.hpp"

#include "bridge/ServiceScope.hpp"
#include "connection/srv_CorvantaClient.hpp"
#include "srv_AppState.hpp"

namespace velmora {
namespace bridge {

GS::Optional<corvanta::models::Issue> LookUpIssue (const webmodels::requests::ViewpointActions& request)
{
    if (!request.IssueId.HasValue ())
        return GS::NoValue;
    const long issueId = request.IssueId.Get ();
    const auto state = services::AppState::getInstance ();
    const GS::Optional<corvanta::models::Issue> cached = state->getCurrentIssueX ();
    if (cached.HasValue () && cached->Id.HasValue () && cached->Id.Get () == issueId)
        return cached;
    const std::optional<ServiceScope> scope = CurrentScope ();
    if (!scope)
        return GS::NoValue;
    const GS::Optional<corvanta::models::Issue> fetched =
        services::CorvantaClient::getInstance ()->GetIssue (scope->hub, scope->project, issueId);
    if (fetched.HasValue ())
        state->setCurrentIssue (fetched.Get ());
    return fetched;
}

}  // namespace bridge
}  // namespace velmora
