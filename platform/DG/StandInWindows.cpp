/*
 * Holds the window state shared across the process: the call journal, recorded failures, live
 * panels, the stack of open modal dialogs and queued user actions. The modal loop advances one
 * event per RunOneModalLoopEvent call: a queued user action first, otherwise the task server a
 * test installed, otherwise one event of the host's main-thread queue. Panel, modal and action
 * state is used without locks and belongs to the main thread; only the journal and the failures
 * take the mutex.
 */
#include <algorithm>
#include <chrono>
#include <deque>
#include <mutex>

#include "DGBrowser.hpp"
#include "Host/EventLoop.hpp"
#include "DGDialog.hpp"
#include "StandInWindowsRegistry.hpp"
#include "Windows.hpp"

namespace StandIn {

namespace {
// Windows live on the main thread; the journal and failures may be read from anywhere.
std::mutex journalMutex;
std::vector<std::string> journal;
std::vector<std::string> failures;
std::vector<DG::Panel*> panels;
std::vector<DG::ModalDialog*> modalStack;
int modalDialogsOpened = 0;
std::deque<std::function<void ()>> userActions;
std::function<bool ()> taskServer;
// Starting at NoModalIdleBound makes the wait for the host queue unbounded.
std::chrono::milliseconds idleBound = StandIn::NoModalIdleBound;

// The default: one event of the host's main-thread queue; when none is pending, wait for one
// from another thread, up to the idle bound when a test set one.
bool ServeHostQueue ()
{
    Host::EventLoop& loop = Host::EventLoop::Get ();
    // An event already pending runs at once, with no waiting.
    if (loop.RunPending (1) > 0)
        return true;
    const auto pending = [&loop] { return loop.PendingCount () > 0; };
    if (idleBound == StandIn::NoModalIdleBound) {
        // The host waits for the page or the user however long it takes.
        while (!loop.RunUntil (pending, std::chrono::hours (1))) {}
    } else if (!loop.RunUntil (pending, idleBound)) {
        // False tells the caller of RunOneModalLoopEvent that no event arrived within the bound.
        return false;
    }
    // The wait only saw an event become pending; this runs exactly one of them.
    loop.RunPending (1);
    return true;
}

bool RunOneUserAction ()
{
    if (userActions.empty ())
        return false;
    // The action leaves the queue before it runs, so it may post more actions or run the queue
    // itself without meeting itself again.
    auto action = std::move (userActions.front ());
    userActions.pop_front ();
    action ();
    return true;
}
}  // namespace

void JournalWindowCall (const std::string& entry)
{
    std::lock_guard<std::mutex> lock (journalMutex);
    journal.push_back (entry);
}

std::vector<std::string> WindowJournal ()
{
    std::lock_guard<std::mutex> lock (journalMutex);
    return journal;
}

void ClearWindowJournal ()
{
    std::lock_guard<std::mutex> lock (journalMutex);
    journal.clear ();
}

std::vector<DG::Panel*> LivePanels ()
{
    // Returns a copy, so panels made or destroyed while a caller iterates do not disturb its loop.
    return panels;
}

DG::Panel* FindPanel (const char* title)
{
    for (DG::Panel* panel : panels) {
        // Titles compare exactly; with several matches the panel registered first wins.
        if (panel->GetTitle () == GS::UniString (title))
            return panel;
    }
    return nullptr;
}

DG::ModalDialog* TopModalDialog ()
{
    return modalStack.empty () ? nullptr : modalStack.back ();
}

int ModalDialogsOpened ()
{
    return modalDialogsOpened;
}

ScriptedEngine* PageOf (const DG::Panel& panel)
{
    // The first browser item decides: the result is null if the panel has no browser or that
    // browser's engine is not a ScriptedEngine.
    for (DG::Item* item : panel.GetItems ()) {
        if (auto* browser = dynamic_cast<DG::BrowserBase*> (item))
            return dynamic_cast<ScriptedEngine*> (&browser->GetEngine ());
    }
    return nullptr;
}

void PostUserAction (std::function<void ()> action)
{
    userActions.push_back (std::move (action));
}

int RunUserActions ()
{
    int count = 0;
    // Actions posted by a running action are run in the same call and counted as well.
    while (RunOneUserAction ())
        ++count;
    return count;
}

void ResizePanel (DG::Panel& panel, short horizontalChange, short verticalChange)
{
    panel.NotifyResize (horizontalChange, verticalChange);
}

bool ClickCloseBox (DG::Panel& panel)
{
    return panel.NotifyCloseRequest ();
}

void SetModalLoopTaskServer (std::function<bool ()> runOneTask)
{
    taskServer = std::move (runOneTask);
}

void SetModalLoopIdleBound (std::chrono::milliseconds bound)
{
    idleBound = bound;
}

std::vector<std::string> WindowFailures ()
{
    std::lock_guard<std::mutex> lock (journalMutex);
    return failures;
}

void ClearWindowFailures ()
{
    std::lock_guard<std::mutex> lock (journalMutex);
    failures.clear ();
}

namespace Internal {

void RegisterPanel (DG::Panel* panel)
{
    panels.push_back (panel);
}

void UnregisterPanel (DG::Panel* panel)
{
    panels.erase (std::remove (panels.begin (), panels.end (), panel), panels.end ());
}

void PushModal (DG::ModalDialog* dialog)
{
    modalStack.push_back (dialog);
    // The count only grows; popping a dialog does not lower it.
    ++modalDialogsOpened;
}

void PopModal (DG::ModalDialog* dialog)
{
    // Removes the dialog wherever it sits in the stack, not only from the top.
    modalStack.erase (std::remove (modalStack.begin (), modalStack.end (), dialog), modalStack.end ());
}

bool RunOneModalLoopEvent ()
{
    if (RunOneUserAction ())
        return true;
    return taskServer ? taskServer () : ServeHostQueue ();
}

void RecordWindowFailure (const std::string& failure)
{
    std::lock_guard<std::mutex> lock (journalMutex);
    failures.push_back (failure);
}

}  // namespace Internal
}  // namespace StandIn
