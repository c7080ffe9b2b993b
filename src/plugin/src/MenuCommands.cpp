#include "MenuCommands.hpp"

#include <string>

#include "Main.hpp"
#include "PaletteIdentifiers.hpp"
#include "connection/Auth_Authenticator.hpp"
#include "connection/srv_Authentication.hpp"
#include "ctrl_PaletteController.hpp"
#include "ext_EntryGuard.hpp"
#include "ext_Shell.hpp"
#include "modelviews/srv_RotationProvider.hpp"
#include "modelviews/srv_SphereTracker.hpp"
#include "srv_AppState.hpp"
#include "srv_Config.hpp"
#include "srv_MessageLoop.hpp"

namespace {

using velmora::controllers::PaletteController;
using velmora::extensions::RunGuarded;
using velmora::qvWebEngine::PaletteIdentifiers;
using velmora::services::RotationProvider;
using velmora::services::SphereTracker;

enum MenuItem : short { IssuePalette = 1, ExportDialog = 2, HelpCentre = 3, ReloadIssuePalette = 4 };

const char* const kSignInUnreachable =
    "The sign-in service cannot be reached: check the network connection, then choose the menu item again.";

// The browser's sign-in ends at the loopback port, which another program holds.
GS::UniString LoopbackPortInUse ()
{
    return GS::UniString ("The sign-in cannot start: the loopback port 127.0.0.1:") +
           GS::UniString (std::to_string (SignInLoopbackPort ())) +
           " it needs is in use by another program (a browser left open by an earlier session, say). Close that "
           "program, then choose the menu item again.";
}

bool IsSignedIn ()
{
    return velmora::services::authentication::CorvantaAuthenticator::getInstance ()->IsAuthenticated ();
}

// Hands a web address to the user's browser through the configured opener (the system's by default).
void OpenInBrowser (const GS::UniString& address)
{
    const GS::UniString opener = velmora::services::ConfigService::getInstance ()->getBrowserProgram ();
    velmora::extension::Shell::OpenProcessNoWait (opener.ToUtf8 (), address.ToUtf8 ());
}

// The help centre lives on the service's help host, under the web domain.
GS::UniString HelpCentreAddress ()
{
    return GS::UniString ("https://help") + velmora::services::ConfigService::getInstance ()->getMainUrl () +
           "/hc/en-ca";
}

// Signed in with a current project: the export dialog opens after the menu handler has returned,
// with a freshly loaded page. False when there is nothing to open.
bool PostExportDialog ()
{
    if (!IsSignedIn () || !velmora::services::AppState::getInstance ()->getCurrentProject ().HasValue ())
        return false;
    velmora::services::messageloop::MessageLoopExt::getInstance ()->ExecFunction (
        [] {
            const auto controller = PaletteController::getInstance ();
            controller->Reload (PaletteIdentifiers::Export, nullptr);
            controller->Show (PaletteIdentifiers::Export);
        },
        GS::Message::Priority (0));
    return true;
}

// The survey frame follows a survey-point object that is made, changed or deleted.
bool IsTrackedSurveyPoint (const API_Guid& guid)
{
    const GS::Optional<API_Guid> tracked = RotationProvider::getInstance ()->get_trackedSurveyPoint ();
    return tracked.HasValue () && tracked.Get () == guid;
}

// A new object of the survey point's library part moves the survey frame: read it afresh.
void ResetFrameForNewSurveyPoint (const API_Elem_Head& header)
{
    const auto frame = RotationProvider::getInstance ();
    const API_LibPart surveyPart = frame->get_SurveyPointLibraryPart ();
    if (surveyPart.index == 0)
        return;
    API_Element element;
    element.header = header;
    if (ACAPI_Element_Get (&element, 0) == NoError && element.object.libInd == surveyPart.index)
        frame->ResetRotation ();
}

GSErrCode ChooseMenuItem (const API_MenuParams* menuParams)
{
    if (menuParams != nullptr && menuParams->menuItemRef.menuResID == corvanta::kMenuResId) {
        switch (menuParams->menuItemRef.itemIndex) {
        case IssuePalette:
            ShowOrHideBrowserPalette ();
            break;
        case ExportDialog:
            if (!PostExportDialog ())
                return NoError;
            break;
        case HelpCentre:
            OpenInBrowser (HelpCentreAddress ());
            break;
        case ReloadIssuePalette:
            PaletteController::getInstance ()->Reload (PaletteIdentifiers::Issues, nullptr);
            break;
        default:
            break;
        }
    }
    ACAPI_KeepInMemory (true);
    return NoError;
}

}  // namespace

