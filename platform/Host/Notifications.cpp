/*
 * Delivers host events to the add-on's installed handlers. Each function copies the handler
 * pointers it needs while holding the state mutex, then releases the lock before calling them. A
 * handler can therefore call back into functions such as ACAPI_Element_CatchNewElement, which lock
 * that same mutex, without deadlocking.
 */
#include "Notifications.hpp"

#include <mutex>
#include <vector>

#include "HostState.hpp"

namespace Host {

GSErrCode NotifyProjectEvent (API_NotifyEventID event, GS::Int32 param)
{
    APIProjectEventHandlerProc* handler = nullptr;
    {
        State& state = GetState ();
        std::lock_guard<std::mutex> lock (state.mutex);
        // The event ID is tested as a bit against the installed mask. If the handler's mask lacks
        // that bit, the handler is not called and the event counts as handled with NoError.
        if ((state.addOn.notifications.projectEventMask & static_cast<GSFlags> (event)) != 0)
            handler = state.addOn.notifications.projectEvents;
    }
    return handler != nullptr ? handler (event, param) : NoError;
}

GSErrCode NotifyElementEvent (const API_NotifyElementType& event)
{
    std::vector<APIElementEventHandlerProc*> handlers;
    {
        State& state = GetState ();
        std::lock_guard<std::mutex> lock (state.mutex);
        const Notifications& n = state.addOn.notifications;
        if (n.elementObserver != nullptr)
            handlers.push_back (n.elementObserver);
        // Only new-element events reach the type catchers. The observer runs first, then each
        // catcher whose type matches, in the order they were installed. Every handler runs even
        // after an earlier one returns an error.
        if (event.notifID == APINotifyElement_New)
            for (const auto& catcher : n.newElementCatchers)
                if (catcher.first == event.elemHead.type.typeID)
                    handlers.push_back (catcher.second);
    }
    GSErrCode result = NoError;
    for (APIElementEventHandlerProc* handler : handlers)
        result = handler (&event);
    return result;
}

GSErrCode NotifySelectionChange (const API_Neig& neig)
{
    APISelectionChangeHandlerProc* handler = nullptr;
    {
        State& state = GetState ();
        std::lock_guard<std::mutex> lock (state.mutex);
        handler = state.addOn.notifications.selectionChange;
    }
    return handler != nullptr ? handler (&neig) : NoError;
}

}  // namespace Host
