// The window controller: creates, shows, hides, reloads and scripts the add-on's browser windows,
// keyed by their identifier. Its table of live windows is what keeps them alive.
#ifndef VELMORA_CONTROLLERS_PALETTECONTROLLER_HPP
#define VELMORA_CONTROLLERS_PALETTECONTROLLER_HPP

#include <functional>
#include <memory>
#include <mutex>

#include "HashTable.hpp"
#include "Pair.hpp"
#include "PaletteIdentifiers.hpp"
#include "UI_BrowserWindow.hpp"
#include "UniString.hpp"

namespace velmora {
namespace controllers {

class PaletteController {
public:
    using Id = qvWebEngine::PaletteIdentifiers;
    using WindowPtr = std::shared_ptr<qvWebEngine::IBrowserWindow>;
    using Factory = std::function<WindowPtr ()>;
    using PageProvider = std::function<GS::UniString ()>;

    static std::shared_ptr<PaletteController> getInstance ();

    void RegisterFactory (const Id& id, Factory factory);  // replaces an earlier factory
    // The first value for an identifier stays; later calls are ignored.
    void SetConfiguration_WindowTitle (const Id& id, const GS::UniString& title);
    void SetConfiguration_Url (const Id& id, PageProvider provider);
    void SetConfiguration_InitialSize (const Id& id, short width, short height);

    // Hides the other visible windows (never the issue list), then shows this one: creates,
    // initialises and shows it when it is not live; a dialog's modal loop runs inside this call
    // and the dialog is destroyed after it.
    void Show (const Id& id);
    void Hide (const Id& id);
    bool ToggleVisibility (const Id& id);  // true when it showed the window
    void Reload (const Id& id, const GS::UniString* suffix);
    // Runs the script in the live window's page; the window runs it only in the add-on's own page.
    void ExecuteJs (const Id& id, const GS::UniString& script);
    void ClearCache (const Id& id);
    // Whether the window is live (a palette from its first showing on, also while hidden).
    bool IsLive (const Id& id) const;

    // Releases every live window (at unload); nothing when the controller was never made.
    static void DispIfNeeded ();

    PaletteController (const PaletteController&) = delete;
    PaletteController& operator= (const PaletteController&) = delete;

private:
    PaletteController () = default;
    WindowPtr LiveWindow (const Id& id) const;  // a counted hold, so re-entrant calls cannot free it

    template <typename V>
    using Table = GS::HashTable<Id, V>;

    Table<Factory> factories;
    Table<WindowPtr> liveWindows;
    Table<PageProvider> pageProviders;
    Table<GS::UniString> titles;
    Table<GS::Pair<short, short>> initialSizes;

    static std::shared_ptr<PaletteController> instance;
    static std::mutex instanceMutex;
};

}  // namespace controllers
}  // namespace velmora

#endif
