/*
 * Builds page function bodies that pass a page's call on to WebIncommingInteractions and wrap its
 * answer. JsonResult wraps records and lists, JsonOrEmptyResult wraps optional answers and
 * BoolResult wraps actions. WithText hands over the page's text argument wherever the handler
 * takes one.
 */
#include "bridge/WebIncommingRows.hpp"

#include "UI_BrowserWindow.hpp"
#include "bridge/JsonResults.hpp"
#include "bridge/WebIncommingInteractions.hpp"

namespace velmora {
namespace bridge {

using services::WebIncommingInteractions;

Body AuthInfosBody (const CallbackContext& context)
{
    qvWebEngine::IBrowserWindow* window = context.window;
    // The window is captured when the body is built. A null window gives an empty page address, so
    // GetAuthInfo returns an empty token.
    return [window] (const GS::Ref<JS::Base>&) {
        const GS::UniString page = window != nullptr ? window->GetCurrentPageUrl () : GS::UniString ();
        return JsonResult (WebIncommingInteractions::GetAuthInfo (page));
    };
}

Body ArchicadVersionBody (const CallbackContext&)
{
    return [] (const GS::Ref<JS::Base>&) { return JsonResult (WebIncommingInteractions::GetArchicadInfo ()); };
}

Body FetchBody (const CallbackContext&)
{
    // The page's JSON text goes to Fetch as it stands, and Fetch's answer is returned as JSON.
    return WithText ([] (const GS::UniString& json) { return JsonResult (WebIncommingInteractions::Fetch (json)); });
}

Body HubsBody (const CallbackContext&)
{
    return [] (const GS::Ref<JS::Base>&) { return JsonResult (WebIncommingInteractions::GetHubs ()); };
}

Body ProjectsBody (const CallbackContext&)
{
    // The page's text argument is used directly as the hub id.
    return WithText (
        [] (const GS::UniString& hubId) { return JsonResult (WebIncommingInteractions::GetProjects (hubId)); });
}

Body ProjectBody (const CallbackContext&)
{
    // The page gets an empty result when GetProject finds no value for the request.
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
    // The page gets an empty result when GetIssues gives no value for the query.
    return WithText (
        [] (const GS::UniString& json) { return JsonOrEmptyResult (WebIncommingInteractions::GetIssues (json)); });
}

Body UserInfoBody (const CallbackContext&)
{
    return [] (const GS::Ref<JS::Base>&) {
        return JsonOrEmptyResult (WebIncommingInteractions::GetCurrentHubUserInfo ());
    };
}

Body ActiveProjectBody (const CallbackContext&)
{
    // The page gets an empty result when no project is active.
    return [] (const GS::Ref<JS::Base>&) { return JsonOrEmptyResult (WebIncommingInteractions::GetActiveProject ()); };
}

Body LogoutBody (const CallbackContext&)
{
    // LogOut hides the windows, signs out and clears the stored state. It always returns true.
    return [] (const GS::Ref<JS::Base>&) { return BoolResult (WebIncommingInteractions::LogOut ()); };
}

}  // namespace bridge
}  // namespace velmora
