/*
 * Holds the browser-control steps that both window kinds share. Script objects are registered
 * together with the add-on's version text. A reload loads the address and then reloads. The
 * add-on's own scripts, including the configured selection refresh, run only when the page's
 * address passes bridge::IsOwnPage; otherwise a debug line names the page's origin and nothing
 * runs.
 */
#include "BrowserWindowScript.hpp"

#include "GSDebug.hpp"
#include "RS.hpp"
#include "bridge/BrowserCallbacksJS.hpp"
#include "bridge/PageOrigin.hpp"
#include "srv_Config.hpp"

namespace velmora {
namespace qvWebEngine {

namespace {
constexpr GSResID AddOnStrings = 32000;
constexpr GS::Int32 VersionTextItem = 2;
}  // namespace

void RegisterScriptObject (DG::Browser& browser, GSResModule module, IBrowserWindow& window)
{
    GS::UniString versionText;
    RSGetIndString (&versionText, AddOnStrings, VersionTextItem, module);
    // Passes the window's address, so calls from the page's script object reach this window.
    GS::Ref<JS::Object> object (controllers::BrowserCallbacksJS::GenerateCBObject (versionText, &window));
    browser.RegisterAsynchJSObject (object);
}

void ReloadPage (DG::Browser& browser, const GS::UniString& url, const GS::UniString* suffix)
{
    // A null suffix loads the url as it is.
    browser.LoadURL (suffix != nullptr ? url + *suffix : url);
    browser.Reload ();
}

void RunOwnPageScript (DG::Browser& browser, const GS::UniString& script)
{
    const GS::UniString page = browser.GetURL ();
    if (!bridge::IsOwnPage (page)) {
        DBPrintf ("the add-on's script was not run: the page's origin \"%s\" is not the add-on's web host\n",
                  bridge::OriginOf (page).ToUtf8 ().c_str ());
        return;
    }
    browser.ExecuteJS (script);
}

void RunSelectionRefresh (DG::Browser& browser)
{
    const GS::UniString script = services::ConfigService::getInstance ()->getRefreshFunction ();
    // When the configured script is empty, nothing runs and nothing is logged.
    if (!script.IsEmpty ())
        RunOwnPageScript (browser, script);
}

}  // namespace qvWebEngine
}  // namespace velmora
