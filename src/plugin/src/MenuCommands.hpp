// The handlers that start-up installs for the menu and the host's notifications. All run on the
// host's main thread.
#ifndef CORVANTA_MENUCOMMANDS_HPP
#define CORVANTA_MENUCOMMANDS_HPP

#include "ACAPinc.h"

GSErrCode MenuCommandHandler (const API_MenuParams* menuParams);
// Menu item 1 and the re-entry command: shows or hides the issue palette when signed in,
// otherwise opens the sign-in page in the system browser.
void ShowOrHideBrowserPalette ();
void CheckUncheckMenuItem (short menuResID, short itemIndex, bool mark);

GSErrCode HandlerDocChanges (API_NotifyEventID notifID, GS::Int32 param);
GSErrCode ElementEventHandler (const API_NotifyElementType* elemType);
GSErrCode SelectionChangeHandler (const API_Neig* selElemNeig);

// What the element handler answers for a notification it does not serve.
constexpr GSErrCode kElementEventNotServed = static_cast<GSErrCode> (0x81060387);

#endif
