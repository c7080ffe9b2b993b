// Test-facing side of the host's windows: the journal of window and browser calls, the live
// panels and their pages, the scripted user and the modal loops' failures.
#ifndef STANDIN_WINDOWS_HPP
#define STANDIN_WINDOWS_HPP

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "ScriptedEngine.hpp"

namespace DG {
class Panel;
class ModalDialog;
}  // namespace DG

namespace StandIn {

// Every panel, item and browser call in order, e.g. "Palette 32601: Activate",
// "Browser 32602/1: LoadURL https://...".
void JournalWindowCall (const std::string& entry);
std::vector<std::string> WindowJournal ();
void ClearWindowJournal ();

std::vector<DG::Panel*> LivePanels ();  // in creation order
DG::Panel* FindPanel (const char* title);
DG::ModalDialog* TopModalDialog ();               // the innermost running modal dialog, or null
int ModalDialogsOpened ();                        // how many modal loops have started so far
ScriptedEngine* PageOf (const DG::Panel& panel);  // the scripted engine of its first browser control

// The user. Actions run in order, one per event, inside the innermost running modal loop, or
// through RunUserActions when no dialog is open.
void PostUserAction (std::function<void ()> action);
int RunUserActions ();
void ResizePanel (DG::Panel& panel, short horizontalChange, short verticalChange);
bool ClickCloseBox (DG::Panel& panel);  // answers whether the close was accepted

// While a modal loop runs it also serves the host's main-thread queue: by default one pending
// event of the host's event loop, waiting for one from another thread. The host itself waits
// without end (NoModalIdleBound): a dialog stays open until its page or the user closes it. A
// bound on that wait is the test's: test programs get 2 s (tests/support/LinkedHost.cpp), and a
// test may set its own. A test may also install its own server (answering whether it ran a
// task); an empty one restores the default.
constexpr std::chrono::milliseconds NoModalIdleBound = std::chrono::milliseconds::max ();
void SetModalLoopTaskServer (std::function<bool ()> runOneTask);
void SetModalLoopIdleBound (std::chrono::milliseconds bound);

// Under a test's bound, a modal loop that finds nothing left to run while its dialog stays open
// closes its dialog itself and records a failure here, so that the test fails instead of hanging.
std::vector<std::string> WindowFailures ();
void ClearWindowFailures ();

}  // namespace StandIn

#endif
