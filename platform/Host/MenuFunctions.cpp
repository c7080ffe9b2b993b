// The host side of the menu functions (Functions/Menus.def).
#include <string>

#include "HostFunctions.hpp"
#include "HostState.hpp"
#include "RS.hpp"

namespace Host {

namespace {

// Keeps the add-on's registered menus, their handlers and per-item flags inside the shared host
// state, and each entry point takes state.mutex before touching state.addOn.menus. FindMenu
// searches that list linearly by string resource ID, so its pointer is only usable while the lock
// is held and the vector is not grown. A menu must be registered before a handler can be installed
// or item flags read or written, since each of those looks it up and answers APIERR_BADID when it
// is absent.
Menu* FindMenu (AddOn& addOn, short menuResID)
{
    for (Menu& menu : addOn.menus)
        if (menu.menuResID == menuResID)
            return &menu;
    return nullptr;
}

}  // namespace

GSErrCode ACAPI_MenuItem_RegisterMenu (short menuStrResID, short promptStrResID, APIMenuCodeID menuPosCode,
                                       GSFlags menuFlags)
{
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    // The call's name and arguments go to JournalCall before any validation; an error from it ends
    // the call before the menu list changes.
    const GSErrCode err = JournalCall (state, "ACAPI_MenuItem_RegisterMenu",
                                       std::to_string (menuStrResID) + " " + std::to_string (promptStrResID) + " " +
                                           std::to_string (menuPosCode) + " " + std::to_string (menuFlags));
    if (err != NoError)
        return err;
    std::vector<std::string> items = RS::GetMenuItems (state.addOn.resources, menuStrResID);
    // A resource with no items and a second registration of the same ID are both refused, so each
    // resource ID names at most one menu.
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
    // A null handler is reported as a bad ID, not bad parameters; a valid one replaces any earlier
    // handler.
    if (menu == nullptr || handlerProc == nullptr)
        return APIERR_BADID;
    menu->handler = handlerProc;
    return NoError;
}

GSErrCode ACAPI_MenuItem_GetMenuItemFlags (const API_MenuItemRef* menuItemRef, GSFlags* itemFlags)
{
    // This read checks the thread first and makes no journal entry, and the pointer checks run
    // before the lock is taken.
    if (const GSErrCode err = CheckMainThread ("ACAPI_MenuItem_GetMenuItemFlags"); err != NoError)
        return err;
    if (menuItemRef == nullptr || itemFlags == nullptr)
        return APIERR_BADPARS;
    State& state = GetState ();
    std::lock_guard<std::mutex> lock (state.mutex);
    const Menu* menu = FindMenu (state.addOn, menuItemRef->menuResID);
    // Item indexes are 1-based: for a menu with 3 items, 1 to 3 pass while 0 or 4 give
    // APIERR_BADID.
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
    const GSErrCode err = JournalCall (state, "ACAPI_MenuItem_SetMenuItemFlags",
                                       std::to_string (menuItemRef->menuResID) + "/" +
                                           std::to_string (menuItemRef->itemIndex) + " " + HexText (*itemFlags));
    if (err != NoError)
        return err;
    Menu* menu = FindMenu (state.addOn, menuItemRef->menuResID);
    if (menu == nullptr || menuItemRef->itemIndex < 1 ||
        static_cast<std::size_t> (menuItemRef->itemIndex) > menu->items.size ())
        return APIERR_BADID;
    // The flags replace any stored earlier rather than merging with them.
    menu->itemFlags[menuItemRef->itemIndex] = *itemFlags;
    return NoError;
}

}  // namespace Host
