/*
 * Gathers every area's rows, plus the few rows whose bodies are defined here, into one list
 * ordered by place; GenerateCBObject turns that list into page functions. Each make function reads
 * the context once, when an object is built, and returns a body that runs on each page call.
 */
#include "bridge/CallbackTable.hpp"

#include <algorithm>

#include "PaletteIdentifiers.hpp"
#include "UI_BrowserWindow.hpp"
#include "bridge/BrowserCallbacksJS.hpp"
#include "bridge/ConversationRows.hpp"
#include "bridge/WebIncommingRows.hpp"
#include "ctrl_PaletteController.hpp"

namespace velmora {
namespace bridge {

namespace {

Body VersionInfo (const CallbackContext& context)
{
    // Copied into the body because the context is only borrowed while the object is built, and the
    // body outlives it.
    const GS::UniString versionText = context.versionText;
    return [versionText] (const GS::Ref<JS::Base>&) { return TextResult (versionText); };
}

Body SetWindowTitle (const CallbackContext& context)
{
    qvWebEngine::IBrowserWindow* window = context.window;
    return WithText ([window] (const GS::UniString& title) {
        // With no window the title is dropped, but the page still gets true.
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
    // Built once, on the first call, and shared by every object built afterwards.
    static const std::vector<CallbackRow> rows = [] {
        std::vector<CallbackRow> all = {
            {1, VersionInfo}, {3, SetWindowTitle}, {4, LocalDateFormat}, {65, TestBool}, {68, CloseExportStatus},
        };
        for (const auto area : {SessionRows, IssueListRows, FetchRelayRows, ConversationRows, IssuesFromViewsRows,
                                EditingRows, PublishingRows, CreationRows, ViewpointRows, IssueActionRows}) {
            const std::vector<CallbackRow> areaRows = area ();
            all.insert (all.end (), areaRows.begin (), areaRows.end ());
        }
        // Sorting by number puts the rows in place order whatever the areas' order; rows with the
        // same number are kept, not merged.
        std::sort (all.begin (), all.end (),
                   [] (const CallbackRow& a, const CallbackRow& b) { return a.number < b.number; });
        return all;
    }();
    return rows;
}

}  // namespace bridge
}  // namespace velmora
