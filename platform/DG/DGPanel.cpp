/*
 * Implements panels, which sit in the live-panel list for their lifetime, journal each call under
 * their kind and resource id, and refuse title and size changes made off the main thread.
 * Observers are kept once each and are notified over a copy of the list, so an observer may attach
 * or detach during a notification. Dialogs add an id from a wrapping counter, found again by
 * GetDialogFromId over the live panels, and a nesting depth for move-and-resize batches.
 */
#include "DGPanel.hpp"

#include <algorithm>
#include <limits>
#include <string>

#include "DGItem.hpp"
#include "StandIn/Host.hpp"
#include "StandInWindowsRegistry.hpp"
#include "Windows.hpp"

namespace DG {

PanelObserver::~PanelObserver () = default;

Panel::Panel (const char* kindName, GSResModule resModule, GSResID resId)
    : panelKind (kindName), panelModule (resModule), panelResourceId (resId)
{
    StandIn::Internal::RegisterPanel (this);
    Journal ("Create");
}

Panel::~Panel ()
{
    Journal ("Destroy");
    StandIn::Internal::UnregisterPanel (this);
}

void Panel::Journal (const std::string& entry) const
{
    StandIn::JournalWindowCall (panelKind + " " + std::to_string (panelResourceId) + ": " + entry);
}

bool Panel::JournalOnMainThread (const std::string& entry) const
{
    if (!StandIn::IsMainThread ()) {
        Journal (entry + " -> refused");
        return false;
    }
    Journal (entry);
    return true;
}

void Panel::Attach (PanelObserver& observer)
{
    // Attaching the same observer twice leaves one entry, so each observer hears each event once.
    if (std::find (observers.begin (), observers.end (), &observer) == observers.end ())
        observers.push_back (&observer);
}

void Panel::Detach (PanelObserver& observer)
{
    observers.erase (std::remove (observers.begin (), observers.end (), &observer), observers.end ());
}

void Panel::SetTitle (const GS::UniString& newTitle)
{
    if (!JournalOnMainThread ("SetTitle " + newTitle.ToUtf8 ()))
        return;
    panelTitle = newTitle;
}

void Panel::SetClientSize (short width, short height, short fixPoint, bool keepOld)
{
    if (!JournalOnMainThread ("SetClientSize " + std::to_string (width) + "x" + std::to_string (height) + " fix " +
                              std::to_string (fixPoint) + (keepOld ? " keep" : "")))
        return;
    // The minimum is applied only here: asking for 50 wide with a minimum of 120 stores 120, and
    // raising the minimum later does not grow a size already stored.
    clientWidth = std::max (width, minWidth);
    clientHeight = std::max (height, minHeight);
}

void Panel::SetMinClientSize (short width, short height)
{
    if (!JournalOnMainThread ("SetMinClientSize " + std::to_string (width) + "x" + std::to_string (height)))
        return;
    minWidth = width;
    minHeight = height;
}

void Panel::NotifyOpened ()
{
    const PanelOpenEvent event (*this);
    const auto snapshot = observers;
    for (PanelObserver* observer : snapshot)
        observer->PanelOpened (event);
}

void Panel::NotifyResize (short dh, short dv)
{
    const PanelResizeEvent event (*this, dh, dv);
    // The size changes before any observer hears of it and ignores the minimum: a change of -10, 5
    // on 200x100 gives 190x105.
    clientWidth = static_cast<short> (clientWidth + dh);
    clientHeight = static_cast<short> (clientHeight + dv);
    const auto snapshot = observers;
    Point processed {clientWidth, clientHeight};
    // Every observer's resizing call comes before any resized call; the processed point they are
    // given is not read back afterwards.
    for (PanelObserver* observer : snapshot)
        observer->PanelResizing (event, &processed);
    for (PanelObserver* observer : snapshot)
        observer->PanelResized (event);
}

bool Panel::NotifyCloseRequest ()
{
    const PanelCloseRequestEvent event (*this);
    // The start value comes from the panel kind, and each observer sees the value the earlier ones
    // left, so the last observer to write decides.
    bool accepted = CloseBoxDefault ();
    const auto snapshot = observers;
    for (PanelObserver* observer : snapshot)
        observer->PanelCloseRequested (event, &accepted);
    if (accepted)
        CloseBoxAccepted ();
    return accepted;
}

namespace {
// Dialogs are made on the main thread; ids wrap past the largest short back to 1, never 0.
short NextDialogId ()
{
    static short last = 0;
    last = last == std::numeric_limits<short>::max () ? 1 : static_cast<short> (last + 1);
    return last;
}
}  // namespace

Dialog::Dialog (const char* kindName, GSResModule resModule, GSResID resId)
    : Panel (kindName, resModule, resId), dialogId (NextDialogId ())
{}

Dialog* GetDialogFromId (short dialogId)
{
    Dialog* found = nullptr;
    for (Panel* panel : StandIn::LivePanels ()) {
        auto* dialog = dynamic_cast<Dialog*> (panel);
        // The scan does not stop at a match, so if a wrapped id is held by two live dialogs, the
        // one later in the list is returned.
        if (dialogId != 0 && dialog != nullptr && dialog->GetId () == dialogId)
            found = dialog;
    }
    StandIn::JournalWindowCall ("DG: GetDialogFromId " + std::to_string (dialogId) + " -> " +
                                (found != nullptr
                                     ? found->GetKindName () + " " + std::to_string (found->GetResourceId ())
                                     : std::string ("none")));
    return found;
}

void Dialog::BeginMoveResizeItems ()
{
    ++moveResizeDepth;
}

void Dialog::EndMoveResizeItems ()
{
    // An unmatched End is ignored, so the depth never drops below zero.
    if (moveResizeDepth > 0)
        --moveResizeDepth;
}

}  // namespace DG
