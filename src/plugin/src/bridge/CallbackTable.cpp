#include "bridge/CallbackTable.hpp"

#include "PaletteIdentifiers.hpp"
#include "UI_BrowserWindow.hpp"
#include "bridge/BrowserCallbacksJS.hpp"
#include "bridge/WebIncommingRows.hpp"
#include "ctrl_PaletteController.hpp"

namespace velmora {
namespace bridge {

namespace {

Body VersionInfo (const CallbackContext& context)
{
    const GS::UniString versionText = context.versionText;
    return [versionText] (const GS::Ref<JS::Base>&) { return TextResult (versionText); };
}

Body SetWindowTitle (const CallbackContext& context)
{
    qvWebEngine::IBrowserWindow* window = context.window;
    return WithText ([window] (const GS::UniString& title) {
        if (window != nullptr)
            window->SetTitle (title);
        return BoolResult (true);
    });
}

Body LocalDateFormat (const CallbackContext&)
{
    return
        [] (const GS::Ref<JS::Base>&) { return TextResult (controllers::BrowserCallbacksJS::GetLocalDateString ()); };
}

Body TestBool (const CallbackContext&)
{
    return [] (const GS::Ref<JS::Base>&) { return BoolResult (true); };
}

Body CloseExportStatus (const CallbackContext&)
{
    return [] (const GS::Ref<JS::Base>&) {
        controllers::PaletteController::getInstance ()->Hide (qvWebEngine::PaletteIdentifiers::ExportOverview);
        return Undefined ();
    };
}

}  // namespace

const std::vector<CallbackRow>& CallbackRows ()
{
    static const std::vector<CallbackRow> rows = {
        {1, VersionInfo}, {3, SetWindowTitle}, {4, LocalDateFormat},    {5, AuthInfosBody}, {6, ArchicadVersionBody},
        {7, FetchBody},   {8, HubsBody},       {9, ProjectsBody},       {10, ProjectBody},  {11, SetActiveProjectBody},
        {12, IssuesBody}, {13, UserInfoBody},  {39, ActiveProjectBody}, {65, TestBool},     {68, CloseExportStatus},
        {72, LogoutBody},
    };
    return rows;
}

}  // namespace bridge
}  // namespace velmora
