#include "DGBrowser.hpp"

#include "BrowserEngine.hpp"
#include "StandIn/Host.hpp"

namespace DG {

BrowserBase::BrowserBase (const Panel& panel, short itemId) : Item (panel, itemId)
{
    journalLabel = "Browser " + Label ();
}

bool BrowserBase::Reload ()
{
    // The page belongs to the main thread, as every window does.
    if (!StandIn::IsMainThread ()) {
        JavascriptEngine::Journal ("Reload -> refused");
        return false;
    }
    JavascriptEngine::Journal ("Reload");
    GetEngine ().Reload ();
    return true;
}

bool BrowserBase::DeleteAllCookies ()
{
    // The page belongs to the main thread, as every window does.
    if (!StandIn::IsMainThread ()) {
        JavascriptEngine::Journal ("DeleteAllCookies -> refused");
        return false;
    }
    JavascriptEngine::Journal ("DeleteAllCookies");
    GetEngine ().DeleteAllCookies ();
    return true;
}

}  // namespace DG
