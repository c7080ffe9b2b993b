// The issue palette's actions: which commands the pages may offer now (for the palette, one issue
// and one viewpoint), and the one-step changes of an issue from the list: quick update, archive and
// opening it on the service's web site.
#include "PaletteIdentifiers.hpp"
#include "bridge/FrontWindow.hpp"
#include "bridge/IssueCache.hpp"
#include "bridge/IssueWebAddress.hpp"
#include "bridge/JsonResults.hpp"
#include "bridge/ServiceScope.hpp"
#include "bridge/WebIncommingInteractions.hpp"
#include "bridge/WebIncommingRows.hpp"
#include "connection/srv_CorvantaClient.hpp"
#include "ctrl_PaletteController.hpp"
#include "ext_Shell.hpp"
#include "models/IssueListRequests.hpp"
#include "modelviews/srv_SphereTracker.hpp"
#include "srv_AppState.hpp"
#include "srv_Config.hpp"

namespace velmora {
namespace services {

namespace {

using webmodels::requests::ViewpointActions;

// Parses the {"IssueId", "ViewPointId"} request that both action queries take; missing keys stay
// unset and are checked by the callers.
ViewpointActions ReadViewpointRequest (const GS::UniString& json)
{
    return Velmora::Json::Converter<ViewpointActions>::FromString (json);
}

// A pinpoint counts only when it carries a position; a pinpoint record without one does not enable
// the show/hide toggle.
bool HasPinpointPosition (const corvanta::models::Viewpoint& viewpoint)
{
    return viewpoint.Pinpoint.HasValue () && viewpoint.Pinpoint.Get ().Position.HasValue ();
}

// True for a view state with at least one selected element; restoring and isolating rely on that
// selection.
bool HasSelectedElements (const corvanta::models::Viewpoint& viewpoint)
{
    return viewpoint.ViewState.HasValue () && !viewpoint.ViewState.Get ().SelectedElements.Get ().IsEmpty ();
}

}  // namespace

// Reads the front window and the global marker state once, so every flag in the answer agrees with
// the same moment.
webmodels::response::UiActions WebIncommingInteractions::GetUiActions ()
{
    const bool planOr3D = bridge::IsPlanOr3DWindowCurrent ();
    const bool markersOn = SphereTracker::getInstance ()->GetGLobalCreateSphereState ();
    webmodels::response::UiActions actions;
    actions.CanCreateIssue.Set (planOr3D);
    actions.CanCreateIssueFromLocation.Set (planOr3D);
    // Creating from views does not depend on the current window, so it is always offered.
    actions.CanCreateIssueFromViews.Set (true);
    // Show and hide are complementary: exactly one of them is set, chosen by whether markers are
    // on now.
    actions.CanShowAllClashPinpoints.Set (!markersOn);
    actions.CanHideAllClashPinpoints.Set (markersOn);
    return actions;
}

// Every flag in the answer stays unset when bridge::LookUpIssue finds no issue, so the page offers
// no command for an unknown one.
webmodels::response::IssueActions WebIncommingInteractions::GetIssueActions (const GS::UniString& json)
{
    const ViewpointActions request = ReadViewpointRequest (json);
    const bool planOr3D = bridge::IsPlanOr3DWindowCurrent ();
    webmodels::response::IssueActions actions;
    const GS::Optional<corvanta::models::Issue> issue = bridge::LookUpIssue (request);
    if (!issue.HasValue ())
        return actions;
    actions.CanAddFromCurrentView.Set (planOr3D);
    actions.CanAddFromLocation.Set (planOr3D);
    actions.CanArchive.Set (true);
    actions.CanEditIssue.Set (true);
    actions.CanOpenOnWeb.Set (true);
    // The pinpoint flag looks at all viewpoints; the view-state flags look only at the one the
    // request names.
    bool anyPinpoint = false;
    bool viewState = false;
    for (const corvanta::models::Viewpoint& viewpoint : issue->Viewpoints.Get ()) {
        anyPinpoint = anyPinpoint || HasPinpointPosition (viewpoint);
        // Without "ViewPointId" no viewpoint matches, so restoring and isolating stay false. If
        // several viewpoints share the id, the last one decides.
        if (request.ViewPointId.HasValue () && viewpoint.ViewState.HasValue () && viewpoint.Id.HasValue () &&
            viewpoint.Id.Get () == request.ViewPointId.Get ()) {
            viewState = HasSelectedElements (viewpoint);
        }
    }
    actions.CanToggleShowHidePinPoints.Set (anyPinpoint);
    actions.CanRestoreViewState.Set (viewState);
    actions.CanIsolate.Set (viewState);
    // The marker state is asked of the tracker for this issue, separately from the global state
    // GetUiActions reports.
    actions.SpheresActive.Set (SphereTracker::getInstance ()->GetSphereStateForIssue (issue.Get ()));
    return actions;
}

webmodels::response::ViewpointActions WebIncommingInteractions::GetViewpointActions (const GS::UniString& json)
{
    const ViewpointActions request = ReadViewpointRequest (json);
    const bool planOr3D = bridge::IsPlanOr3DWindowCurrent ();
    webmodels::response::ViewpointActions actions;
    const GS::Optional<corvanta::models::Issue> issue = bridge::LookUpIssue (request);
    // Both the issue and "ViewPointId" are needed; otherwise no flag is set.
    if (!issue.HasValue () || !request.ViewPointId.HasValue ())
        return actions;
    // Stops at the first viewpoint with the requested id; with no match both flags stay unset.
    for (const corvanta::models::Viewpoint& viewpoint : issue->Viewpoints.Get ()) {
        if (viewpoint.Id.HasValue () && viewpoint.Id.Get () == request.ViewPointId.Get ()) {
            // Opening needs a perspective camera. Updating needs only the plan or 3D window,
            // whatever the viewpoint holds.
            actions.CanOpen.Set (viewpoint.PerspectiveCamera.HasValue ());
            actions.CanUpdateViewpoint.Set (planOr3D);
            break;
        }
    }
    return actions;
}

bool WebIncommingInteractions::QuickUpdateIssue (const GS::UniString& json)
{
    // The hub and project come from the current scope, never from the page's JSON.
    const std::optional<bridge::ServiceScope> scope = bridge::CurrentScope ();
    if (!scope)
        return false;
    const auto request = Velmora::Json::Converter<webRequestModels::QuickUpdateIssue>::FromString (json);
    if (!request.IssueId.HasValue ())
        return false;
    const auto client = CorvantaClient::getInstance ();
    const GS::Optional<corvanta::models::Issue> issue =
        client->GetIssue (scope->hub, scope->project, request.IssueId.Get ());
    if (!issue.HasValue () || !issue->Id.HasValue ())
        return false;
    // The body starts as the issue the service has now, so fields the page leaves out are sent
    // back unchanged.
    corvanta::models::requests::put::Issue body (issue.Get ());
    // ApplyTo replaces only the fields present in the request; for example, a request with only
    // "StatusId" changes the status and nothing else.
    request.ApplyTo (body);
    // The update is sent under the id the service returned, not the one the page sent.
    const bool updated = client->UpdateIssue (scope->hub, scope->project, issue->Id.Get (), body).HasValue ();
    // The kept copy no longer says what the issue is; the next question reads it again.
    AppState::getInstance ()->ForgetCurrentIssue (issue->Id.Get ());
    return updated;
}

bool WebIncommingInteractions::ArchiveIssue (long issueId)
{
    const std::optional<bridge::ServiceScope> scope = bridge::CurrentScope ();
    if (!scope)
        return false;
    // The cached issue is forgotten and the list refreshed whether or not the archive succeeded.
    const bool archived = CorvantaClient::getInstance ()->ArchiveIssue (scope->hub, scope->project, issueId);
    AppState::getInstance ()->ForgetCurrentIssue (issueId);
    // The list drops the archived issue, and shows it again when the service kept it.
    controllers::PaletteController::getInstance ()->ExecuteJs (qvWebEngine::PaletteIdentifiers::Issues,
                                                               "ApplyFilter();");
    return archived;
}

bool WebIncommingInteractions::OpenIssueOnWeb (long issueId)
{
    // Both the scope and the hub record with a name are needed: the name goes into the address,
    // the scope into the request.
    const std::optional<bridge::ServiceScope> scope = bridge::CurrentScope ();
    const GS::Optional<corvanta::models::Hub> hub = AppState::getInstance ()->getCurrentHub ();
    if (!scope || !hub.HasValue () || !hub->Name.HasValue ())
        return false;
    // Checked before the request: a hub whose name cannot start a host name has no web page.
    if (!bridge::IsDnsLabel (hub->Name.Get ()))
        return false;
    // The issue is fetched for its Number, which the web address uses instead of the id the page
    // passed.
    const GS::Optional<corvanta::models::Issue> issue =
        CorvantaClient::getInstance ()->GetIssue (scope->hub, scope->project, issueId);
    if (!issue.HasValue () || !issue->Number.HasValue ())
        return false;
    const auto config = ConfigService::getInstance ();
    // IssueWebAddress builds the address from the hub name, the configured main URL, the project
    // and the number; when it yields none, no browser is started.
    const GS::Optional<GS::UniString> address =
        bridge::IssueWebAddress (hub->Name.Get (), config->getMainUrl (), scope->project, issue->Number.Get ());
    if (!address.HasValue ())
        return false;
    // The browser program from the configuration is started with the address as its argument,
    // without waiting for it; its start result is the answer.
    return extension::Shell::OpenProcessNoWait (config->getBrowserProgram ().ToUtf8 (), address->ToUtf8 ());
}

}  // namespace services

namespace bridge {

using services::WebIncommingInteractions;

namespace {

// Each factory here ignores its context and returns the body the bridge runs for one page
// function; the body turns the handler's model into a JSON or boolean result.
Body UiActionsBody (const CallbackContext&)
{
    // This function takes no argument from the page, so the body ignores what it is given.
    return [] (const GS::Ref<JS::Base>&) { return JsonResult (WebIncommingInteractions::GetUiActions ()); };
}

// WithText hands the body the page's argument as text, which the handler parses as JSON.
Body IssueActionsBody (const CallbackContext&)
{
    return WithText (
        [] (const GS::UniString& json) { return JsonResult (WebIncommingInteractions::GetIssueActions (json)); });
}

Body ViewpointActionsBody (const CallbackContext&)
{
    return WithText (
        [] (const GS::UniString& json) { return JsonResult (WebIncommingInteractions::GetViewpointActions (json)); });
}

Body QuickUpdateBody (const CallbackContext&)
{
    return WithText (
        [] (const GS::UniString& json) { return BoolResult (WebIncommingInteractions::QuickUpdateIssue (json)); });
}

// WithInteger hands the body the page's argument as an integer issue id.
Body OpenOnWebBody (const CallbackContext&)
{
    return WithInteger ([] (long issueId) { return BoolResult (WebIncommingInteractions::OpenIssueOnWeb (issueId)); });
}

Body ArchiveBody (const CallbackContext&)
{
    return WithInteger ([] (long issueId) { return BoolResult (WebIncommingInteractions::ArchiveIssue (issueId)); });
}

}  // namespace

// Pairs each function id the bridge dispatches on with the factory that builds its body; an id
// must appear at most once across all row lists.
std::vector<CallbackRow> IssueActionRows ()
{
    return {{16, QuickUpdateBody},      {17, UiActionsBody}, {18, IssueActionsBody},
            {19, ViewpointActionsBody}, {29, OpenOnWebBody}, {31, ArchiveBody}};
}

}  // namespace bridge
}  // namespace velmora
