#include "DGBrowser.hpp"

#include "BrowserEngine.hpp"

namespace DG {

BrowserBase::BrowserBase (const Panel& panel, short itemId) : Item (panel, itemId)
{
    journalLabel = "Browser " + Label ();
}

bool BrowserBase::Reload ()
{
    JavascriptEngine::Journal ("Reload");
    GetEngine ().Reload ();
    return true;
}

bool BrowserBase::DeleteAllCookies ()
{
    JavascriptEngine::Journal ("DeleteAllCookies");
    GetEngine ().DeleteAllCookies ();
    return true;
}

}  // namespace DG
