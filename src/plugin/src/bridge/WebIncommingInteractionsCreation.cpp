// Creating an issue: the create-issue dialog opened from the current view or from a point the user
// picks in the model, the capture of the view and its snapshot, an image the page sends instead,
// and the dialog's confirmation and cancellation. A marker placed at a picked point belongs to the
// new issue once the service has stored it with a pinpoint; otherwise it is removed again.
#include <cstring>

#include "ACAPinc.h"
#include "BM.hpp"
#include "GSDebug.hpp"
#include "PaletteIdentifiers.hpp"
#include "bridge/BoolRows.hpp"
#include "bridge/IssueImageText.hpp"
#include "bridge/ServiceScope.hpp"
#include "bridge/TemporaryMarker.hpp"
#include "bridge/WebIncommingInteractions.hpp"
#include "bridge/WebIncommingRows.hpp"
#include "connection/srv_CorvantaClient.hpp"
#include "ctrl_PaletteController.hpp"
#include "ext_Base64Routines.hpp"
#include "models/IssueForms.hpp"
#include "modelviews/srv_SphereLib.hpp"
#include "srv_AppState.hpp"
#include "srv_MessageLoop.hpp"

namespace velmora {
namespace services {

namespace {

using controllers::PaletteController;
using WindowId = qvWebEngine::PaletteIdentifiers;

void Post (std::function<void ()> task)
{
    messageloop::MessageLoopExt::getInstance ()->ExecFunction (std::move (task), GS::Message::HighPriority);
}

// Shows the create-issue dialog and returns when it has closed. The dialog starts without the
// capture or image of an earlier one: only what this dialog captured is sent with its issue.
void ShowCreateDialog ()
{
    AppState::getInstance ()->ForgetCapture ();
    const auto windows = PaletteController::getInstance ();
    windows->Reload (WindowId::CreateIssue, nullptr);
    windows->Show (WindowId::CreateIssue);
}

// Ties the pending marker to the new issue when the service gave the issue's first viewpoint a
// pinpoint: tagged, then recorded under that viewpoint. False when it could not be tied.
bool TakeMarker (const bridge::ServiceScope& scope, long issueId, const API_Guid& marker)
{
    const GS::Optional<corvanta::models::Issue> fetched =
        CorvantaClient::getInstance ()->GetIssue (scope.hub, scope.project, issueId);
    if (!fetched.HasValue () || fetched->Viewpoints.Get ().IsEmpty ())
        return false;
    const corvanta::models::Viewpoint& first = fetched->Viewpoints.Get ()[0];
    return first.Pinpoint.HasValue () && first.Id.HasValue () && bridge::TieMarker (issueId, first.Id.Get (), marker);
}

}  // namespace

bool WebIncommingInteractions::CreateIssue ()
{
    Post ([] {
        if (!bridge::CurrentScope ())
            return;
        AppState::getInstance ()->clearVPLocation ();
        ShowCreateDialog ();
    });
    return true;
}

bool WebIncommingInteractions::CreateIssueFromLocation ()
{
    SphereLib::getInstance ()->spherePlaced = false;
    Post ([] {
        if (!bridge::CurrentScope ())
            return;
        const auto markers = SphereLib::getInstance ();
        const GS::Optional<API_GetPointType> picked = markers->getUserLocation ();
        PaletteController::getInstance ()->ExecuteJs (WindowId::Issues, "closeLocalizeHelpScreen()");
        if (!picked.HasValue ())
            return;
        markers->spherePlaced = true;
        const API_Guid marker = markers->CreateSphere (picked->pos);
        const auto state = AppState::getInstance ();
        if (marker != APINULLGuid)
            state->SetSphereObject (marker);
        state->setVPLocation (picked->pos);
        ShowCreateDialog ();
        // The point was this dialog's: a later capture elsewhere must not carry it.
        state->clearVPLocation ();
        // Closed by its close box, neither confirmed nor cancelled: no issue took the marker.
        if (bridge::IsUntakenMarker (marker))
            bridge::RemoveTemporaryMarker (marker);
    });
    return true;
}

GS::Optional<GS::UniString> WebIncommingInteractions::ExtractViewpoint ()
{
    const auto state = AppState::getInstance ();
    state->extractViewpoint ();
    const GSHandle image = state->getViewpointImage ();
    if (image == nullptr)
        return GS::NoValue;
    const std::string bytes (*image, static_cast<std::size_t> (BMhGetSize (image)));
    return GS::UniString ("data:image/png;base64, ") + GS::UniString (Base64Routines::Encode64 (bytes));
}

bool WebIncommingInteractions::SetIssueImage (const GS::UniString& base64)
{
    const std::optional<std::string> bytes = bridge::ReadIssueImageText (base64.ToUtf8 ());
    if (!bytes)
        return false;
    GSHandle handle = BMAllocateHandle (static_cast<GSSize> (bytes->size ()), 2, 0);
    if (handle == nullptr)
        return false;
    std::memcpy (*handle, bytes->data (), bytes->size ());
    return AppState::getInstance ()->setImage (handle);
}

bool WebIncommingInteractions::ConfirmCreateIssueDialog (const GS::UniString& json)
{
    const auto form = Velmora::Json::Converter<webmodels::requests::CreateIssue>::FromString (json);
    const corvanta::models::requests::put::Issue body = webmodels::requests::CreateIssue::ToPutModel (form);
    const auto state = AppState::getInstance ();
    const GS::Optional<API_Guid> marker = state->get_sphereObject ();
    bool created = false;
    bool markerTaken = false;
    if (const std::optional<bridge::ServiceScope> scope = bridge::CurrentScope ()) {
        const GS::Optional<corvanta::models::Issue> issue = CorvantaClient::getInstance ()->CreateIssue (
            scope->hub, scope->project, body, state->getExtractedViewpoint (), state->getViewpointImage ());
        created = issue.HasValue ();
        if (created && marker.HasValue () && issue->Id.HasValue ())
            markerTaken = TakeMarker (*scope, issue->Id.Get (), marker.Get ());
    }
    if (marker.HasValue ()) {
        if (!markerTaken)
            bridge::RemoveTemporaryMarker (marker.Get ());
        state->ResetSphereObject ();
        SphereLib::getInstance ()->ReleaseCustomLayerCombination ();
    }
    const auto windows = PaletteController::getInstance ();
    windows->Hide (WindowId::CreateIssue);
    windows->ExecuteJs (WindowId::Issues, "ApplyFilter({Page: 1});");
    return created;
}

bool WebIncommingInteractions::CancelCreateIssueDialog ()
{
    const auto state = AppState::getInstance ();
    const GS::Optional<API_Guid> marker = state->get_sphereObject ();
    if (marker.HasValue ()) {
        bridge::RemoveTemporaryMarker (marker.Get ());
        state->ResetSphereObject ();  // deleted: a second cancel must not delete it again
    }
    SphereLib::getInstance ()->ReleaseCustomLayerCombination ();
    PaletteController::getInstance ()->Hide (WindowId::CreateIssue);
    return true;
}

}  // namespace services

namespace bridge {

using services::WebIncommingInteractions;

namespace {

Body SpherePlacedBody (const CallbackContext&)
{
    return [] (const GS::Ref<JS::Base>&) {
        const bool placed = services::SphereLib::getInstance ()->spherePlaced;
        DBPrintf (placed ? "sphere placed\n" : "sphere not place \n");
        return IntegerResult (placed ? 1 : 0);
    };
}

Body ExtractViewpointBody (const CallbackContext&)
{
    return [] (const GS::Ref<JS::Base>&) {
        const GS::Optional<GS::UniString> snapshot = WebIncommingInteractions::ExtractViewpoint ();
        return snapshot.HasValue () ? TextResult (snapshot.Get ()) : NoValue ();
    };
}

}  // namespace

std::vector<CallbackRow> CreationRows ()
{
    using W = WebIncommingInteractions;
    return {{2, SpherePlacedBody},
            {20, PlainRow<W::CreateIssue>},
            {21, PlainRow<W::CreateIssueFromLocation>},
            {37, PlainRow<W::CancelCreateIssueDialog>},
            {38, ExtractViewpointBody},
            {40, RequestRow<W::ConfirmCreateIssueDialog>},
            {41, RequestRow<W::SetIssueImage>}};
}

}  // namespace bridge
}  // namespace velmora
