#include "BrowserWindowScript.hpp"

#include "RS.hpp"
#include "bridge/BrowserCallbacksJS.hpp"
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
    GS::Ref<JS::Object> object (controllers::BrowserCallbacksJS::GenerateCBObject (versionText, &window));
    browser.RegisterAsynchJSObject (object);
}

void ReloadPage (DG::Browser& browser, const GS::UniString& url, const GS::UniString* suffix)
{
    browser.LoadURL (suffix != nullptr ? url + *suffix : url);
    browser.Reload ();
}

void RunSelectionRefresh (DG::Browser& browser)
{
    const GS::UniString script = services::ConfigService::getInstance ()->getRefreshFunction ();
    if (!script.IsEmpty ())
        browser.ExecuteJS (script);
}

}  // namespace qvWebEngine
}  // namespace velmora
