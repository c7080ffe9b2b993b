/*
 * Handles the page functions for the session and issue-list areas. Each handler reads what it
 * needs from process-wide instances: the authenticator, the service client, the application state,
 * the palette controller and the configuration. It then returns a model that the bridge turns into
 * the page's answer. Requests that carry JSON are parsed with the Json converter, and a missing
 * key ends the call before any service request is made. GetIssues and GetCurrentHubUserInfo read
 * the current hub (and project) from the state, which SetActiveProject changes and LogOut clears.
 */
#include "bridge/WebIncommingInteractions.hpp"

#include "ACAPinc.h"
#include "PaletteIdentifiers.hpp"
#include "bridge/PageOrigin.hpp"
#include "connection/srv_Authentication.hpp"
#include "connection/srv_CorvantaClient.hpp"
#include "ctrl_PaletteController.hpp"
#include "models/IssueListRequests.hpp"
#include "srv_AppState.hpp"
#include "srv_Config.hpp"

namespace velmora {
namespace services {

namespace {

// The windows sign-out hides, in this order; the export overview stays.
constexpr qvWebEngine::PaletteIdentifiers kHiddenAtSignOut[] = {qvWebEngine::PaletteIdentifiers::CreateIssueFromViews,
                                                                qvWebEngine::PaletteIdentifiers::CreateIssue,
                                                                qvWebEngine::PaletteIdentifiers::Export,
                                                                qvWebEngine::PaletteIdentifiers::Issues,
                                                                qvWebEngine::PaletteIdentifiers::EditIssue,
                                                                qvWebEngine::PaletteIdentifiers::MultiEditIssue,
                                                                qvWebEngine::PaletteIdentifiers::Viewpoints};

}  // namespace

webmodels::response::AuthenticationTokenInfo WebIncommingInteractions::GetAuthInfo (const GS::UniString& pageAddress)
{
    webmodels::response::AuthenticationTokenInfo info;
    const auto authenticator = authentication::CorvantaAuthenticator::getInstance ();
    // Without a known expiry the "Expiration" field is left unset rather than written as 0.
    const GS::Optional<int> expiration = authenticator->getTokenExpiration ();
    if (expiration.HasValue ()) {
        info.Expiration.Set (expiration.Get ());
    }
    // bridge::IsOwnPage decides from the page's address alone; any other page still gets a
    // well-formed answer, with the expiration but the empty text as token.
    info.Token.Set (bridge::IsOwnPage (pageAddress) ? authenticator->getToken () : GS::UniString ());
    // The refresh token would let a page keep the user's session beyond the add-on's.
    info.RefreshToken.Set (GS::UniString ());
    return info;
}

webmodels::response::ArchicadInfo WebIncommingInteractions::GetArchicadInfo ()
{
    webmodels::response::ArchicadInfo info;
    // Zero-initialised so that caption[0] reads '\0' when the host fills nothing in; then the host
    // fields keep their defaults and only the OS version is set below.
    API_MiscAppInfo appInfo {};
    ACAPI_GetMiscAppInfo (&appInfo);
    if (appInfo.caption[0] != '\0') {
        info.LoadMiscInfo (appInfo);
    }
    info.SetOsVersion ();
    return info;
}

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
    // Both keys are required; if either is missing, the call ends with none before the service is
    // asked.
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
    // An unknown hub fails here and leaves the active project as it was.
    if (!state->SetActiveHub (request.Hub.Get ())) {
        return false;
    }
    // The service's own spelling of the hub id: the page's may differ in case.
    const GS::Optional<corvanta::models::Hub> hub = state->getCurrentHub ();
    // If the state gives no current hub after the switch, the page's spelling of the hub id is
    // used as it came.
    state->SetActiveProject (hub.HasValue () ? hub->Id.Get () : request.Hub.Get (), request.ProjectId.Get ());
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
    // All four must be present: a hub or project record without an Id counts as no selection, and
    // no request is sent.
    if (!project.HasValue () || !hub.HasValue () || !project->Id.HasValue () || !hub->Id.HasValue ()) {
        return GS::NoValue;
    }
    // The page size comes from the add-on's state, not the page; the page only picks which page it
    // wants.
    const long pageSize = static_cast<long> (state->getPageSize ());
    const auto query = Velmora::Json::Converter<webRequestModels::GetIssues>::FromString (json);
    const long page = query.RequestedPage ();
    const auto servicePage =
        CorvantaClient::getInstance ()->GetIssues (hub->Id.Get (), project->Id.Get (), pageSize, page, query);
    if (!servicePage.HasValue ()) {
        return GS::NoValue;
    }
    // The same page number and size that went to the service go into the answer. FromServicePage
    // takes the pair's second member before its first.
    return webRequestModels::ResponseIssues::FromServicePage (servicePage->second, servicePage->first, page, pageSize);
}

GS::Optional<corvanta::models::HubUser> WebIncommingInteractions::GetCurrentHubUserInfo ()
{
    const auto state = AppState::getInstance ();
    const GS::Optional<corvanta::models::Hub> hub = state->getCurrentHub ();
    if (!hub.HasValue () || !hub->Id.HasValue ()) {
        return GS::NoValue;
    }
    // Without a known user id there is nothing to look up, so no request is made.
    const GS::Optional<GS::Int64> userId = state->getUserId ();
    if (!userId.HasValue ()) {
        return GS::NoValue;
    }
    // The 64-bit user id is narrowed to long for GetHubUser.
    return CorvantaClient::getInstance ()->GetHubUser (hub->Id.Get (), static_cast<long> (userId.Get ()));
}

bool WebIncommingInteractions::LogOut ()
{
    const auto windows = controllers::PaletteController::getInstance ();
    // The windows are hidden before the session ends, in kHiddenAtSignOut's order.
    for (const qvWebEngine::PaletteIdentifiers window : kHiddenAtSignOut) {
        windows->Hide (window);
    }
    authentication::CorvantaAuthenticator::getInstance ()->Logout ();
    AppState::getInstance ()->ClearState ();
    // The Issues window's cache is cleared after the application state, so nothing of the old
    // session stays in it.
    windows->ClearCache (qvWebEngine::PaletteIdentifiers::Issues);

    const auto config = ConfigService::getInstance ();
    const auto settings = config->GetUserConfiguration ();
    // Only a stored refresh token is cleared, but the configuration is written back either way.
    if (settings && settings->RefreshToken.HasValue ()) {
        settings->RefreshToken.Clear ();
    }
    config->StoreUserConfiguration (settings);
    // No step here reports failure, so the answer is always true.
    return true;
}

}  // namespace services
}  // namespace velmora
