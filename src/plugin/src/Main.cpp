#include "Main.hpp"

#include <exception>

#include "BrowserWindowRegistrations.hpp"
#include "CallbackHandlers.hpp"
#include "MenuCommands.hpp"
#include "PluginVersionService.hpp"
#include "RS.hpp"
#include "ext_EntryGuard.hpp"
#include "connection/Auth_Authenticator.hpp"
#include "connection/Auth_Config.hpp"
#include "connection/ServerConfiguration.hpp"
#include "ctrl_PaletteController.hpp"
#include "lgx_EditImageWorkers.hpp"
#include "modelviews/srv_RawExporter_Web_Interactions.hpp"
#include "srv_AppState.hpp"
#include "srv_Config.hpp"
#include "srv_MessageLoop.hpp"

namespace corvanta {
std::shared_ptr<velmora::riVuzode::IqVserver> authenticationCBserver;
}  // namespace corvanta

namespace {

using namespace corvanta;

constexpr GSType kCommandCodes[] = {KQ01, KQ02, KQ03, KQ04, KQ05, KQ06, KQ07, KQ08, KQ09, KQ10};

// A command handler as the host calls it: what the handler raises stays in (APIERR_GENERAL).
template <APIModulCommandProc* Handler>
GSErrCode GuardedCommand (GSHandle params, GSPtr resultData, bool silentMode)
{
    return velmora::extensions::RunGuarded<GSErrCode> ("an add-on command", APIERR_GENERAL,
                                                       [&] { return Handler (params, resultData, silentMode); });
}

}  // namespace

void corvanta::InstallCommandHandlers ()
{
    // KQ07 and KQ08 are declared but have no handler.
    const std::pair<GSType, APIModulCommandProc*> handlers[] = {
        {KQ01, &GuardedCommand<&CallbackHandlers::GetSelectedElement>},
        {KQ02, &GuardedCommand<&CallbackHandlers::GetSelectedElements>},
        {KQ03, &GuardedCommand<&CallbackHandlers::HighlightElement>},
        {KQ04, &GuardedCommand<&CallbackHandlers::HighlightElements>},
        {KQ05, &GuardedCommand<&CallbackHandlers::HighlightType>},
        {KQ06, &GuardedCommand<&CallbackHandlers::HighlightTypes>},
        {KQ09, &GuardedCommand<&CallbackHandlers::ExportIfc>},
        {KQ10, &ReloopToMain},
    };
    for (const auto& handler : handlers)
        ACAPI_AddOnIntegration_InstallModulCommandHandler (handler.first, kCommandVersion, handler.second);
}

namespace {

// Starts the sign-in listener on port unless it listens already; true once it listens. A start
// that fails has told the debug output why (ServerMessageSink) before this answers.
bool StartListener (unsigned int port)
{
    if (authenticationCBserver->WaitUntilListening ())
        return true;
    velmora::riVuzode::serverConfiguration listenerConfiguration;
    listenerConfiguration.setPortNumber (static_cast<int> (port));
    listenerConfiguration.setRequestSize (524288);
    listenerConfiguration.setThreadCount (1);
    authenticationCBserver->SetConfiguration (listenerConfiguration);

    auto onError = std::make_shared<velmora::riVuzode::IqVserver::ErrorCallback> (&ServerMessageSink);
    auto onRequest = std::make_shared<velmora::riVuzode::IqVserver::RequestHandler> (&SignInRedirectHandler);
    authenticationCBserver->StartServer (onError, onRequest);
    return authenticationCBserver->WaitUntilListening ();
}

void StartSignInListener ()
{
    const velmora::authentication::oauthConfig configuration = velmora::authentication::oauthConfig::GenerateDefault ();
    velmora::authentication::Authenticator::getInstance ()->Initialise (configuration);
    // A listener that cannot start does not stop start-up: the sign-in tries again and tells the
    // user when it still cannot.
    StartListener (configuration.loopbackPort.Get ());
}

}  // namespace

API_AddonType CheckEnvironment (API_EnvirParams* envir)
{
    if (envir != nullptr) {
        const GSResModule own = ACAPI_GetOwnResModule ();
        RSGetIndString (&envir->addOnInfo.name, 32000, 1, own);
        RSGetIndString (&envir->addOnInfo.description, 32000, 2, own);
    }
    return APIAddon_Normal;
}

GSErrCode RegisterInterface ()
{
    GSErrCode err = ACAPI_MenuItem_RegisterMenu (kMenuResId, kMenuPromptResId, MenuCode_UserDef, 0);
    if (err != NoError)
        DBPrintf ("failed to register menu PN_MENU");
    for (const GSType code : kCommandCodes) {
        if (err != NoError)
            break;
        err = ACAPI_AddOnAddOnCommunication_RegisterSupportedService (code, kCommandVersion);
    }
    if (err != NoError)
        DBPrintf ("failed to register callback handlers");
    return err;
}

