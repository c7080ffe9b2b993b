/*
 * Finds the add-on page the user is looking at and calls its ACAPI script object, by one of two
 * paths chosen by the engine name. For the real browser, a call waits for a page that shows an
 * address, then for its document and ACAPI to be ready. It then runs the call inside the page as a
 * promise that stores its outcome in window.standinAnswer, and polls that value while Wait runs
 * the host's loop. Before each use, and again after each wait, the call checks that the page is
 * still live and not lost. For the scripted engine the call is made directly and its answer is
 * read at once. PageLive, PageLost and PageText also let other code watch a browser page between
 * calls.
 */
#include "PageCalls.hpp"

#include <algorithm>
#include <vector>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "ChromiumEngine.hpp"
#include "DGItem.hpp"
#include "DGPanel.hpp"
#include "JavascriptEngine.hpp"
#include "ScriptValueJson.hpp"
#include "SessionWaits.hpp"
#include "StandIn/Host.hpp"
#include "StandIn/PrintableLine.hpp"
#include "Windows.hpp"

namespace standin {

namespace {

// An empty address or about:blank counts as showing nothing, so pages that have not loaded an
// address are passed over by both page searches below.
bool ShowsAddress (const GS::UniString& url)
{
    const std::string address = url.ToUtf8 ();
    return !address.empty () && address != "about:blank";
}

bool CallInScriptedPage (const std::string& function, const std::optional<std::string>& argument, std::string& json,
                         std::string& error)
{
    // The scripted engine answers within this call: no wait runs here, which is why this path
    // takes no bound.
    StandIn::ScriptedEngine* page = ShownScriptedPage ();
    if (page == nullptr) {
        error = "no page is shown";
        return false;
    }
    GS::Ref<JS::Base> value;
    if (argument)
        value = GS::Ref<JS::Base> (new JS::Value (argument->c_str ()));
    const StandIn::CallOutcome outcome = page->Call ("ACAPI", function.c_str (), value);
    if (!outcome.found) {
        error = "the page's ACAPI has no function " + function;
        return false;
    }
    if (outcome.escaped) {
        error = "ACAPI." + function + " failed: " + StandIn::PrintableLine (outcome.escapedWhat);
        return false;
    }
    // A null result becomes the JSON text "null", as the browser path gives for a function that
    // returns null or undefined.
    json = outcome.result.IsNull () ? "null" : StandIn::ScriptValueToScript (outcome.result);
    return true;
}

bool CallInChromiumPage (const std::string& function, const std::optional<std::string>& argument,
                         std::chrono::seconds bound, std::string& json, std::string& error)
{
    // A page counts as shown once the browser has committed its address, which the host learns
    // through its loop.
    StandIn::ChromiumEngine* page = nullptr;
    // A reported start failure also ends the wait, so it is told at once rather than after the
    // whole bound.
    Wait (
        [&] {
            page = ShownChromiumPage ();
            return page != nullptr || !StandIn::ChromiumStartFailure ().empty ();
        },
        bound);
    if (page == nullptr) {
        const std::string failure = StandIn::ChromiumStartFailure ();
        error = failure.empty () ? "no page is shown in the real browser" : "the browser did not start: " + failure;
        return false;
    }
    // Asked before each use of the page and after it: a use is also how the host may learn that
    // the browser ended (it then starts another, whose empty page is not the one called).
    const auto cannotAnswer = [&] {
        const std::string lost = PageLost (page);
        // A closed page is reported before a lost one; error is rewritten on every call, so it is
        // left empty while the page can answer.
        error = !PageLive (page) ? "the page closed" : lost.empty () ? "" : "the page can no longer answer: " + lost;
        return !error.empty ();
    };
    // The page may still be loading: its script object is there once the document is complete.
    std::string ready;
    const bool loaded = Wait (
        [&] {
            // cannotAnswer runs first on each poll, so a page lost during the wait ends it with
            // the reason already in error.
            return cannotAnswer () ||
                   (page->Evaluate ("document.readyState === 'complete' && typeof window.ACAPI === 'object'", ready) &&
                    ready == "true");
        },
        bound);
    // Wait returns true both when the page became ready and when it was lost, so the loss is
    // checked before the timeout.
    if (cannotAnswer ())
        return false;
    if (!loaded) {
        error = "the page's script object did not appear within " + std::to_string (bound.count ()) + " s";
        return false;
    }
    // The page's functions answer through the host's loop, so the call runs in the page and the
    // answer is collected from there while the loop runs.
    const std::string call = "ACAPI[" + StandIn::ScriptStringLiteral (function) + "](" +
                             (argument ? StandIn::ScriptStringLiteral (*argument) : std::string ()) + ")";
    // The user's call, in the document the browser shows (not a script of the host's).
    page->RunAsPage ("window.standinAnswer = undefined; Promise.resolve().then(() => " + call +
                     ").then((v) => { window.standinAnswer = {value: v === undefined ? null : v}; },"
                     " (e) => { window.standinAnswer = {error: String(e)}; });");
    std::string answer;
    // The promise chain always wraps the outcome as {value: ...} or {error: ...}, so "null" from
    // this evaluation only means no answer yet, even when the function itself returned null: a
    // function resolving to undefined leaves {"value":null}.
    const bool answered = Wait (
        [&] {
            return cannotAnswer () ||
                   (page->Evaluate ("window.standinAnswer === undefined ? null : window.standinAnswer", answer) &&
                    answer != "null");
        },
        bound);
    if (cannotAnswer ())
        return false;
    rapidjson::Document document;
    document.Parse (answer.c_str ());
    // If the wait ran out, answer still holds "null", which is not an object, so a timeout lands
    // here.
    if (!answered || !document.IsObject ()) {
        error = "ACAPI." + function + " gave no answer within " + std::to_string (bound.count ()) + " s";
        return false;
    }
    // A rejected promise or a thrown error leaves {error: String(e)}; a non-string error member
    // prints as "?".
    if (document.HasMember ("error")) {
        error = "ACAPI." + function + " failed: " +
                StandIn::PrintableLine (document["error"].IsString () ? document["error"].GetString () : "?");
        return false;
    }
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer (buffer);
    // Only the value member is written back, so json holds the function's answer alone: a text
    // answer "abc" comes out as the JSON string "\"abc\"".
    document["value"].Accept (writer);
    json = buffer.GetString ();
    return true;
}

}  // namespace

// Searches from the back of ChromiumPages and takes the first match; a lost page counts even
// without an address, so callers can still tell why it cannot answer.
StandIn::ChromiumEngine* ShownChromiumPage ()
{
    const std::vector<StandIn::ChromiumEngine*> pages = StandIn::ChromiumPages ();
    for (auto page = pages.rbegin (); page != pages.rend (); ++page)
        if (ShowsAddress ((*page)->GetURL ()) || !(*page)->Lost ().empty ())
            return *page;
    return nullptr;
}

// The pointer is only compared against the current list, never dereferenced, so one whose window
// closed just gives false.
bool PageLive (const StandIn::ChromiumEngine* page)
{
    const std::vector<StandIn::ChromiumEngine*> pages = StandIn::ChromiumPages ();
    return std::find (pages.begin (), pages.end (), page) != pages.end ();
}

std::string PageLost (const StandIn::ChromiumEngine* page)
{
    // Looked up first: a page whose window closed is gone.
    return PageLive (page) ? page->Lost () : std::string ();
}

// Only the first JavascriptEngine item on the panel is looked at; any later ones are ignored.
StandIn::ChromiumEngine* PageIn (const DG::Panel& panel)
{
    for (const DG::Item* item : panel.GetItems ())
        if (const auto* control = dynamic_cast<const JavascriptEngine*> (item))
            return StandIn::ChromiumEngineOf (*control);
    return nullptr;
}

const char* const kFirstListed = "document.querySelector('#issues li') && "
                                 "document.querySelector('#issues li').textContent";

// Wrapping in String(... || '') turns null, undefined, false and 0 into "": an expression giving 3
// yields "3", one giving 0 yields "". The value arrives as a JSON string and is decoded before
// escaping.
std::string PageText (StandIn::ChromiumEngine& page, const std::string& expression)
{
    std::string json;
    // A failed evaluation or a non-string result also gives "", so callers cannot tell a missing
    // value from a failed evaluation.
    if (!page.Evaluate ("String(" + expression + " || '')", json))
        return {};
    rapidjson::Document text;
    text.Parse (json.c_str (), json.size ());
    if (text.HasParseError () || !text.IsString ())
        return {};
    return StandIn::PrintableLine (std::string_view (text.GetString (), text.GetStringLength ()));
}

StandIn::ScriptedEngine* ShownScriptedPage ()
{
    const std::vector<DG::Panel*> panels = StandIn::LivePanels ();
    for (auto panel = panels.rbegin (); panel != panels.rend (); ++panel) {
        // Hidden panels are skipped even when their engine shows an address; the search runs from
        // the back of LivePanels.
        StandIn::ScriptedEngine* page = (*panel)->IsVisible () ? StandIn::PageOf (**panel) : nullptr;
        if (page != nullptr && ShowsAddress (page->GetURL ()))
            return page;
    }
    return nullptr;
}

bool CallScriptObject (const std::string& engine, const std::string& function,
                       const std::optional<std::string>& argument, std::chrono::seconds bound, std::string& json,
                       std::string& error)
{
    // Every engine name other than "chromium" takes the scripted path, where bound is not used.
    return engine == "chromium" ? CallInChromiumPage (function, argument, bound, json, error)
                                : CallInScriptedPage (function, argument, json, error);
}

}  // namespace standin
