// The edit dialogs of one issue (window 3) and of several (window 6): opening them, the issue they
// show, the editing of viewpoint images in the user's image editor, publishing and cancelling.
#include <algorithm>
#include <string>

#include "GSDebug.hpp"
#include "PaletteIdentifiers.hpp"
#include "bridge/EditIssuePatch.hpp"
#include "bridge/JsonResults.hpp"
#include "bridge/WebIncommingInteractions.hpp"
#include "bridge/WebIncommingRows.hpp"
#include "connection/srv_CorvantaClient.hpp"
#include "ctrl_PaletteController.hpp"
#include "ext_Base64Routines.hpp"
#include "lgx_EditImageWorkers.hpp"
#include "models/SmallPagePayloads.hpp"
#include "srv_AppState.hpp"
#include "srv_MessageLoop.hpp"

namespace velmora {
namespace services {

namespace {

using Window = qvWebEngine::PaletteIdentifiers;

// Both ids the service calls are addressed with. CurrentScope builds one only when the hub and the
// project both have an id, so the default project 0 is never used.
struct Scope {
    GS::UniString hub;
    long project = 0;
};

// Reads the current hub and project from the app state. It gives NoValue when either is missing or
// has no id, so callers skip the service entirely. The project id is narrowed to long.
GS::Optional<Scope> CurrentScope ()
{
    const auto state = AppState::getInstance ();
    const GS::Optional<corvanta::models::Hub> hub = state->getCurrentHub ();
    const GS::Optional<corvanta::models::Project> project = state->getCurrentProject ();
    if (!hub.HasValue () || !hub->Id.HasValue () || !project.HasValue () || !project->Id.HasValue ())
        return GS::NoValue;
    return Scope {hub->Id.Get (), static_cast<long> (project->Id.Get ())};
}

// Queues the task on the message loop at high priority instead of running it now. The `true` that
// EditIssue and EditIssues give the page only means the task was queued.
void Post (std::function<void ()> task)
{
    messageloop::MessageLoopExt::getInstance ()->ExecFunction (std::move (task), GS::Message::HighPriority);
}

// Shows the dialog with the issue as the active one; returns when the dialog has closed. Edits
// still running then are abandoned: their images would belong to a dialog that is gone. Their
// editors stay open, as the user may not have saved yet.
void RunEditDialog (Window window, const corvanta::models::Issue& issue)
{
    AppState::getInstance ()->SetActiveIssue (issue);
    const auto controller = controllers::PaletteController::getInstance ();
    controller->Show (window);
    logic::EditImageWorkers::getInstance ()->CancelAll ();
    controller->Reload (window, nullptr);
}

// On the edit's worker thread: the page call that shows the edited image, made there because the
// base64 text of a big image takes seconds.
GS::UniString EditedImageCall (GS::Int64 viewpointId, const AppState::EditedImage& image)
{
    // A handle size of zero or less points the bytes at an empty literal, and std::max clamps the
    // length to 0. So an empty image becomes an empty base64 text and the handle is never read.
    const GSSize size = BMGetHandleSize (image.first.get ());
    const char* bytes = size > 0 ? *image.first.get () : "";
    webmodels::response::ImageEdited edited;
    edited.SetPng (GS::UniString (
        ::Base64Routines::Encode64 (std::string (bytes, static_cast<std::size_t> (std::max<GSSize> (size, 0))))
            .c_str ()));
    edited.viewId.Set (static_cast<long> (viewpointId));
    // The whole call text is built here on the worker, so the main thread only has to execute it.
    return "updateImage(" + Velmora::Json::Converter<webmodels::response::ImageEdited>::ToString (edited, true) + ")";
}

// On the main thread, once the image is stored and unlocked.
void TellEditPage (const GS::UniString& call)
{
    controllers::PaletteController::getInstance ()->ExecuteJs (Window::EditIssue, call);
}

// Sends every edited image again with its viewpoint; false when one did not reach the service.
bool UploadEditedImages (const Scope& scope, long issueId)
{
    const auto state = AppState::getInstance ();
    const auto client = CorvantaClient::getInstance ();
    bool allSent = true;
    // Each viewpoint is fetched again, so the update body is built from the service's current copy
    // and the edited image is sent alongside it.
    for (const GS::Int64 viewpointId : state->getAlteredVpImageKeys ()) {
        const GS::Optional<corvanta::models::Viewpoint> viewpoint =
            client->GetViewpoint (scope.hub, scope.project, issueId, static_cast<long> (viewpointId));
        const AppState::EditedImage image = state->GetAlteredVpImage (viewpointId);
        // A missing viewpoint or image counts as a failure, but the loop goes on, so the other
        // viewpoints are still sent.
        if (!viewpoint.HasValue () || image.first == nullptr) {
            allSent = false;
            continue;
        }
        const corvanta::models::requests::put::Viewpoint body (viewpoint.Get ());
        if (!client
                 ->UpdateViewpoint (scope.hub, scope.project, issueId, static_cast<long> (viewpointId), body,
                                    image.first.get ())
                 .HasValue ())
            allSent = false;
    }
    // With no altered images the loop never runs and the result is true.
    return allSent;
}

// Gives false without calling the service when there is no scope or no current issue id. Images
// are uploaded only after the issue update returned a value, because `&&` short-circuits. The
// current issue is forgotten whether or not publishing worked.
bool PublishOne (const GS::Optional<Scope>& scope, const webmodels::requests::UpdateIssue& form)
{
    const GS::Optional<corvanta::models::Issue> issue = AppState::getInstance ()->getCurrentIssue ();
    if (!scope.HasValue () || !issue.HasValue () || !issue->Id.HasValue ())
        return false;
    corvanta::models::requests::put::Issue body = webmodels::requests::UpdateIssue::ToPutModel (form);
    // A form without a default viewpoint keeps the issue's.
    if (!body.DefaultViewpointId.HasValue () && issue->DefaultViewpointId.HasValue ())
        body.DefaultViewpointId.Set (issue->DefaultViewpointId.Get ());
    const GS::Optional<corvanta::models::Issue> updated =
        CorvantaClient::getInstance ()->UpdateIssue (scope->hub, scope->project, issue->Id.Get (), body);
    const bool published = updated.HasValue () && UploadEditedImages (scope.Get (), issue->Id.Get ());
    // The availability questions' copy of this issue no longer says what it is.
    AppState::getInstance ()->ForgetCurrentIssue (issue->Id.Get ());
    return published;
}

// Makes one UpdateIssues call with a patch built from the form and every stored id. Edited images
// are not uploaded on this path. Every id is forgotten afterwards, even when the update failed.
bool PublishSeveral (const GS::Optional<Scope>& scope, const webmodels::requests::UpdateIssue& form)
{
    if (!scope.HasValue ())
        return false;
    const auto state = AppState::getInstance ();
    const GS::Array<GS::Int64> ids = state->getCurrentIssueIds ();
    const bool published =
        CorvantaClient::getInstance ()->UpdateIssues (scope->hub, scope->project, bridge::MultiEditPatch (form, ids));
    for (const GS::Int64 id : ids)
        state->ForgetCurrentIssue (id);
    return published;
}

}  // namespace

// Multi-edit mode is cleared even when the issue could not be fetched, so the next publish takes
// the single-issue path. The service call and the dialog run only when the queued task does.
bool WebIncommingInteractions::EditIssue (long issueId)
{
    Post ([issueId] {
        const GS::Optional<Scope> scope = CurrentScope ();
        if (!scope.HasValue ())
            return;
        const GS::Optional<corvanta::models::Issue> issue =
            CorvantaClient::getInstance ()->GetIssue (scope->hub, scope->project, issueId);
        AppState::getInstance ()->setIsInMultiEditMode (false);
        if (issue.HasValue ())
            RunEditDialog (Window::EditIssue, issue.Get ());
    });
    return true;
}

// The first id's issue stands for the whole selection in the dialog, while all ids are stored for
// publishing. With an empty array no issue is fetched and no dialog opens, yet multi-edit mode and
// an empty id list are still set.
bool WebIncommingInteractions::EditIssues (const GS::Array<long>& issueIds)
{
    Post ([issueIds] {
        const GS::Optional<Scope> scope = CurrentScope ();
        if (!scope.HasValue ())
            return;
        GS::Optional<corvanta::models::Issue> issue;
        if (!issueIds.IsEmpty ())
            issue = CorvantaClient::getInstance ()->GetIssue (scope->hub, scope->project, issueIds[0]);
        const auto state = AppState::getInstance ();
        state->setIsInMultiEditMode (true);
        GS::Array<GS::Int64> ids;
        // Widens each page id from long to GS::Int64 for the app state.
        for (const long id : issueIds)
            ids.Push (id);
        state->setCurrentIssueIds (ids);
        if (issue.HasValue ())
            RunEditDialog (Window::MultiEditIssue, issue.Get ());
    });
    return true;
}

GS::Optional<webmodels::requests::EditIssue> WebIncommingInteractions::editDialogGetActiveIssue ()
{
    const GS::Optional<corvanta::models::Issue> issue = AppState::getInstance ()->getCurrentIssue ();
    if (!issue.HasValue ())
        return GS::NoValue;
    return webmodels::requests::EditIssue (issue.Get ());
}

// Ignores the viewpoint id and always answers true.
bool WebIncommingInteractions::editDialogShowViewpoint (long)
{
    return true;
}

// Starts a worker for the viewpoint. EditedImageCall builds the page call on the worker thread,
// and TellEditPage runs it on the main thread. The answer is always NoValue: the image reaches the
// page later through updateImage.
GS::Optional<GS::UniString> WebIncommingInteractions::editDialogModifyViewpointImage (long viewpointId)
{
    logic::EditImageWorkers::getInstance ()->Start (viewpointId, EditedImageCall, TellEditPage);
    return GS::NoValue;
}

bool WebIncommingInteractions::editDialogPublish (const GS::UniString& json)
{
    const auto form = Velmora::Json::Converter<webmodels::requests::UpdateIssue>::FromString (json);
    const GS::Optional<Scope> scope = CurrentScope ();
    const auto state = AppState::getInstance ();
    // The edit dialog state is reset before publishing. The current mode, set when the dialog was
    // opened, then picks the publish path and the window to hide.
    state->ResetEditDialogState ();
    const auto controller = controllers::PaletteController::getInstance ();
    bool result = false;
    if (!state->getIsInMultiEditMode ()) {
        result = PublishOne (scope, form);
        controller->Hide (Window::EditIssue);
    } else {
        result = PublishSeveral (scope, form);
        controller->Hide (Window::MultiEditIssue);
    }
    // The issue list is refreshed whatever the result.
    controller->ExecuteJs (Window::Issues, "ApplyFilter();");
    // Released only after publishing, because UploadEditedImages reads the altered images.
    state->ReleaseAlteredImages ();
    return result;
}

// Sends nothing to the service. Images and dialog state are dropped, and the mode picks which of
// the two windows to hide.
bool WebIncommingInteractions::editDialogCancel ()
{
    const auto state = AppState::getInstance ();
    state->ReleaseAlteredImages ();
    state->ResetEditDialogState ();
    controllers::PaletteController::getInstance ()->Hide (state->getIsInMultiEditMode () ? Window::MultiEditIssue
                                                                                         : Window::EditIssue);
    return true;
}

}  // namespace services

namespace bridge {

using services::WebIncommingInteractions;

namespace {

Body EditIssueBody (const CallbackContext&)
{
    return WithInteger ([] (long id) { return BoolResult (WebIncommingInteractions::EditIssue (id)); });
}

Body EditIssuesBody (const CallbackContext&)
{
    return WithIntegerArray (
        [] (const GS::Array<long>& ids) { return BoolResult (WebIncommingInteractions::EditIssues (ids)); });
}

Body ActiveIssueBody (const CallbackContext&)
{
    // The one answer written with its absent members as null: the page expects every member.
    return [] (const GS::Ref<JS::Base>&) {
        return JsonOrNoValueResult (WebIncommingInteractions::editDialogGetActiveIssue (), false);
    };
}

Body ShowViewpointBody (const CallbackContext&)
{
    return WithInteger ([] (long id) { return BoolResult (WebIncommingInteractions::editDialogShowViewpoint (id)); });
}

Body ModifyImageBody (const CallbackContext&)
{
    return WithInteger ([] (long id) {
        const GS::Optional<GS::UniString> answer = WebIncommingInteractions::editDialogModifyViewpointImage (id);
        // NoValue becomes empty text. Since editDialogModifyViewpointImage always gives NoValue,
        // the page always receives empty text here.
        return TextResult (answer.HasValue () ? answer.Get () : GS::UniString ());
    });
}

Body PublishBody (const CallbackContext&)
{
    return WithText (
        [] (const GS::UniString& json) { return BoolResult (WebIncommingInteractions::editDialogPublish (json)); });
}

Body CancelBody (const CallbackContext&)
{
    return [] (const GS::Ref<JS::Base>&) { return BoolResult (WebIncommingInteractions::editDialogCancel ()); };
}

}  // namespace

std::vector<CallbackRow> EditingRows ()
{
    return {{23, EditIssueBody},   {25, EditIssuesBody}, {42, ActiveIssueBody}, {43, ShowViewpointBody},
            {44, ModifyImageBody}, {45, PublishBody},    {46, CancelBody}};
}

}  // namespace bridge
}  // namespace velmora
