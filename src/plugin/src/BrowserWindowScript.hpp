// What both kinds of browser window do alike with their browser control.
#ifndef VELMORA_QVWEBENGINE_BROWSERWINDOWSCRIPT_HPP
#define VELMORA_QVWEBENGINE_BROWSERWINDOWSCRIPT_HPP

#include "DGBrowser.hpp"
#include "UI_BrowserWindow.hpp"

namespace velmora {
namespace qvWebEngine {

// Builds the page script object for window (its version text read from the module's string
// list) and registers it with the browser control, for this page and every later one.
void RegisterScriptObject (DG::Browser& browser, GSResModule module, IBrowserWindow& window);

// Loads url, with suffix appended when there is one, and asks the browser control to reload.
void ReloadPage (DG::Browser& browser, const GS::UniString& url, const GS::UniString* suffix);

// Runs one of the add-on's own scripts in the page, only when the page is the add-on's own (the
// rule that judges the page's calls): a page that a link or redirect brought from elsewhere never
// runs the add-on's scripts, nor gets what they carry. The host runs a script in the document
// whose address it answered, so the check and the script concern one document, even when the
// page moves on right after the check.
void RunOwnPageScript (DG::Browser& browser, const GS::UniString& script);

// Runs the configured selection-refresh script in the page when there is one (as the add-on's own).
void RunSelectionRefresh (DG::Browser& browser);

}  // namespace qvWebEngine
}  // namespace velmora

#endif
