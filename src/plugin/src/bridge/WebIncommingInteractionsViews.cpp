// The page functions of issues from views: the create-from-views dialog, the views it offers (the
// 3D views of the view map), and one issue per chosen view, each with the capture of its own view
// (its picture left out when none could be taken, never another view's).
#include "ACAPinc.h"
#include "GSDebug.hpp"
#include "GSException.hpp"
#include "PaletteIdentifiers.hpp"
#include "bridge/JsonResults.hpp"
#include "bridge/WebIncommingInteractions.hpp"
#include "bridge/WebIncommingRows.hpp"
#include "connection/srv_CorvantaClient.hpp"
#include "ctrl_PaletteController.hpp"
#include "models/IssueForms.hpp"
#include "modelviews/ext_NavigatorAccess.hpp"
#include "modelviews/ext_NavigatorView.hpp"
#include "modelviews/lgx_ViewpointLoader.hpp"
#include "srv_AppState.hpp"
#include "srv_MessageLoop.hpp"

namespace velmora {
namespace services {

namespace {

using qvWebEngine::PaletteIdentifiers;

// Opens the view that the text names. False when the text names no navigator item or the host
// cannot go to its view: an issue made then would carry the capture of another view.
bool OpenView (const GS::UniString& viewId, API_NavigatorItem* item)
{
    const API_Guid guid = APIGuidFromString (viewId.ToCStr (CC_UTF8));
    *item = API_NavigatorItem {};
    if (guid == APINULLGuid || ACAPI_Navigator_GetNavigatorItem (&guid, item) != NoError)
        return false;
    return extensions::NavigatorView::LoadView (*item);
}

// What goes with an issue: the viewpoint of the view just opened and its picture (held by the
// state; null when the picture could not be taken).
struct ViewCapture {
    GS::Optional<corvanta::models::requests::put::Viewpoint> viewpoint;
    GSHandle image = nullptr;
};

// Captures the view now current afresh: the state's capture of the view before is dropped first,
// so a picture that cannot be taken leaves none rather than the last one. A picture that fails by
// raising does so before the viewpoint is read; the viewpoint is then read alone.
ViewCapture CaptureCurrentView ()
{
    const auto state = AppState::getInstance ();
    state->ForgetCapture ();
    try {
        state->extractViewpoint ();
        return {state->getExtractedViewpoint (), state->getViewpointImage ()};
    } catch (const GS::GSException& e) {
        DBPrintf ("crt_views_Publish: the picture failed: %s\n", e.GetMessage ());
        return {logic::ViewpointLoader::ExtractViewpoint (), nullptr};
    }
}

}  // namespace

bool WebIncommingInteractions::CreateIssueFromViews ()
{
    messageloop::MessageLoopExt::getInstance ()->ExecFunction (
        [] {
            const auto state = AppState::getInstance ();
            if (!state->getCurrentHub ().HasValue () || !state->getCurrentProject ().HasValue ())
                return;
            state->clearVPLocation ();
            controllers::PaletteController::getInstance ()->Show (PaletteIdentifiers::CreateIssueFromViews);
        },
        GS::Message::HighPriority);
    return true;
}

GS::Array<webmodels::response::IdName> WebIncommingInteractions::getAvailableViews ()
{
    API_NavigatorMapID map = API_PublicViewMap;
    const auto axonometries = extensions::NavigatorAccess::FindAllWithinTree (map, API_AxonometryNavItem);
    const auto perspectives = extensions::NavigatorAccess::FindAllWithinTree (map, API_PerspectiveNavItem);
    GS::Array<webmodels::response::IdName> views;
    for (const auto* list : {&perspectives, &axonometries}) {
        for (const auto& found : *list) {
            webmodels::response::IdName view;
            view.Id.Set (APIGuidToString (found.second));
            view.Name.Set (found.first);
            views.Push (view);
        }
    }
    return views;
}

bool WebIncommingInteractions::CancelIssueViewsDialog ()
{
    controllers::PaletteController::getInstance ()->Hide (PaletteIdentifiers::CreateIssueFromViews);
    return true;
}

bool WebIncommingInteractions::ConfirmCreateIssueFromViewsDialog (const GS::UniString& json)
{
    const auto form = Velmora::Json::Converter<webmodels::requests::CreateIssue>::FromString (json);
    const GS::Array<GS::UniString> viewIds = form.Views.Get ();
    const auto state = AppState::getInstance ();
    const GS::Optional<corvanta::models::Hub> hub = state->getCurrentHub ();
    const GS::Optional<corvanta::models::Project> project = state->getCurrentProject ();
    const bool scoped = hub.HasValue () && project.HasValue () && hub->Id.HasValue () && project->Id.HasValue ();
    GS::USize made = 0;
    if (scoped) {
        for (const GS::UniString& viewId : viewIds) {
            API_NavigatorItem item {};
            if (!OpenView (viewId, &item)) {
                DBPrintf ("crt_views_Publish: view %s skipped: not found or not opened\n",
                          viewId.ToCStr (CC_UTF8).Get ());
                continue;
            }
            const GS::UniString title = extensions::NavigatorAccess::GetFullName (item);
            if (title.IsEmpty ()) {
                DBPrintf ("crt_views_Publish: view %s skipped: it has no name to title an issue\n",
                          viewId.ToCStr (CC_UTF8).Get ());
                continue;
            }
            const ViewCapture capture = CaptureCurrentView ();
            corvanta::models::requests::put::Issue body = webmodels::requests::CreateIssue::ToPutModel (form);
            body.Title.Set (title);
            const auto created = CorvantaClient::getInstance ()->CreateIssue (hub->Id.Get (), project->Id.Get (), body,
                                                                              capture.viewpoint, capture.image);
            made += created.HasValue () ? 1 : 0;
        }
    }
    DBPrintf ("crt_views_Publish: %u of %u issues created\n", static_cast<unsigned> (made),
              static_cast<unsigned> (viewIds.GetSize ()));
    const auto windows = controllers::PaletteController::getInstance ();
    windows->Hide (PaletteIdentifiers::CreateIssueFromViews);
    windows->ExecuteJs (PaletteIdentifiers::Issues, "ApplyFilter({Page: 1});");
    return made == viewIds.GetSize ();
}

}  // namespace services

namespace bridge {

using services::WebIncommingInteractions;

namespace {

Body CreateIssueFromViewsBody (const CallbackContext&)
{
    return [] (const GS::Ref<JS::Base>&) { return BoolResult (WebIncommingInteractions::CreateIssueFromViews ()); };
}

Body AvailableViewsBody (const CallbackContext&)
{
    return [] (const GS::Ref<JS::Base>&) { return JsonResult (WebIncommingInteractions::getAvailableViews ()); };
}

Body CancelViewsDialogBody (const CallbackContext&)
{
    return [] (const GS::Ref<JS::Base>&) { return BoolResult (WebIncommingInteractions::CancelIssueViewsDialog ()); };
}

Body PublishViewsBody (const CallbackContext&)
{
    return WithText ([] (const GS::UniString& json) {
        return BoolResult (WebIncommingInteractions::ConfirmCreateIssueFromViewsDialog (json));
    });
}

}  // namespace

std::vector<CallbackRow> IssuesFromViewsRows ()
{
    return {
        {22, CreateIssueFromViewsBody}, {69, AvailableViewsBody}, {70, CancelViewsDialogBody}, {71, PublishViewsBody}};
}

}  // namespace bridge
}  // namespace velmora
