// The session's page functions: the token and host information a page asks for, the signed-in
// user's record in the current hub, and sign-out.
#include "ACAPinc.h"
#include "PaletteIdentifiers.hpp"
#include "UI_BrowserWindow.hpp"
#include "bridge/JsonResults.hpp"
#include "bridge/PageOrigin.hpp"
#include "bridge/WebIncommingInteractions.hpp"
#include "bridge/WebIncommingRows.hpp"
#include "connection/srv_Authentication.hpp"
#include "connection/srv_CorvantaClient.hpp"
#include "ctrl_PaletteController.hpp"
#include "modelviews/srv_SphereTracker.hpp"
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

// The expiration is set only when the authenticator reports one. The access token goes only to the
// page that IsOwnPage accepts, and the refresh token is always sent empty.
webmodels::response::AuthenticationTokenInfo WebIncommingInteractions::GetAuthInfo (const GS::UniString& pageAddress)
{
    webmodels::response::AuthenticationTokenInfo info;
    const auto authenticator = authentication::CorvantaAuthenticator::getInstance ();
    const GS::Optional<int> expiration = authenticator->getTokenExpiration ();
    if (expiration.HasValue ()) {
        info.Expiration.Set (expiration.Get ());
    }
    // Any page address that IsOwnPage does not accept receives an empty text in place of the
    // token. This includes the empty address AuthInfosBody passes when it has no window.
    info.Token.Set (bridge::IsOwnPage (pageAddress) ? authenticator->getToken () : GS::UniString ());
    // The refresh token would let a page keep the user's session beyond the add-on's.
    info.RefreshToken.Set (GS::UniString ());
    return info;
}

webmodels::response::ArchicadInfo WebIncommingInteractions::GetArchicadInfo ()
{
    webmodels::response::ArchicadInfo info;
    API_MiscAppInfo appInfo {};
    ACAPI_GetMiscAppInfo (&appInfo);
    // LoadMiscInfo runs only when the host filled in a caption. With an empty caption the record
    // keeps its defaults, but the OS version is set in both cases.
    if (appInfo.caption[0] != '\0') {
        info.LoadMiscInfo (appInfo);
    }
    info.SetOsVersion ();
    return info;
}

GS::Optional<corvanta::models::HubUser> WebIncommingInteractions::GetCurrentHubUserInfo ()
{
    const auto state = AppState::getInstance ();
    const GS::Optional<corvanta::models::Hub> hub = state->getCurrentHub ();
    // There is no hub user without a current hub that carries an Id, or without a stored user id.
    // The 64-bit user id is cast to long for the client call.
    if (!hub.HasValue () || !hub->Id.HasValue ()) {
        return GS::NoValue;
    }
    const GS::Optional<GS::Int64> userId = state->getUserId ();
    if (!userId.HasValue ()) {
        return GS::NoValue;
    }
    return CorvantaClient::getInstance ()->GetHubUser (hub->Id.Get (), static_cast<long> (userId.Get ()));
}

bool WebIncommingInteractions::LogOut ()
{
    const auto windows = controllers::PaletteController::getInstance ();
    // The windows are hidden before the authenticator's Logout and the state's ClearState. The
    // Issues window's cache is cleared only after both.
    for (const qvWebEngine::PaletteIdentifiers window : kHiddenAtSignOut) {
        windows->Hide (window);
    }
    authentication::CorvantaAuthenticator::getInstance ()->Logout ();
    AppState::getInstance ()->ClearState ();
    windows->ClearCache (qvWebEngine::PaletteIdentifiers::Issues);

    const auto config = ConfigService::getInstance ();
    const auto settings = config->GetUserConfiguration ();
    // A refresh token in the stored user settings is cleared if it is present.
    // StoreUserConfiguration then runs in every case with the settings that GetUserConfiguration
    // returned.
    if (settings && settings->RefreshToken.HasValue ()) {
        settings->RefreshToken.Clear ();
    }
    config->StoreUserConfiguration (settings);
    // The markers are reset the same way as on a change of project.
    SphereTracker::getInstance ()->ResetOnCorvantaProjectChange ();
    // Sign-out always reports true to the page, whatever the steps above did.
    return true;
}

}  // namespace services

namespace bridge {

using services::WebIncommingInteractions;

namespace {

Body AuthInfosBody (const CallbackContext& context)
{
    // The window pointer is captured when the body is built and read again on each call. A null
    // window yields an empty page address, which gets an empty token.
    qvWebEngine::IBrowserWindow* window = context.window;
    return [window] (const GS::Ref<JS::Base>&) {
        const GS::UniString page = window != nullptr ? window->GetCurrentPageUrl () : GS::UniString ();
        return JsonResult (WebIncommingInteractions::GetAuthInfo (page));
    };
}

Body ArchicadVersionBody (const CallbackContext&)
{
    return [] (const GS::Ref<JS::Base>&) { return JsonResult (WebIncommingInteractions::GetArchicadInfo ()); };
}

Body UserInfoBody (const CallbackContext&)
{
    return [] (const GS::Ref<JS::Base>&) {
        // JsonOrEmptyResult sends an empty result when GetCurrentHubUserInfo gives no value, that
        // is, without a hub Id or a user id.
        return JsonOrEmptyResult (WebIncommingInteractions::GetCurrentHubUserInfo ());
    };
}

Body LogoutBody (const CallbackContext&)
{
    return [] (const GS::Ref<JS::Base>&) { return BoolResult (WebIncommingInteractions::LogOut ()); };
}

}  // namespace

std::vector<CallbackRow> SessionRows ()
{
    // Sign-out is row 72. Its body always gets true back from LogOut.
    return {{5, AuthInfosBody}, {6, ArchicadVersionBody}, {13, UserInfoBody}, {72, LogoutBody}};
}

}  // namespace bridge
}  // namespace velmora
