// The stand-in host's test-facing API: what a test (or the stand-in host program) uses to play
// the host's user, pump the main thread's event loop, inject failures and read what the host was
// asked to do. Add-on code never includes this.
#ifndef STANDIN_HOST_HPP
#define STANDIN_HOST_HPP

#include <chrono>
#include <cstddef>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "ACAPI_FunctionTable.h"
#include "APIdefs.h"
#include "APIdefs_Elements.h"
#include "UserInput.hpp"

namespace StandIn {

// --- The main thread's event loop -------------------------------------------------------------
// The main thread is the thread that started the process. Both calls run on it only.
// Runs every pending event (and those they post); answers how many ran.
std::size_t RunPending ();
// Runs events as they come until done () holds or bound passes; answers whether done () held.
bool RunUntil (const std::function<bool ()>& done, std::chrono::milliseconds bound);
std::size_t PendingEvents ();
bool IsMainThread ();

// --- The add-on -------------------------------------------------------------------------------
// The table the host hands to add-ons; code linked into a test gets it with
// ACAPI_InstallFunctionTable (tests/support does this for every test program).
const ACAPI_FunctionTable& HostFunctionTable ();
// Serves an add-on linked into the test: opens its resource file (its own resource module and
// module identifier). Forgets what the previous add-on registered and the commands it ran.
void AttachAddOn (const std::string& resourceFile);
void DetachAddOn ();
bool KeptInMemory ();

// --- Playing the user -------------------------------------------------------------------------
// Posts the choice of a menu item to the event loop; false when no handler serves that menu.
bool ChooseMenuItem (short menuResID, short itemIndex);
GSFlags MenuItemFlags (short menuResID, short itemIndex);
// The item texts of a registered menu; empty when it is not registered.
std::vector<std::string> MenuItems (short menuResID);

// --- Commands between add-ons -----------------------------------------------------------------
std::vector<std::string> SupportedServices ();  // "KQ01 1", in the order registered
std::vector<std::string> CommandHandlers ();    // "KQ01 1", in code order
struct CommandCall {
    std::string command;  // "KQ10 1"
    bool onMainThread;
    GSErrCode result;  // what the handler answered
};
std::vector<CommandCall> CommandCalls ();  // every command the event loop ran, in order
struct ParameterListCounts {
    int made = 0;
    int freed = 0;
    int live = 0;
    int badFrees = 0;  // frees of lists not live (double frees included)
};
ParameterListCounts ParameterLists ();

// --- Notifications ---------------------------------------------------------------------------
struct InstalledNotifications {
    bool selectionChange = false;
    GSFlags projectEventMask = 0;
    bool elementObserver = false;
    std::vector<API_ElemTypeID> newElementTypes;
};
InstalledNotifications Notifications ();
// Calls the add-on's project event handler when its mask holds the event; NoError otherwise.
GSErrCode FireProjectEvent (API_NotifyEventID event, GS::Int32 param = 0);
// Calls the element observer, and for a new element also the catcher of its type.
GSErrCode FireElementEvent (const API_NotifyElementType& event);
GSErrCode FireSelectionChange (const API_Neig& neig);

// --- Journal of host calls and injected failures ----------------------------------------------
// The one journal of host calls, for every area (application, menus, commands, notifications,
// the model and its views): each call as "<name> <arguments>" (most model calls have none), a
// failed one ending in " -> failed", a refused one in " -> refused"; also the menu choices the
// user made ("menu <menu>/<item>"). It keeps the last 200000 entries.
std::vector<std::string> Journal ();
void ClearJournal ();
// Makes calls of the host function name fail with error: the occurrence-th next call (1 = the
// next one) or, with EveryCall, every call from now on; until ClearFailures. Failures belong to
// the test: opening, closing or resetting the model keeps them.
constexpr int EveryCall = 0;
void FailCall (const std::string& name, GSErrCode error, int occurrence = 1);
void ClearFailures ();

// --- Report window, debug output, memory ------------------------------------------------------
struct Report {
    std::string text;
    bool alert;
};
std::vector<Report> Reports ();  // every report so far, in order
void ClearReports ();
// Whether each report is also printed on standard output as it is written, an alert as
// "Alert: <text>", a report window line as "Report window: <text>" (off unless the host program
// asks).
void SetReportEcho (bool echo);
std::vector<std::string> DebugOutput ();  // every DBPrintf text so far, in order
void ClearDebugOutput ();
// Whether debug output is also written to standard error (off unless the host program asks).
void SetDebugEcho (bool echo);
GS::Int64 LiveHandleCount ();  // memory handles allocated and not yet killed
void SetMiscAppInfo (const API_MiscAppInfo& info);
// A text of a string list that RSGetIndString answers in place of the resource file's.
void SetResourceString (GSResModule module, GSResID resID, GS::Int32 index, const GS::UniString& text);

}  // namespace StandIn

#endif
