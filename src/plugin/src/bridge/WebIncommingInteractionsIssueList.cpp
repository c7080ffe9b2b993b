// The issue list's page functions: the hubs and projects of the service, the current hub and
// project, and the current project's issues one page at a time.
#include "bridge/JsonResults.hpp"
#include "bridge/WebIncommingInteractions.hpp"
#include "bridge/WebIncommingRows.hpp"
#include "connection/srv_CorvantaClient.hpp"
#include "models/IssueListRequests.hpp"
#include "modelviews/srv_SphereTracker.hpp"
#include "srv_AppState.hpp"

namespace velmora {
namespace services {

GS::Array<corvanta::models::Hub> WebIncommingInteractions::GetHubs ()
{
    return CorvantaClient::getInstance ()->GetHubs ();
}

GS::Array<corvanta::models::ShortProject> WebIncommingInteractions::GetProjects (const GS::UniString& hubId)
{
    return CorvantaClient::getInstance ()->GetProjects (hubId);
}

GS::Optional<corvanta::models::Project> WebIncommingInteractions::GetProject (const GS::UniString& json)
{
    const auto request = Velmora::Json::Converter<webRequestModels::GetProject>::FromString (json);
    // Without both the hub and the project id, the service is not called.
    if (!request.Hub.HasValue () || !request.ProjectId.HasValue ()) {
        return GS::NoValue;
    }
    return CorvantaClient::getInstance ()->GetProject (request.Hub.Get (), request.ProjectId.Get ());
}

bool WebIncommingInteractions::SetActiveProject (const GS::UniString& json)
{
    const auto request = Velmora::Json::Converter<webRequestModels::GetProject>::FromString (json);
    if (!request.Hub.HasValue () || !request.ProjectId.HasValue ()) {
        return false;
    }
    const auto state = AppState::getInstance ();
    // Captured before switching, so the markers' project can be compared with the new one
    // afterwards.
    const GS::Optional<corvanta::models::Project> previous = state->getCurrentProject ();
    // When the hub cannot be set, the project is left unchanged and the page gets false.
    if (!state->SetActiveHub (request.Hub.Get ())) {
        return false;
    }
    // The service's own spelling of the hub id: the page's may differ in case.
    const GS::Optional<corvanta::models::Hub> hub = state->getCurrentHub ();
    // The page's hub id is used only when the state has no current hub.
    state->SetActiveProject (hub.HasValue () ? hub->Id.Get () : request.Hub.Get (), request.ProjectId.Get ());
    // The markers belong to the project that was current: another project takes them all away.
    if (previous.HasValue () && previous->Id.Get () != request.ProjectId.Get ()) {
        SphereTracker::getInstance ()->ResetOnCorvantaProjectChange ();
    }
    return true;
}

GS::Optional<corvanta::models::Project> WebIncommingInteractions::GetActiveProject ()
{
    return AppState::getInstance ()->getCurrentProject ();
}

GS::Optional<webRequestModels::ResponseIssues> WebIncommingInteractions::GetIssues (const GS::UniString& json)
{
    const auto state = AppState::getInstance ();
    const GS::Optional<corvanta::models::Project> project = state->getCurrentProject ();
    const GS::Optional<corvanta::models::Hub> hub = state->getCurrentHub ();
    // Without an id for both the current project and the hub, no request is made and the page gets
    // an empty answer.
    if (!project.HasValue () || !hub.HasValue () || !project->Id.HasValue () || !hub->Id.HasValue ()) {
        return GS::NoValue;
    }
    // The page size comes from the app state, not from the page's query. Only the page number is
    // read from the query.
    const long pageSize = static_cast<long> (state->getPageSize ());
    const auto query = Velmora::Json::Converter<webRequestModels::GetIssues>::FromString (json);
    const long page = query.RequestedPage ();
    const auto servicePage =
        CorvantaClient::getInstance ()->GetIssues (hub->Id.Get (), project->Id.Get (), pageSize, page, query);
    if (!servicePage.HasValue ()) {
        return GS::NoValue;
    }
    // The tracker sees every fetched page of issues before the answer to the page is built.
    SphereTracker::getInstance ()->ProcessIssuesList (servicePage->second);
    return webRequestModels::ResponseIssues::FromServicePage (servicePage->second, servicePage->first, page, pageSize);
}

}  // namespace services

namespace bridge {

using services::WebIncommingInteractions;

namespace {

Body HubsBody (const CallbackContext&)
{
    return [] (const GS::Ref<JS::Base>&) { return JsonResult (WebIncommingInteractions::GetHubs ()); };
}

Body ProjectsBody (const CallbackContext&)
{
    return WithText (
        [] (const GS::UniString& hubId) { return JsonResult (WebIncommingInteractions::GetProjects (hubId)); });
}

Body ProjectBody (const CallbackContext&)
{
    // A NoValue from GetProject goes to the page through JsonOrEmptyResult.
    return WithText (
        [] (const GS::UniString& json) { return JsonOrEmptyResult (WebIncommingInteractions::GetProject (json)); });
}

Body SetActiveProjectBody (const CallbackContext&)
{
    return WithText (
        [] (const GS::UniString& json) { return BoolResult (WebIncommingInteractions::SetActiveProject (json)); });
}

Body IssuesBody (const CallbackContext&)
{
    return WithText (
        [] (const GS::UniString& json) { return JsonOrEmptyResult (WebIncommingInteractions::GetIssues (json)); });
}

Body ActiveProjectBody (const CallbackContext&)
{
    // With no current project, JsonOrEmptyResult gets NoValue.
    return [] (const GS::Ref<JS::Base>&) { return JsonOrEmptyResult (WebIncommingInteractions::GetActiveProject ()); };
}

}  // namespace

std::vector<CallbackRow> IssueListRows ()
{
    return {{8, HubsBody},    {9, ProjectsBody},      {10, ProjectBody}, {11, SetActiveProjectBody},
            {12, IssuesBody}, {39, ActiveProjectBody}};
}

}  // namespace bridge
}  // namespace velmora