GSErrCode Initialize ()
{
    try {
        velmora::services::messageloop::MessageLoopExt::getInstance ()->ExecFunction (&EmptyStartupTask,
                                                                                      GS::Message::Priority (0));
        if (ACAPI_MenuItem_InstallMenuHandler (kMenuResId, &MenuCommandHandler) != NoError)
            DBPrintf ("failed to initialize menu handlers \n");
        InstallCommandHandlers ();
        ACAPI_Notification_CatchSelectionChange (&SelectionChangeHandler);

        velmora::services::ConfigService::InitialiseSetPrefix (GS::UniString (kReverseDnsId) + ".archicad.27.cnf");
        const auto configuration = velmora::services::ConfigService::getInstance ();

        velmora::services::AppState::getInstance ()->SetPageSize (configuration->getPageSize ());

        velmora::controllers::PaletteController::getInstance ();
        velmora::qvWebEngine::RegisterBrowserWindows (ACAPI_GetOwnResModule ());

        ACAPI_ProjectOperation_CatchProjectEvent (
            APINotify_New | APINotify_NewAndReset | APINotify_Open | APINotify_ChangeProjectDB, &HandlerDocChanges);
        ACAPI_Element_InstallElementObserver (&ElementEventHandler);
        API_ToolBoxItem objects;
        objects.type.typeID = API_ObjectID;
        const GSErrCode result = ACAPI_Element_CatchNewElement (&objects, &ElementEventHandler);

        velmora::services::PluginVersion::Generate (ACAPI_GetOwnResModule ());

        authenticationCBserver = std::make_shared<velmora::riVuzode::qVserverImpl> ();
        StartSignInListener ();

        ACAPI_KeepInMemory (true);
        return result;
    } catch (const std::exception& e) {
        DBPrintf ("%s", e.what ());
    } catch (...) {}
    return kStartUpFailed;
}

GSErrCode FreeData ()
{
    using velmora::extensions::RunGuarded;
    // Each step guarded on its own: one that raises must not keep the later ones (the listener's
    // thread, say) from ending before the module goes.
    // Image edits still waiting for the user's editor end first (their editors are signalled,
    // the wait is bounded): their results would reach windows and state that are about to go.
    RunGuarded ("unload: the image edits", [] { velmora::logic::EditImageWorkers::StopIfNeeded (); });
    // A publication still waiting for its drawings is given up: nothing of the add-on will poll
    // it again, and its files would stay in the user's temporary folder.
    RunGuarded ("unload: the publication",
                [] { velmora::services::RawExporterns::Web::WebInteractions::EndPublication (); });
    RunGuarded ("unload: the windows", [] { velmora::controllers::PaletteController::DispIfNeeded (); });
    RunGuarded ("unload: the sign-in listener", [] {
        if (authenticationCBserver != nullptr)
            authenticationCBserver->StopServer ();
    });
    // The session and the application state end with the add-on: a later start begins signed
    // out and empty, as after a reload.
    RunGuarded ("unload: the session", [] {
        velmora::authentication::Authenticator::getInstance ()->ReleaseToken ();
        velmora::services::AppState::ReleaseInstance ();
    });
    return NoError;
}

bool RetrySignInStart ()
{
    try {
        if (authenticationCBserver == nullptr)
            authenticationCBserver = std::make_shared<velmora::riVuzode::qVserverImpl> ();
        StartSignInListener ();
        return true;
    } catch (const std::exception& e) {
        DBPrintf ("%s", e.what ());
    } catch (...) {}
    return false;
}

bool EnsureSignInListener ()
{
    if (authenticationCBserver == nullptr)
        authenticationCBserver = std::make_shared<velmora::riVuzode::qVserverImpl> ();
    return StartListener (SignInLoopbackPort ());
}

unsigned int SignInLoopbackPort ()
{
    return velmora::authentication::oauthConfig::GenerateDefault ().loopbackPort.Get ();
}

GSErrCode ReloopToMain (GSHandle, GSPtr, bool)
{
    // The host calls this from its event loop: nothing may leave it as an exception.
    return velmora::extensions::RunGuarded<GSErrCode> ("the sign-in could not show the issue palette", APIERR_GENERAL,
                                                       [] {
                                                           ShowOrHideBrowserPalette ();
                                                           return NoError;
                                                       });
}

void ServerMessageSink (const std::string& text)
{
    DBPrintf ("the sign-in listener could not start on 127.0.0.1:%u: %s\n", SignInLoopbackPort (), text.c_str ());
}

void SignInRedirectHandler (const velmora::riVuzode::IRoutedHttpRequest& request)
{
    if (!velmora::authentication::Authenticator::getInstance ()->HandleLoginResponse (
            GS::UniString (request.getRawUrl ().c_str (), CC_UTF8)))
        return;
    GSHandle params = nullptr;
    if (ACAPI_AddOnAddOnCommunication_InitMDCLParameterList (&params) != NoError)
        return;
    API_ModulID mdid;
    mdid.developerID = kDeveloperId;
    mdid.localID = kLocalId;
    if (ACAPI_AddOnAddOnCommunication_CallFromEventLoop (&mdid, KQ10, kCommandVersion, params, false,
                                                         &CallbackHandlers::GenericCommandCallBackProc) != NoError)
        ACAPI_AddOnAddOnCommunication_FreeMDCLParameterList (&params);
}

void EmptyStartupTask () {}
