// The viewpoints of an issue and the markers: the Viewpoints palette, one viewpoint shown in the
// model, its selection restored or isolated, the current view added as a new viewpoint (with a
// marker at a picked point) or put in place of one, the markers of one issue or of all shown or
// hidden, and the pages' clipping-area-only flag.
#include "PaletteIdentifiers.hpp"
#include "bridge/BoolRows.hpp"
#include "bridge/IssueCache.hpp"
#include "bridge/ServiceScope.hpp"
#include "bridge/TemporaryMarker.hpp"
#include "bridge/WebIncommingInteractions.hpp"
#include "bridge/WebIncommingRows.hpp"
#include "connection/srv_CorvantaClient.hpp"
#include "ctrl_PaletteController.hpp"
#include "models/ActionFlags.hpp"
#include "modelviews/lgx_ViewpointLoader.hpp"
#include "modelviews/srv_SphereLib.hpp"
#include "modelviews/srv_SphereTracker.hpp"
#include "srv_AppState.hpp"

namespace velmora {
namespace services {

namespace {

using bridge::CurrentScope;
using bridge::ServiceScope;
using controllers::PaletteController;
using WindowId = qvWebEngine::PaletteIdentifiers;
using webmodels::requests::ViewpointActions;

ViewpointActions ReadRequest (const GS::UniString& json)
{
    return Velmora::Json::Converter<ViewpointActions>::FromString (json);
}

// The issue, fetched afresh with its viewpoints; none without a current project.
GS::Optional<corvanta::models::Issue> FetchIssue (long issueId)
{
    const std::optional<ServiceScope> scope = CurrentScope ();
    if (!scope)
        return GS::NoValue;
    return CorvantaClient::getInstance ()->GetIssue (scope->hub, scope->project, issueId);
}

// The viewpoint a request names, its issue taken from the cache; none without a current project.
std::optional<corvanta::models::Viewpoint> AskedViewpoint (const GS::UniString& json)
{
    const std::optional<ServiceScope> scope = CurrentScope ();
    if (!scope)
        return std::nullopt;
    return bridge::CachedViewpoint (*scope, ReadRequest (json));
}

// The issue palette's page lists its issues again.
void RefreshIssueList ()
{
    PaletteController::getInstance ()->ExecuteJs (WindowId::Issues, "ApplyFilter();");
}

// Captures the current view; none when the capture gave no viewpoint.
GS::Optional<corvanta::models::requests::put::Viewpoint> Capture ()
{
    const auto state = AppState::getInstance ();
    state->extractViewpoint ();
    return state->getExtractedViewpoint ();
}

// Posts the last capture as a new viewpoint of the issue; the stored viewpoint, or none. The kept
// copy of that issue no longer lists all its viewpoints once one was added.
GS::Optional<corvanta::models::Viewpoint> AddCapture (const ServiceScope& scope, long issueId,
                                                      const corvanta::models::requests::put::Viewpoint& capture)
{
    const auto state = AppState::getInstance ();
    const GS::Optional<corvanta::models::Viewpoint> stored = CorvantaClient::getInstance ()->AddViewpoint (
        scope.hub, scope.project, issueId, capture, state->getViewpointImage ());
    if (stored.HasValue ())
        state->ForgetCurrentIssue (issueId);
    return stored;
}

}  // namespace

bool WebIncommingInteractions::OpenViewpoints (long issueId)
{
    const GS::Optional<corvanta::models::Issue> issue = FetchIssue (issueId);
    if (!issue.HasValue ())
        return false;
    AppState::getInstance ()->SetActiveIssue (issue.Get ());
    const auto windows = PaletteController::getInstance ();
    windows->Show (WindowId::Viewpoints);
    windows->Reload (WindowId::Viewpoints, nullptr);
    return true;
}

bool WebIncommingInteractions::OpenViewpoint (const GS::UniString& json)
{
    const std::optional<ServiceScope> scope = CurrentScope ();
    const ViewpointActions request = ReadRequest (json);
    if (!scope || !request.IssueId.HasValue () || !request.ViewPointId.HasValue ())
        return false;
    const GS::Optional<corvanta::models::Viewpoint> viewpoint = CorvantaClient::getInstance ()->GetViewpoint (
        scope->hub, scope->project, request.IssueId.Get (), request.ViewPointId.Get ());
    if (!viewpoint.HasValue ())
        return false;
    // A viewpoint whose camera cannot be drawn is refused with the view unchanged: the page hears so.
    return logic::ViewpointLoader::LoadViewpoint (viewpoint.Get ());
}

bool WebIncommingInteractions::TogglePinpoints (long issueId)
{
    const GS::Optional<corvanta::models::Issue> issue = FetchIssue (issueId);
    if (!issue.HasValue ())
        return false;
    const auto tracker = SphereTracker::getInstance ();
    if (tracker->GetSphereStateForIssue (issue.Get ()))
        tracker->RemoveSpheresForIssue (issue.Get ());
    else
        tracker->CreateSpheresForIssue (issue.Get ());
    return true;
}

bool WebIncommingInteractions::RestoreViewstate (const GS::UniString& json)
{
    const std::optional<corvanta::models::Viewpoint> viewpoint = AskedViewpoint (json);
    if (!viewpoint)
        return false;
    if (viewpoint->ViewState.HasValue ())
        logic::ViewpointLoader::SetSelection (viewpoint->ViewState.Get ().SelectedElements.Get ());
    return true;
}

bool WebIncommingInteractions::Isolate (const GS::UniString& json)
{
    const std::optional<corvanta::models::Viewpoint> viewpoint = AskedViewpoint (json);
    if (!viewpoint)
        return false;
    logic::ViewpointLoader::IsolateElements (viewpoint.value ());
    return true;
}

bool WebIncommingInteractions::AddViewpointFromLocation (long issueId)
{
    const std::optional<ServiceScope> scope = CurrentScope ();
    if (!scope)
        return false;
    const auto markers = SphereLib::getInstance ();
    const GS::Optional<API_GetPointType> picked = markers->getUserLocation ();
    if (!picked.HasValue ())
        return false;
    const API_Guid marker = markers->CreateSphere (picked->pos);
    const auto state = AppState::getInstance ();
    state->setVPLocation (picked->pos);
    const GS::Optional<corvanta::models::requests::put::Viewpoint> capture = Capture ();
    // The point was this capture's alone: later captures must not carry it.
    state->clearVPLocation ();
    const GS::Optional<corvanta::models::Viewpoint> stored = capture.HasValue ()
                                                                 ? AddCapture (*scope, issueId, capture.Get ())
                                                                 : GS::Optional<corvanta::models::Viewpoint> ();
    // A marker that no stored viewpoint took stands for nothing. One that was stored but could not
    // be tagged goes too: the next list fetch places the viewpoint's marker.
    if (!stored.HasValue () || !stored->Id.HasValue () || !bridge::TieMarker (issueId, stored->Id.Get (), marker))
        bridge::RemoveTemporaryMarker (marker);
    if (capture.HasValue ())
        RefreshIssueList ();
    return stored.HasValue ();
}

bool WebIncommingInteractions::AddViewpointFromView (long issueId)
{
    const std::optional<ServiceScope> scope = CurrentScope ();
    if (!scope)
        return false;
    const GS::Optional<corvanta::models::requests::put::Viewpoint> capture = Capture ();
    if (!capture.HasValue ())
        return false;
    const bool stored = AddCapture (*scope, issueId, capture.Get ()).HasValue ();
    RefreshIssueList ();
    return stored;
}

bool WebIncommingInteractions::UpdateViewpoint (const GS::UniString& json)
{
    const std::optional<ServiceScope> scope = CurrentScope ();
    const ViewpointActions request = ReadRequest (json);
    if (!scope || !request.IssueId.HasValue () || !request.ViewPointId.HasValue ())
        return false;
    const GS::Optional<corvanta::models::requests::put::Viewpoint> capture = Capture ();
    if (!capture.HasValue ())
        return false;
    const auto state = AppState::getInstance ();
    const bool replaced =
        CorvantaClient::getInstance ()
            ->UpdateViewpoint (scope->hub, scope->project, request.IssueId.Get (), request.ViewPointId.Get (),
                               capture.Get (), state->getViewpointImage ())
            .HasValue ();
    if (replaced)
        state->ForgetCurrentIssue (request.IssueId.Get ());
    RefreshIssueList ();
    return replaced;
}

bool WebIncommingInteractions::ToggleShowHideAllClashPinPoints (bool on)
{
    SphereTracker::getInstance ()->SetGlobalCreateSphereState (on);
    RefreshIssueList ();
    return true;
}

bool WebIncommingInteractions::ViewpointsDialogCancel ()
{
    PaletteController::getInstance ()->Hide (WindowId::Viewpoints);
    return true;
}

bool WebIncommingInteractions::GetClippingAreaOnlyState ()
{
    return AppState::getInstance ()->getClippingAreaOnlyState ();
}

bool WebIncommingInteractions::ToggleClippingAreaOnly ()
{
    const auto state = AppState::getInstance ();
    return state->setClippingAreaOnlyState (!state->getClippingAreaOnlyState ());
}

}  // namespace services

namespace bridge {

using services::WebIncommingInteractions;

namespace {

bool ShowAll ()
{
    return WebIncommingInteractions::ToggleShowHideAllClashPinPoints (true);
}

bool HideAll ()
{
    return WebIncommingInteractions::ToggleShowHideAllClashPinPoints (false);
}

}  // namespace

std::vector<CallbackRow> ViewpointRows ()
{
    using W = WebIncommingInteractions;
    return {{14, PlainRow<W::GetClippingAreaOnlyState>},
            {15, PlainRow<W::ToggleClippingAreaOnly>},
            {24, IssueIdRow<W::OpenViewpoints>},
            {26, RequestRow<W::OpenViewpoint>},
            {27, IssueIdRow<W::TogglePinpoints>},
            {28, RequestRow<W::RestoreViewstate>},
            {30, RequestRow<W::Isolate>},
            {32, IssueIdRow<W::AddViewpointFromLocation>},
            {33, IssueIdRow<W::AddViewpointFromView>},
            {34, RequestRow<W::UpdateViewpoint>},
            {35, PlainRow<ShowAll>},
            {36, PlainRow<HideAll>},
            {47, PlainRow<W::ViewpointsDialogCancel>}};
}

}  // namespace bridge
}  // namespace velmora
