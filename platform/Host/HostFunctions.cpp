/*
 * Implements the host functions for app info, the report window, menus, add-on command services,
 * parameter lists and notification installs. Each works on the single State from GetState under
 * its mutex. Most first pass through JournalCall, which logs the call and may refuse it or hand
 * out a test-injected failure, and they change the state only when it answers NoError. A menu must
 * be registered before its handler or item flags are used. A (code, version) service must be
 * registered before its command handler can be installed. CallFromEventLoop needs that handler
 * and, when a parameter list is passed, one still live between Init and Free.
 */
#include "HostFunctions.hpp"

#include <algorithm>
#include <cstdio>
#include <string>

#include "EventLoop.hpp"
#include "HostState.hpp"
#include "RS.hpp"

namespace Host {

namespace {

// Formats as "0x" and lowercase hex digits without padding, for example 31 gives "0x1f"; 16 chars
// hold any 32-bit value with the terminator.
std::string Hex (GS::UInt32 value)
{
    char text[16];
    std::snprintf (text, sizeof text, "0x%x", value);
    return text;
}

// The pointer points into addOn.menus, so it is valid only while the mutex is held and until the
// vector grows.
Menu* FindMenu (AddOn& addOn, short menuResID)
{
    for (Menu& menu : addOn.menus)
        if (menu.menuResID == menuResID)
            return &menu;
    return nullptr;
}

// Two module IDs are equal when developerID and localID match; no other field is compared.
bool SameModule (const API_ModulID& a, const API_ModulID& b)
{
    return a.developerID == b.developerID && a.localID == b.localID;
}

}  // namespace

// A null info is ignored without an error. This read is neither journalled nor thread-checked.
void ACAPI_GetMiscAppInfo (API_MiscAppInfo* info)
{
    if (info == nullptr)
        return;
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    *info = state.appInfo;
}

void ACAPI_WriteReportText (const char* text, bool withAlert)
{
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    // A null text is stored as an empty report; the call is not journalled.
    state.reports.push_back (Report {text != nullptr ? text : "", withAlert});
}

GSErrCode ACAPI_KeepInMemory (bool keepIn)
{
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    // keepInMemory changes only when the call was neither refused nor given an injected failure.
    const GSErrCode err = JournalCall (state, "ACAPI_KeepInMemory", keepIn ? "true" : "false");
    if (err == NoError)
        state.addOn.keepInMemory = keepIn;
    return err;
}

GSResModule ACAPI_GetOwnResModule ()
{
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    return state.addOn.resources;
}

GSErrCode ACAPI_MenuItem_RegisterMenu (short menuStrResID, short promptStrResID, APIMenuCodeID menuPosCode,
                                       GSFlags menuFlags)
{
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    const GSErrCode err = JournalCall (state, "ACAPI_MenuItem_RegisterMenu",
                                       std::to_string (menuStrResID) + " " + std::to_string (promptStrResID) + " " +
                                           std::to_string (menuPosCode) + " " + std::to_string (menuFlags));
    if (err != NoError)
        return err;
    std::vector<std::string> items = RS::GetMenuItems (state.addOn.resources, menuStrResID);
    // Answers APIERR_BADID when the resource has no items for the ID or the ID is already
    // registered, so each menuResID appears once in menus. The call stays in the journal either
    // way.
    if (items.empty () || FindMenu (state.addOn, menuStrResID) != nullptr)
        return APIERR_BADID;
    Menu menu;
    menu.menuResID = menuStrResID;
    menu.promptResID = promptStrResID;
    menu.position = menuPosCode;
    menu.flags = menuFlags;
    menu.items = std::move (items);
    state.addOn.menus.push_back (std::move (menu));
    return NoError;
}

GSErrCode ACAPI_MenuItem_InstallMenuHandler (short menuStrResID, APIMenuCommandProc* handlerProc)
{
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    const GSErrCode err = JournalCall (state, "ACAPI_MenuItem_InstallMenuHandler", std::to_string (menuStrResID));
    if (err != NoError)
        return err;
    Menu* menu = FindMenu (state.addOn, menuStrResID);
    // A null handler is refused; installing again for the same menu replaces the handler.
    if (menu == nullptr || handlerProc == nullptr)
        return APIERR_BADID;
    menu->handler = handlerProc;
    return NoError;
}

// Not journalled. itemIndex is 1-based: for a menu of 3 items, indexes 1 to 3 are valid and 0 or 4
// answer APIERR_BADID. Items whose flags were never set report 0.
GSErrCode ACAPI_MenuItem_GetMenuItemFlags (const API_MenuItemRef* menuItemRef, GSFlags* itemFlags)
{
    if (menuItemRef == nullptr || itemFlags == nullptr)
        return APIERR_BADPARS;
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    const Menu* menu = FindMenu (state.addOn, menuItemRef->menuResID);
    if (menu == nullptr || menuItemRef->itemIndex < 1 ||
        static_cast<std::size_t> (menuItemRef->itemIndex) > menu->items.size ())
        return APIERR_BADID;
    const auto flags = menu->itemFlags.find (menuItemRef->itemIndex);
    *itemFlags = flags == menu->itemFlags.end () ? 0 : flags->second;
    return NoError;
}

GSErrCode ACAPI_MenuItem_SetMenuItemFlags (const API_MenuItemRef* menuItemRef, GSFlags* itemFlags)
{
    if (menuItemRef == nullptr || itemFlags == nullptr)
        return APIERR_BADPARS;
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    // Journalled as "menu/item flags", for example "32500/2 0x1"; the flags are only read through
    // the pointer.
    const GSErrCode err = JournalCall (state, "ACAPI_MenuItem_SetMenuItemFlags",
                                       std::to_string (menuItemRef->menuResID) + "/" +
                                           std::to_string (menuItemRef->itemIndex) + " " + Hex (*itemFlags));
    if (err != NoError)
        return err;
    Menu* menu = FindMenu (state.addOn, menuItemRef->menuResID);
    if (menu == nullptr || menuItemRef->itemIndex < 1 ||
        static_cast<std::size_t> (menuItemRef->itemIndex) > menu->items.size ())
        return APIERR_BADID;
    menu->itemFlags[menuItemRef->itemIndex] = *itemFlags;
    return NoError;
}

GSErrCode ACAPI_AddOnAddOnCommunication_RegisterSupportedService (GSType cmdID, GS::Int32 cmdVersion)
{
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    const GSErrCode err = JournalCall (state, "ACAPI_AddOnAddOnCommunication_RegisterSupportedService",
                                       CodeText (cmdID) + " " + std::to_string (cmdVersion));
    if (err != NoError)
        return err;
    const auto service = std::make_pair (cmdID, cmdVersion);
    auto& services = state.addOn.supportedServices;
    // Registering the same pair twice keeps one entry; the same code with another version is a
    // separate service.
    if (std::find (services.begin (), services.end (), service) == services.end ())
        services.push_back (service);
    return NoError;
}

GSErrCode ACAPI_AddOnIntegration_InstallModulCommandHandler (GSType cmdID, GS::Int32 cmdVersion,
                                                             APIModulCommandProc* handlerProc)
{
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    const GSErrCode err = JournalCall (state, "ACAPI_AddOnIntegration_InstallModulCommandHandler",
                                       CodeText (cmdID) + " " + std::to_string (cmdVersion));
    if (err != NoError)
        return err;
    const auto service = std::make_pair (cmdID, cmdVersion);
    const auto& services = state.addOn.supportedServices;
    // The exact (code, version) pair must already be registered as supported. A null handler gets
    // the same answer. Installing again replaces the handler.
    if (handlerProc == nullptr || std::find (services.begin (), services.end (), service) == services.end ())
        return APIERR_MODULCMDNOTSUPPORTED;
    state.addOn.commandHandlers[service] = handlerProc;
    return NoError;
}

// Allocates an empty handle and marks it live so later calls can check it; parameterListsMade
// counts it for tests.
GSErrCode ACAPI_AddOnAddOnCommunication_InitMDCLParameterList (GSHandle* params)
{
    if (params == nullptr)
        return APIERR_BADPARS;
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    const GSErrCode err = JournalCall (state, "ACAPI_AddOnAddOnCommunication_InitMDCLParameterList", "");
    if (err != NoError)
        return err;
    *params = BMAllocateHandle (0);
    if (*params == nullptr)
        return ErrMemoryFull;
    state.liveParameterLists.insert (*params);
    ++state.parameterListsMade;
    return NoError;
}

GSErrCode ACAPI_AddOnAddOnCommunication_FreeMDCLParameterList (GSHandle* params)
{
    if (params == nullptr)
        return APIERR_BADPARS;
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    // Written to the journal directly, so this call is never refused off the main thread and never
    // gets an injected failure.
    state.journal.push_back ("ACAPI_AddOnAddOnCommunication_FreeMDCLParameterList");
    if (state.liveParameterLists.erase (*params) == 0) {
        // Freeing a list twice (or one the host never made) is the caller's fault; the host keeps
        // its memory intact and counts it so tests see it.
        ++state.badParameterListFrees;
        return APIERR_BADPARS;
    }
    BMKillHandle (params);
    ++state.parameterListsFreed;
    return NoError;
}

// Not journalled. The list must be live, and the count answered is always 0, whatever entries are
// kept for it.
GSErrCode ACAPI_AddOnAddOnCommunication_GetMDCLParameterNum (GSHandle params, GS::Int32* nPars)
{
    if (nPars == nullptr)
        return APIERR_BADPARS;
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    if (state.liveParameterLists.count (params) == 0)
        return APIERR_BADPARS;
    *nPars = 0;
    return NoError;
}

// Checks run under the lock, and the lock is released before posting. The call answers NoError at
// once; the handler runs later from the event loop.
GSErrCode ACAPI_AddOnAddOnCommunication_CallFromEventLoop (const API_ModulID* mdid, GSType cmdID, GS::Int32 cmdVersion,
                                                           GSHandle params, bool silentMode,
                                                           APIModulCommandCallBackProc* callbackProc)
{
    if (mdid == nullptr)
        return APIERR_BADPARS;
    State& state = GetState ();
    {
        std::lock_guard<std::mutex> lock (state.mutex);
        const GSErrCode err = JournalCall (state, "ACAPI_AddOnAddOnCommunication_CallFromEventLoop",
                                           CodeText (cmdID) + " " + std::to_string (cmdVersion));
        if (err != NoError)
            return err;
        // Only the single attached add-on can be targeted; mdid must match its id.
        if (!state.addOn.attached || !SameModule (*mdid, state.addOn.id))
            return APIERR_MODULNOTINSTALLED;
        if (state.addOn.commandHandlers.count (std::make_pair (cmdID, cmdVersion)) == 0)
            return APIERR_MODULCMDNOTSUPPORTED;
        if (params != nullptr && state.liveParameterLists.count (params) == 0)
            return APIERR_BADPARS;
    }
    // The task looks the handler up again when it runs, so a handler replaced after posting is the
    // one called. It records the call with the thread that runs it. It calls the handler outside
    // the lock, because std::mutex is not recursive and a handler calling a host function would
    // otherwise deadlock.
    EventLoop::Get ().Post (GS::Int32 (1), [cmdID, cmdVersion, params, silentMode, callbackProc] {
        State& s = GetState ();
        APIModulCommandProc* handler = nullptr;
        {
            std::lock_guard<std::mutex> lock (s.mutex);
            const auto found = s.addOn.commandHandlers.find (std::make_pair (cmdID, cmdVersion));
            if (found != s.addOn.commandHandlers.end ())
                handler = found->second;
            s.commandCalls.push_back (CommandCall {cmdID, cmdVersion, std::this_thread::get_id ()});
        }
        if (handler != nullptr)
            handler (params, nullptr, silentMode);
        // The callback gets the address of a local copy, so a handle it writes back never reaches
        // params.
        GSHandle list = params;
        if (callbackProc != nullptr)
            callbackProc (&list, nullptr, silentMode);
    });
    return NoError;
}

GSErrCode ACAPI_Notification_CatchSelectionChange (APISelectionChangeHandlerProc* handlerProc)
{
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    const GSErrCode err = JournalCall (state, "ACAPI_Notification_CatchSelectionChange", "");
    // A null handler is stored as well, which removes the install.
    if (err == NoError)
        state.addOn.notifications.selectionChange = handlerProc;
    return err;
}

GSErrCode ACAPI_ProjectOperation_CatchProjectEvent (GSFlags eventTypes, APIProjectEventHandlerProc* handlerProc)
{
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    const GSErrCode err = JournalCall (state, "ACAPI_ProjectOperation_CatchProjectEvent", Hex (eventTypes));
    if (err == NoError) {
        // A null handler sets the mask to 0, so removing the handler leaves no events selected.
        state.addOn.notifications.projectEventMask = handlerProc != nullptr ? eventTypes : 0;
        state.addOn.notifications.projectEvents = handlerProc;
    }
    return err;
}

GSErrCode ACAPI_Element_InstallElementObserver (APIElementEventHandlerProc* handlerProc)
{
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    const GSErrCode err = JournalCall (state, "ACAPI_Element_InstallElementObserver", "");
    if (err == NoError)
        state.addOn.notifications.elementObserver = handlerProc;
    return err;
}

GSErrCode ACAPI_Element_CatchNewElement (const API_ToolBoxItem* elemType, APIElementEventHandlerProc* handlerProc)
{
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    // A null elemType keys the catcher under API_ZombieElemID.
    const API_ElemTypeID type = elemType != nullptr ? elemType->type.typeID : API_ZombieElemID;
    const GSErrCode err = JournalCall (state, "ACAPI_Element_CatchNewElement", std::to_string (type));
    if (err != NoError)
        return err;
    auto& catchers = state.addOn.notifications.newElementCatchers;
    // Any catcher for the same type is removed first, so each type has at most one; a null handler
    // only removes.
    catchers.erase (std::remove_if (catchers.begin (), catchers.end (),
                                    [type] (const auto& catcher) { return catcher.first == type; }),
                    catchers.end ());
    if (handlerProc != nullptr)
        catchers.emplace_back (type, handlerProc);
    return NoError;
}

}  // namespace Host