GSErrCode MenuCommandHandler (const API_MenuParams* menuParams)
{
    return RunGuarded<GSErrCode> ("a menu command", APIERR_GENERAL,
                                  [menuParams] { return ChooseMenuItem (menuParams); });
}

void ShowOrHideBrowserPalette ()
{
    if (IsSignedIn ()) {
        // Signed in: the issue palette is toggled (made on its first showing) and reloaded, and
        // item 1's check mark follows its visibility.
        const auto controller = PaletteController::getInstance ();
        const bool shown = controller->ToggleVisibility (PaletteIdentifiers::Issues);
        controller->Reload (PaletteIdentifiers::Issues, nullptr);
        CheckUncheckMenuItem (corvanta::kMenuResId, IssuePalette, shown);
        return;
    }
    const auto authenticator = velmora::authentication::Authenticator::getInstance ();
    GS::UniString loginUrl = authenticator->GetLoginUrl ();
    // No login address: start-up could not reach the identity provider. Try again now, so a
    // network that is back lets the user sign in; otherwise say why nothing opens.
    if (loginUrl.IsEmpty () && RetrySignInStart ())
        loginUrl = authenticator->GetLoginUrl ();
    if (loginUrl.IsEmpty ()) {
        ACAPI_WriteReport (kSignInUnreachable, false);
        return;
    }
    // Without the listener the browser's redirect would find nobody, and the sign-in would only
    // time out: say so now instead, and try the port again on the next choice.
    if (!EnsureSignInListener ()) {
        ACAPI_WriteReport (LoopbackPortInUse (), false);
        return;
    }
    OpenInBrowser (loginUrl);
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

namespace {

GSErrCode ProjectChanged (API_NotifyEventID notifID)
{
    switch (notifID) {
    case APINotify_New:
    case APINotify_NewAndReset:
    case APINotify_Open:
        // Another project is open: the marker table is rebuilt from its markers, and its survey
        // frame is read afresh on next use.
        SphereTracker::ResetOnDocumentChange ();
        RotationProvider::ResetOnDocumentChange ();
        break;
    case APINotify_ChangeProjectDB:
        // The page re-evaluates which create actions it offers (also while the palette is hidden).
        PaletteController::getInstance ()->ExecuteJs (PaletteIdentifiers::Issues, "canCreateActions();");
        break;
    default:
        break;
    }
    return NoError;
}

GSErrCode ElementChanged (const API_NotifyElementType* elemType)
{
    if (elemType == nullptr)
        return kElementEventNotServed;
    const bool isObject = elemType->elemHead.type.typeID == API_ObjectID;
    switch (elemType->notifID) {
    case APINotifyElement_New:
        if (isObject)
            ResetFrameForNewSurveyPoint (elemType->elemHead);
        return NoError;
    case APINotifyElement_Delete:
        // A deleted marker leaves the marker table.
        if (isObject)
            SphereTracker::getInstance ()->RemoveSphereAsSphereElementIsDeleted (elemType->elemHead.guid);
        if (isObject && IsTrackedSurveyPoint (elemType->elemHead.guid))
            RotationProvider::getInstance ()->ResetRotation ();
        return NoError;
    case APINotifyElement_Change:
    case APINotifyElement_Edit:
        if (isObject && IsTrackedSurveyPoint (elemType->elemHead.guid))
            RotationProvider::getInstance ()->ResetRotation ();
        return NoError;
    default:
        return kElementEventNotServed;
    }
}

}  // namespace

GSErrCode HandlerDocChanges (API_NotifyEventID notifID, GS::Int32)
{
    return RunGuarded<GSErrCode> ("a project event", APIERR_GENERAL, [notifID] { return ProjectChanged (notifID); });
}

GSErrCode ElementEventHandler (const API_NotifyElementType* elemType)
{
    return RunGuarded<GSErrCode> ("an element event", APIERR_GENERAL, [elemType] { return ElementChanged (elemType); });
}

// Does nothing, so needs no guard.
GSErrCode SelectionChangeHandler (const API_Neig*)
{
    return NoError;
}
