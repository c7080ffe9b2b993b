// The add-on's page as the user has it: the page shown (in the real browser or the scripted
// engine) and calls to its script object "ACAPI" made the way the page makes them.
#ifndef APPS_STANDIN_HOST_PAGECALLS_HPP
#define APPS_STANDIN_HOST_PAGECALLS_HPP

#include <chrono>
#include <optional>
#include <string>

namespace DG {
class Panel;
}  // namespace DG

namespace StandIn {
class ChromiumEngine;
class ScriptedEngine;
}  // namespace StandIn

namespace standin {

// The real browser's page that shows an address, or showed one until it was lost (PageLost: the
// user still sees it there), the latest made; null when there is none.
StandIn::ChromiumEngine* ShownChromiumPage ();
// The page is still there (its window has not closed).
bool PageLive (const StandIn::ChromiumEngine* page);
// Why that page of the real browser can no longer answer (its browser ended, it crashed), as the
// page learnt it; empty while it can, or when it is no longer there (its window closed).
std::string PageLost (const StandIn::ChromiumEngine* page);
// The real browser's page of the panel's first browser control; null when it has none or uses
// another engine.
StandIn::ChromiumEngine* PageIn (const DG::Panel& panel);
// The page's expression for the first row of its issue list (none on other pages).
extern const char* const kFirstListed;

// A text the page shows (the expression's value as a string), or "" when it has none; its
// control characters escaped (StandIn::PrintableLine), as it goes into the host's output.
std::string PageText (StandIn::ChromiumEngine& page, const std::string& expression);

// The scripted engine of the latest visible panel that shows an address; null when there is none.
StandIn::ScriptedEngine* ShownScriptedPage ();

// Calls ACAPI.<function> in the shown page of the engine ("chromium" or "scripted") with a text
// argument (or none) and gives the answer as JSON (a text answer as a JSON string). The host's
// loop runs while the page waits for the answer, at most bound (less when the page can no longer
// answer, or a dialog failed: SessionWaits). False with the reason in error.
bool CallScriptObject (const std::string& engine, const std::string& function,
                       const std::optional<std::string>& argument, std::chrono::seconds bound, std::string& json,
                       std::string& error);

}  // namespace standin

#endif
