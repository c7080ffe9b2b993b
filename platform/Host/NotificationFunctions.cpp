// The host side of the notification functions (Functions/Notifications.def).
#include <algorithm>
#include <string>

#include "HostFunctions.hpp"
#include "HostState.hpp"

namespace Host {

GSErrCode ACAPI_Notification_CatchSelectionChange (APISelectionChangeHandlerProc* handlerProc)
{
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    // The call is journaled first. If JournalCall returns an error, the previously stored handler
    // stays installed. A null handlerProc stores null, which NotifySelectionChange treats as no
    // handler.
    const GSErrCode err = JournalCall (state, "ACAPI_Notification_CatchSelectionChange", "");
    if (err == NoError)
        state.addOn.notifications.selectionChange = handlerProc;
    return err;
}

GSErrCode ACAPI_ProjectOperation_CatchProjectEvent (GSFlags eventTypes, APIProjectEventHandlerProc* handlerProc)
{
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    const GSErrCode err = JournalCall (state, "ACAPI_ProjectOperation_CatchProjectEvent", HexText (eventTypes));
    if (err == NoError) {
        // A null handler also zeroes the mask, so NotifyProjectEvent finds no bit set and returns
        // NoError for every event.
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
    // A null toolbox item files the catcher under API_ZombieElemID.
    const API_ElemTypeID type = elemType != nullptr ? elemType->type.typeID : API_ZombieElemID;
    const GSErrCode err = JournalCall (state, "ACAPI_Element_CatchNewElement", std::to_string (type));
    if (err != NoError)
        return err;
    auto& catchers = state.addOn.notifications.newElementCatchers;
    // Each element type keeps at most one catcher: any earlier catcher for this type is removed
    // before the new one is added. A null handler therefore only removes. Catching walls twice
    // leaves only the second handler.
    catchers.erase (std::remove_if (catchers.begin (), catchers.end (),
                                    [type] (const auto& catcher) { return catcher.first == type; }),
                    catchers.end ());
    if (handlerProc != nullptr)
        catchers.emplace_back (type, handlerProc);
    return NoError;
}

}  // namespace Host
