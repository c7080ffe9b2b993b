#include "MenuCommands.hpp"

#include "Main.hpp"
#include "PaletteIdentifiers.hpp"
#include "ctrl_PaletteController.hpp"
#include "connection/Auth_Authenticator.hpp"
#include "connection/srv_Authentication.hpp"
#include "ext_Shell.hpp"
#include "srv_Config.hpp"

GSErrCode MenuCommandHandler (const API_MenuParams* menuParams)
{
    if (menuParams != nullptr && menuParams->menuItemRef.menuResID == corvanta::kMenuResId) {
        switch (menuParams->menuItemRef.itemIndex) {
        case 1:
            ShowOrHideBrowserPalette ();
            break;
        // Items 2 (export dialog), 3 (help centre) and 4 (reload the issue palette) join here
        // with the windows and the application state.
        default:
            break;
        }
    }
    ACAPI_KeepInMemory (true);
    return NoError;
}

void ShowOrHideBrowserPalette ()
{
    if (velmora::services::authentication::CorvantaAuthenticator::getInstance ()->IsAuthenticated ()) {
        // Signed in: the issue palette is toggled (made on its first showing) and reloaded, and
        // item 1's check mark follows its visibility.
        const auto controller = velmora::controllers::PaletteController::getInstance ();
        const bool shown = controller->ToggleVisibility (velmora::qvWebEngine::PaletteIdentifiers::Issues);
        controller->Reload (velmora::qvWebEngine::PaletteIdentifiers::Issues, nullptr);
        CheckUncheckMenuItem (corvanta::kMenuResId, 1, shown);
        return;
    }
    const GS::UniString loginUrl = velmora::authentication::Authenticator::getInstance ()->GetLoginUrl ();
    if (loginUrl.IsEmpty ())
        return;  // no discovery document: start-up could not reach the identity provider
    // The configured opener (the system's by default) hands the address to the user's browser.
    const GS::UniString opener = velmora::services::ConfigService::getInstance ()->getBrowserProgram ();
    velmora::extension::Shell::OpenProcessNoWait (opener.ToUtf8 (), loginUrl.ToUtf8 ());
}

void CheckUncheckMenuItem (short menuResID, short itemIndex, bool mark)
{
    API_MenuItemRef itemRef;
    itemRef.menuResID = menuResID;
    itemRef.itemIndex = itemIndex;
    GSFlags itemFlags = 0;
    ACAPI_MenuItem_GetMenuItemFlags (&itemRef, &itemFlags);
    if (mark)
        itemFlags |= API_MenuItemChecked;
    else
        itemFlags &= ~API_MenuItemChecked;
    ACAPI_MenuItem_SetMenuItemFlags (&itemRef, &itemFlags);
}

GSErrCode HandlerDocChanges (API_NotifyEventID, GS::Int32)
{
    // Events 1, 2 and 4 rebuild the marker state and the survey frame, event 0x80000 asks the
    // issue page to re-evaluate its create actions: they join with the markers and the windows.
    return NoError;
}

GSErrCode ElementEventHandler (const API_NotifyElementType* elemType)
{
    if (elemType == nullptr)
        return kElementEventNotServed;
    switch (elemType->notifID) {
    case APINotifyElement_New:
    case APINotifyElement_Change:
    case APINotifyElement_Edit:
    case APINotifyElement_Delete:
        // The survey frame and the marker bookkeeping react here once they exist.
        return NoError;
    default:
        return kElementEventNotServed;
    }
}

GSErrCode SelectionChangeHandler (const API_Neig*)
{
    return NoError;
}
