/*
 * Registers each entry of a fixed table with the palette controller at start-up: a factory, a
 * title, a page provider and an initial size for each window id. Entries marked as palettes get a
 * BrowserPalette built from frame 32601 with its id; all other entries get a BrowserDialog built
 * from frame 32602. The factories and providers capture only the module, the id and the config
 * pointer. Windows are therefore built later, on demand, and each provider reads the configured
 * address again every time it is called.
 */
#include "BrowserWindowRegistrations.hpp"

#include <memory>

#include "BrowserDialog.hpp"
#include "BrowserPalette.hpp"
#include "ctrl_PaletteController.hpp"
#include "srv_Config.hpp"

namespace velmora {
namespace qvWebEngine {

namespace {

constexpr GSResID PaletteFrame = 32601;
constexpr GSResID DialogFrame = 32602;

using services::ConfigService;
using PageGetter = GS::UniString (ConfigService::*) () const;

struct Registration {
    PaletteIdentifiers id;
    // True makes a modeless BrowserPalette; false makes a modal BrowserDialog.
    bool palette;
    const char* title;
    PageGetter page;
    short width;
    short height;
};

const Registration registrations[] = {
    {PaletteIdentifiers::Issues, true, "Haldorin Zuvane", &ConfigService::getIssuePage, 400, 400},
    {PaletteIdentifiers::CreateIssue, false, "Create Issue", &ConfigService::getCreateIssuePage, 515, 630},
    {PaletteIdentifiers::EditIssue, false, "Edit Issue", &ConfigService::getEditIssuePage, 1000, 630},
    {PaletteIdentifiers::MultiEditIssue, false, "Edit Multiple Issues", &ConfigService::getMultiEditIssuePage, 535,
     430},
    {PaletteIdentifiers::Viewpoints, true, "Viewpoints", &ConfigService::getViewpointPage, 800, 600},
    {PaletteIdentifiers::CreateIssueFromViews, false, "Create from views", &ConfigService::getCreateFromViews, 515,
     590},
    {PaletteIdentifiers::Export, false, "Export", &ConfigService::getExportPage, 500, 900},
    {PaletteIdentifiers::ExportOverview, false, "Export Overview", &ConfigService::getExportOverview, 500, 500},
};

}  // namespace

void RegisterBrowserWindows (GSResModule ownModule)
{
    const auto controller = controllers::PaletteController::getInstance ();
    const std::shared_ptr<ConfigService> config = ConfigService::getInstance ();
    for (const Registration& r : registrations) {
        const PaletteIdentifiers id = r.id;
        if (r.palette) {
            controller->RegisterFactory (
                id, [ownModule, id] { return std::make_shared<BrowserPalette> (ownModule, PaletteFrame, id); });
        } else {
            controller->RegisterFactory (
                id, [ownModule] { return std::make_shared<ui::BrowserDialog> (ownModule, DialogFrame, ownModule); });
        }
        controller->SetConfiguration_WindowTitle (id, r.title);
        // Copied out of the table entry so that the lambda holds the member pointer itself.
        const PageGetter page = r.page;
        // Captures the shared config, so the address is read at each call and reflects any change
        // made to the configuration in between.
        controller->SetConfiguration_Url (id, [config, page] { return ((*config).*page) (); });
        controller->SetConfiguration_InitialSize (id, r.width, r.height);
    }
}

}  // namespace qvWebEngine
}  // namespace velmora
