// The page functions of issues from views: the create-from-views dialog, the views it offers (the
// 3D views of the view map), and one issue per chosen view, each with the capture of its own view.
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
#include "srv_AppState.hpp"
#include "srv_MessageLoop.hpp"

namespace velmora {
namespace services {

namespace {

using qvWebEngine::PaletteIdentifiers;

// Opens the view that the text names and captures it. False, with nothing made, when the text
// names no navigator item, the host cannot go to its view, or the capture gives no viewpoint or no
// picture: an issue made then would carry another view's capture.
bool OpenAndCapture (const GS::UniString& viewId, API_NavigatorItem* item)
{
    const API_Guid guid = APIGuidFromString (viewId.ToCStr (CC_UTF8));
    *item = API_NavigatorItem {};
    if (guid == APINULLGuid || ACAPI_Navigator_GetNavigatorItem (&guid, item) != NoError)
        return false;
    if (!extensions::NavigatorView::LoadView (*item))
        return false;
    const auto state = AppState::getInstance ();
    try {
        state->extractViewpoint ();
    } catch (const GS::GSException& e) {
        // A snapshot that fails raises before the state's capture is replaced: what it holds is the
        // previous view's.
        DBPrintf ("crt_views_Publish: the capture failed: %s\n", e.GetMessage ());
        return false;
    }
    return state->getExtractedViewpoint ().HasValue () && state->getViewpointImage () != nullptr;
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
            if (!OpenAndCapture (viewId, &item)) {
                DBPrintf ("crt_views_Publish: view %s skipped: not found, not opened or not captured\n",
                          viewId.ToCStr (CC_UTF8).Get ());
                continue;
            }
            const GS::UniString title = extensions::NavigatorAccess::GetFullName (item);
            if (title.IsEmpty ()) {
                DBPrintf ("crt_views_Publish: view %s skipped: it has no name to title an issue\n",
                          viewId.ToCStr (CC_UTF8).Get ());
                continue;
            }
            corvanta::models::requests::put::Issue body = webmodels::requests::CreateIssue::ToPutModel (form);
            body.Title.Set (title);
            const auto created = CorvantaClient::getInstance ()->CreateIssue (
                hub->Id.Get (), project->Id.Get (), body, state->getExtractedViewpoint (), state->getViewpointImage ());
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
