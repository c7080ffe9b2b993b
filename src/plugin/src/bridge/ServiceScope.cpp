/*
 * Reads the current hub and project from the application state and pairs their ids into a scope.
 * It gives none when either one or its id is missing.
 */
#include "bridge/ServiceScope.hpp"

#include "srv_AppState.hpp"

namespace velmora {
namespace bridge {

std::optional<ServiceScope> CurrentScope ()
{
    const auto state = services::AppState::getInstance ();
    const GS::Optional<corvanta::models::Hub> hub = state->getCurrentHub ();
    const GS::Optional<corvanta::models::Project> project = state->getCurrentProject ();
    if (!hub.HasValue () || !project.HasValue () || !hub->Id.HasValue () || !project->Id.HasValue ())
        return std::nullopt;
    return ServiceScope {hub->Id.Get (), project->Id.Get ()};
}

}  // namespace bridge
}  // namespace velmora
