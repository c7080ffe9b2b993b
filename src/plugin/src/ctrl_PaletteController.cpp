/*
 * Keeps one controller per process, made on first use, that maps each window identifier to a
 * factory, a page-address provider, a title and an initial size, and to the window itself while it
 * is live. Show is the only place windows are made: it asks the factory, stores the result in the
 * live table, then initialises and shows it. A palette stays in the table while hidden, but a
 * dialog's entry is dropped when Show returns. The other calls act only on a live window, and
 * DispIfNeeded empties the table at unload.
 */
#include "ctrl_PaletteController.hpp"

#include <utility>
#include <vector>

namespace velmora {
namespace controllers {

std::shared_ptr<PaletteController> PaletteController::instance;
std::mutex PaletteController::instanceMutex;

namespace {
// Drops a dialog's entry however its showing ends, so that no closed dialog stays live.
class DialogEntryGuard {
public:
    explicit DialogEntryGuard (std::function<void ()> onExit) : release (std::move (onExit)) {}
    ~DialogEntryGuard () { release (); }
    DialogEntryGuard (const DialogEntryGuard&) = delete;
    DialogEntryGuard& operator= (const DialogEntryGuard&) = delete;

private:
    std::function<void ()> release;
};
}  // namespace

std::shared_ptr<PaletteController> PaletteController::getInstance ()
{
    // The load without the lock serves every call after the first. The second load, under the
    // mutex, keeps two first callers from making two controllers.
    std::shared_ptr<PaletteController> existing = std::atomic_load (&instance);
    if (existing != nullptr)
        return existing;
    std::lock_guard<std::mutex> lock (instanceMutex);
    existing = std::atomic_load (&instance);
    if (existing == nullptr) {
        // This uses new, not make_shared, since the constructor is private.
        existing.reset (new PaletteController ());
        std::atomic_store (&instance, existing);
    }
    return existing;
}

void PaletteController::RegisterFactory (const Id& id, Factory factory)
{
    factories.Put (id, std::move (factory));
}

void PaletteController::SetConfiguration_WindowTitle (const Id& id, const GS::UniString& title)
{
    titles.Add (id, title);
}

void PaletteController::SetConfiguration_Url (const Id& id, PageProvider provider)
{
    pageProviders.Add (id, std::move (provider));
}

void PaletteController::SetConfiguration_InitialSize (const Id& id, short width, short height)
{
    initialSizes.Add (id, GS::Pair<short, short> (width, height));
}

PaletteController::WindowPtr PaletteController::LiveWindow (const Id& id) const
{
    const WindowPtr* window = liveWindows.GetPtr (id);
    return window == nullptr ? WindowPtr () : *window;
}

void PaletteController::Show (const Id& id)
{
    // Hiding a window can run page script and re-enter the controller: walk a snapshot.
    std::vector<std::pair<Id, WindowPtr>> others;
    for (const auto& entry : liveWindows) {
        // The window being shown is left out, so it is not hidden and then shown again; the issue
        // list is never hidden by another window.
        if (entry.key != id && entry.key != Id::Issues)
            others.emplace_back (entry.key, entry.value);
    }
    for (const auto& other : others) {
        if (other.second->IsVisible ())
            Hide (other.first);
    }

    if (const WindowPtr live = LiveWindow (id)) {
        if (!live->IsVisible ())
            live->ShowIt ();
        return;
    }

    const Factory* registered = factories.GetPtr (id);
    if (registered == nullptr || !*registered)
        return;
    const Factory factory = *registered;  // a callback may replace the registration meanwhile
    WindowPtr window = factory ();
    // A factory that returns no window makes Show do nothing, and nothing is stored.
    if (window == nullptr)
        return;
    // The window is stored before initialisation, so a call that re-enters during initialisation
    // or a dialog's loop finds it live and makes no second window.
    liveWindows.Put (id, window);

    GS::UniString url;
    if (const PageProvider* provider = pageProviders.GetPtr (id))
        url = (*provider) ();
    GS::Pair<short, short> size;
    initialSizes.Get (id, &size);
    GS::UniString title;
    titles.Get (id, &title);

    // A palette stays in the live table after ShowIt returns, and hiding it later keeps it live.
    if (window->getIsPalette ()) {
        window->InitBrowserControl (url, size.first, size.second, title);
        window->ShowIt ();
        return;
    }

    // A dialog lives for this showing only; this function holds it while its loop runs.
    DialogEntryGuard dropEntry ([this, id, window] () {
        const WindowPtr* current = liveWindows.GetPtr (id);
        if (current != nullptr && *current == window)
            liveWindows.Delete (id);
    });
    window->InitBrowserControl (url, size.first, size.second, title);
    window->ShowIt ();
}

void PaletteController::Hide (const Id& id)
{
    if (const WindowPtr window = LiveWindow (id)) {
        if (window->IsVisible ())
            window->HideIt ();
    }
}

bool PaletteController::ToggleVisibility (const Id& id)
{
    const WindowPtr window = LiveWindow (id);
    if (window != nullptr && window->IsVisible ()) {
        Hide (id);
        return false;
    }
    Show (id);
    return true;
}

void PaletteController::Reload (const Id& id, const GS::UniString* suffix)
{
    const WindowPtr window = LiveWindow (id);
    if (window == nullptr)
        return;
    GS::UniString url;
    // The provider is asked anew at every reload; without one, an empty address is passed.
    if (const PageProvider* provider = pageProviders.GetPtr (id))
        url = (*provider) ();
    window->Reload (url, suffix);
}

void PaletteController::ExecuteJs (const Id& id, const GS::UniString& script)
{
    if (const WindowPtr window = LiveWindow (id))
        window->ExecuteJs (script);
}

void PaletteController::ClearCache (const Id& id)
{
    if (const WindowPtr window = LiveWindow (id))
        window->ClearCache ();
}

bool PaletteController::IsLive (const Id& id) const
{
    return LiveWindow (id) != nullptr;
}

void PaletteController::DispIfNeeded ()
{
    // This uses atomic_load and not getInstance, so unloading never makes a controller.
    const std::shared_ptr<PaletteController> controller = std::atomic_load (&instance);
    if (controller == nullptr)
        return;
    // Empty the table first, so that a window's destructor finds no live windows to call.
    Table<WindowPtr> released;
    std::swap (released, controller->liveWindows);
    released.Clear ();
}

}  // namespace controllers
}  // namespace velmora
