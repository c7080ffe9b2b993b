#include "Host.hpp"

#include <algorithm>

#include "../Host/AddOnHost.hpp"
#include "../Host/EventLoop.hpp"
#include "../Host/HostFunctions.hpp"
#include "../Host/HostState.hpp"
#include "../Host/Notifications.hpp"

namespace StandIn {

namespace {
// Builds the "<code> <version>" form that SupportedServices, CommandHandlers and CommandCalls
// return, for example the code text "KQ01" with version 1 gives "KQ01 1".
std::string Service (GSType code, GS::Int32 version)
{
    return Host::CodeText (code) + " " + std::to_string (version);
}
}  // namespace

std::size_t RunPending ()
{
    return Host::EventLoop::Get ().RunPending ();
}

bool RunUntil (const std::function<bool ()>& done, std::chrono::milliseconds bound)
{
    return Host::EventLoop::Get ().RunUntil (done, bound);
}

std::size_t PendingEvents ()
{
    return Host::EventLoop::Get ().PendingCount ();
}

bool IsMainThread ()
{
    return Host::EventLoop::Get ().IsMainThread ();
}

const ACAPI_FunctionTable& HostFunctionTable ()
{
    return Host::FunctionTable ();
}

void AttachAddOn (const std::string& resourceFile)
{
    Host::AttachAddOn (resourceFile);
}

void DetachAddOn ()
{
    Host::DetachAddOn ();
}

bool KeptInMemory ()
{
    Host::State& state = Host::GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    return state.addOn.keepInMemory;
}

// Checks run under the lock: the menu must be registered with a handler, and itemIndex must lie in
// 1..items.size (). For a menu of three items, 0 and 4 answer false and 3 is posted.
bool ChooseMenuItem (short menuResID, short itemIndex)
{
    Host::State& state = Host::GetState ();
    {
        std::lock_guard<std::mutex> lock (state.mutex);
        const auto& menus = state.addOn.menus;
        const auto menu = std::find_if (menus.begin (), menus.end (),
                                        [menuResID] (const Host::Menu& m) { return m.menuResID == menuResID; });
        if (menu == menus.end () || menu->handler == nullptr || itemIndex < 1 ||
            static_cast<std::size_t> (itemIndex) > menu->items.size ())
            return false;
    }
    // The lock is released before posting. The event finds the handler again when it runs, because
    // the menus may change between the post and the run.
    Host::EventLoop::Get ().Post (1, [menuResID, itemIndex] {
        Host::State& s = Host::GetState ();
        APIMenuCommandProc* handler = nullptr;
        {
            std::lock_guard<std::mutex> lock (s.mutex);
            // No break, so when several entries share the menu ID, the last one's handler is the
            // one called.
            for (const Host::Menu& m : s.addOn.menus)
                if (m.menuResID == menuResID)
                    handler = m.handler;
            // The choice is journaled even when no handler is found by the time the event runs.
            Host::AppendToJournal (s, "menu " + std::to_string (menuResID) + "/" + std::to_string (itemIndex));
        }
        // The handler is called outside the lock, so it can call host functions that take the same
        // mutex; std::mutex is not recursive, so calling it under the lock would deadlock.
        if (handler == nullptr)
            return;
        API_MenuParams params;
        params.menuItemRef.menuResID = menuResID;
        params.menuItemRef.itemIndex = itemIndex;
        handler (&params);
    });
    return true;
}

GSFlags MenuItemFlags (short menuResID, short itemIndex)
{
    API_MenuItemRef ref;
    ref.menuResID = menuResID;
    ref.itemIndex = itemIndex;
    GSFlags flags = 0;
    // The host function's error result is ignored, so flags stays 0 when the call fails.
    Host::ACAPI_MenuItem_GetMenuItemFlags (&ref, &flags);
    return flags;
}

std::vector<std::string> MenuItems (short menuResID)
{
    Host::State& state = Host::GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    for (const Host::Menu& menu : state.addOn.menus)
        if (menu.menuResID == menuResID)
            return menu.items;
    // An unregistered menu answers an empty list, the same as a menu registered with no items.
    return {};
}

std::vector<std::string> SupportedServices ()
{
    Host::State& state = Host::GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    std::vector<std::string> services;
    for (const auto& service : state.addOn.supportedServices)
        services.push_back (Service (service.first, service.second));
    return services;
}

std::vector<std::string> CommandHandlers ()
{
    Host::State& state = Host::GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    std::vector<std::string> handlers;
    for (const auto& handler : state.addOn.commandHandlers)
        handlers.push_back (Service (handler.first.first, handler.first.second));
    return handlers;
}

std::vector<CommandCall> CommandCalls ()
{
    Host::State& state = Host::GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    std::vector<CommandCall> calls;
    // onMainThread is the comparison of the thread each call was recorded on with the event loop's
    // main thread.
    const std::thread::id mainThread = Host::EventLoop::Get ().MainThread ();
    for (const Host::CommandCall& call : state.commandCalls)
        calls.push_back (CommandCall {Service (call.code, call.version), call.thread == mainThread, call.result});
    return calls;
}

ParameterListCounts ParameterLists ()
{
    Host::State& state = Host::GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    ParameterListCounts counts;
    counts.made = state.parameterListsMade;
    counts.freed = state.parameterListsFreed;
    // live is the number of lists currently held in liveParameterLists, not made minus freed;
    // badFrees keeps that difference from matching.
    counts.live = static_cast<int> (state.liveParameterLists.size ());
    counts.badFrees = state.badParameterListFrees;
    return counts;
}

InstalledNotifications Notifications ()
{
    Host::State& state = Host::GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    const Host::Notifications& n = state.addOn.notifications;
    InstalledNotifications installed;
    installed.selectionChange = n.selectionChange != nullptr;
    installed.projectEventMask = n.projectEventMask;
    installed.elementObserver = n.elementObserver != nullptr;
    for (const auto& catcher : n.newElementCatchers)
        installed.newElementTypes.push_back (catcher.first);
    return installed;
}

GSErrCode FireProjectEvent (API_NotifyEventID event, GS::Int32 param)
{
    return Host::NotifyProjectEvent (event, param);
}

GSErrCode FireElementEvent (const API_NotifyElementType& event)
{
    return Host::NotifyElementEvent (event);
}

GSErrCode FireSelectionChange (const API_Neig& neig)
{
    return Host::NotifySelectionChange (neig);
}

std::vector<std::string> Journal ()
{
    Host::State& state = Host::GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    return state.journal;
}

void ClearJournal ()
{
    Host::State& state = Host::GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    state.journal.clear ();
}

void FailCall (const std::string& name, GSErrCode error, int occurrence)
{
    Host::State& state = Host::GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    // A negative occurrence is clamped to EveryCall (0), so -3 fails every call. Entries are
    // appended, so several failures injected for one name accumulate until ClearFailures.
    state.failures[name].emplace_back (std::max (occurrence, EveryCall), error);
}

void ClearFailures ()
{
    Host::State& state = Host::GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    state.failures.clear ();
}

std::vector<Report> Reports ()
{
    Host::State& state = Host::GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    std::vector<Report> reports;
    for (const Host::Report& report : state.reports)
        reports.push_back (Report {report.text, report.alert});
    return reports;
}

void ClearReports ()
{
    Host::State& state = Host::GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    state.reports.clear ();
}

void SetReportEcho (bool echo)
{
    Host::State& state = Host::GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    state.reportEcho = echo;
}

void SetMiscAppInfo (const API_MiscAppInfo& info)
{
    Host::State& state = Host::GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    state.appInfo = info;
}

}  // namespace StandIn
