// A script the host sends after a document has committed but before the browser has reported that
// document's script context waits for that context, and is dropped when another document commits
// first: it never runs in the next document, whether of another origin or of the same one. At most
// 256 scripts wait for one document: the first ones asked; those asked later are dropped.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "ChromiumEngine.hpp"
#include "PeerProcess.hpp"
#include "ScratchFiles.hpp"
#include "StandIn/Host.hpp"
#include "StandInBrowser.hpp"

namespace {

using namespace std::chrono_literals;

// The page's events as Chromium sends them (recorded from a real browser), for a page whose
// target, and so whose main frame, is "PAGE".
struct Event {
    const char* method;
    std::string params;
};

// One step of a case: the events the engine receives, or a script the host runs.
struct Step {
    std::vector<Event> events;
    std::string script;
};

// A navigation of the main frame commits: the browser clears the page's contexts (twice) and
// tells of the new document; its script context follows in a separate event.
Step Commit (const std::string& address)
{
    return {{{"Runtime.executionContextsCleared", "{}"},
             {"Runtime.executionContextsCleared", "{}"},
             {"Page.frameNavigated", "{\"frame\":{\"id\":\"PAGE\",\"loaderId\":\"L\",\"url\":\"" + address +
                                         "\",\"domainAndRegistry\":\"\",\"mimeType\":\"text/html\","
                                         "\"secureContextType\":\"Secure\"},\"type\":\"Navigation\"}"}},
            {}};
}

// The main frame's default script context is reported; a data: or sandboxed document's origin is
// written "://".
Step Context (long id, const std::string& origin, const std::string& uniqueId)
{
    return {{{"Runtime.executionContextCreated",
              "{\"context\":{\"id\":" + std::to_string (id) + ",\"origin\":\"" + origin +
                  "\",\"name\":\"\",\"uniqueId\":\"" + uniqueId +
                  "\",\"auxData\":{\"isDefault\":true,\"type\":\"default\",\"frameId\":\"PAGE\"}}}"}},
            {}};
}

Step Script (const std::string& script)
{
    return {{}, script};
}

// The scripts name(0) to name(count - 1), asked in that order.
std::vector<Step> Scripts (const std::string& name, int count)
{
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i)
        steps.push_back (Script (name + "(" + std::to_string (i) + ")"));
    return steps;
}

// Those scripts as ScriptsSent writes them, sent to the context uniqueId.
std::vector<std::string> ScriptsIn (const std::string& name, int count, const std::string& uniqueId)
{
    std::vector<std::string> sent;
    for (int i = 0; i < count; ++i)
        sent.push_back (name + "(" + std::to_string (i) + ") in " + uniqueId);
    return sent;
}

template <typename Item>
std::vector<Item> Joined (std::initializer_list<std::vector<Item>> parts)
{
    std::vector<Item> joined;
    for (const std::vector<Item>& part : parts)
        joined.insert (joined.end (), part.begin (), part.end ());
    return joined;
}

// The scripts the engine sent to a script context, as "<script> in <the context's unique id>",
// when fed these steps in order. The browser is a stand-in on the same pipe that sends no event of
// its own (recording-browser.js), so nothing but the steps reaches the engine, in their order.
std::vector<std::string> ScriptsSent (const std::vector<Step>& steps)
{
    const testsupport::ScratchFolder scratch;
    const std::filesystem::path commands = scratch.Path () / "commands";
    testsupport::UseStandInBrowser (scratch.Path (), "recording-browser.js", commands);
    {
        StandIn::ChromiumEngine engine;
        // The navigation asked for; the browser's events of its commit are among the steps.
        engine.LoadURL ("https://first.test/");
        for (const Step& step : steps) {
            for (const Event& event : step.events)
                engine.PageEvent (event.method, event.params);
            if (!step.script.empty ())
                engine.ExecuteJS (step.script.c_str ());
        }
        // The stand-in writes each command down before it answers: once this one is answered,
        // every script sent before it is in the file.
        std::string ignored;
        EXPECT_TRUE (engine.Evaluate ("0", ignored)) << ignored;
    }
    StandIn::StopChromium ();
    StandIn::SetBrowserEngineFactory ({});
    std::vector<std::string> sent;
    std::istringstream lines (testsupport::ReadBytes (commands).value_or (""));
    const std::string prefix = "Runtime.evaluate in ";
    for (std::string line; std::getline (lines, line);) {
        if (line.rfind (prefix, 0) != 0)
            continue;
        const std::size_t colon = line.find (": ");
        sent.push_back (line.substr (colon + 2) + " in " + line.substr (prefix.size (), colon - prefix.size ()));
    }
    return sent;
}

// One case: what happens, the steps, and the scripts the engine must send for them, in order.
struct Case {
    const char* what;
    std::vector<Step> steps;
    std::vector<std::string> sent;
};

void ExpectSent (const Case& c)
{
    const std::vector<std::string> sent = ScriptsSent (c.steps);
    // A long list shows only its start: the count tells at once how many more or fewer were sent.
    EXPECT_EQ (sent, c.sent) << c.what << ": " << sent.size () << " scripts were sent";
}

TEST (ChromiumHeldScriptsTest, AScriptHeldForADocumentRunsOnlyInThatDocument)
{
    const Case cases[] = {
        {"a link commits another origin's document before the first one's context is reported",
         {Commit ("https://first.test/"), Script ("held()"), Commit ("https://other.test/"),
          Context (1, "https://other.test", "other"), Script ("after()")},
         {"after() in other"}},
        {"a reload commits the same address again before the first document's context is reported",
         {Commit ("https://first.test/"), Script ("held()"), Commit ("https://first.test/"),
          Context (2, "https://first.test", "reloaded"), Script ("after()")},
         {"after() in reloaded"}},
        {"the document is sandboxed, so its context is never one for the host's scripts",
         {Commit ("https://first.test/sandboxed"), Context (1, "://", "sandboxed"), Script ("held()"),
          Commit ("data:text/html,next"), Context (1, "://", "next"), Script ("after()")},
         {"after() in next"}},
        {"a script for the next document waits for that document's context alone",
         {Commit ("https://first.test/"), Script ("held()"), Commit ("https://other.test/"), Script ("next()"),
          Context (1, "https://other.test", "other")},
         {"next() in other"}},
        {"the document's context is reported: its scripts run there, in the order sent",
         {Commit ("https://first.test/"), Script ("one()"), Script ("two()"),
          Context (1, "https://first.test", "first"), Script ("three()"), Commit ("https://other.test/"),
          Context (1, "https://other.test", "other")},
         {"one() in first", "two() in first", "three() in first"}},
    };
    for (const Case& c : cases)
        ExpectSent (c);
}

// The same in the real browser: a page sandboxed by its own policy has a script context of an
// opaque origin, never one for the host's scripts, so a script sent while it is shown waits for
// the whole of its life, then another page commits. Each script records whether the held one ran
// before it in the same document.
TEST (ChromiumHeldScriptsTest, AScriptHeldWhileASandboxedPageIsShownNeverRunsInTheNextPage)
{
    if (access ("/usr/bin/chromium", X_OK) != 0)
        GTEST_SKIP () << "/usr/bin/chromium is not installed (scripts/setup.sh installs it)";
    const auto server = testsupport::StartPeer (
        {testsupport::NodeBinary (), testsupport::PeersDir () + "/tls-fixture.js", "--plain", "--port", "80"}, "READY ",
        15s);
    StandIn::UseChromium (StandIn::ChromiumSettings ());
    {
        StandIn::ChromiumEngine engine;
        const std::string sandboxed = "http://127.0.0.1/sandboxed";
        const std::string next[] = {"data:text/html,another-origin", "http://127.0.0.1/status/200"};
        for (const std::string& address : next) {
            engine.LoadURL (sandboxed.c_str ());
            ASSERT_TRUE (StandIn::RunUntil ([&] { return engine.GetURL ().ToUtf8 () == sandboxed; }, 30s))
                << engine.GetURL ().ToUtf8 ();
            engine.ExecuteJS ("window.held = 'ran';");

            engine.LoadURL (address.c_str ());
            // The host takes in the browser's report of the next page's context before it sends
            // the next script, or that script would wait as well and its coming alone would drop
            // the held one. The page answers from that context, reported before the answer.
            std::string json;
            EXPECT_TRUE (StandIn::RunUntil (
                [&] { return engine.Evaluate ("location.href", json) && json == "\"" + address + "\""; }, 30s))
                << json;
            StandIn::RunPending ();
            engine.ExecuteJS ("window.after = typeof window.held;");
            EXPECT_TRUE (StandIn::RunUntil (
                [&] {
                    return engine.Evaluate ("window.after === undefined ? null : window.after", json) && json != "null";
                },
                30s))
                << json;
            EXPECT_EQ (json, "\"undefined\"") << "the script held for the sandboxed page ran in " << address;
        }
    }
    StandIn::StopChromium ();
    StandIn::SetBrowserEngineFactory ({});
}

// The scripts that wait for one document's context are bounded: a host that sends scripts in a loop
// while the browser is slow to report the context keeps the first 256, which run there in the order
// sent once it comes; the rest never run, and scripts sent once the context is known run as ever.
// Each document has the whole bound: the scripts dropped for one do not count against the next.
TEST (ChromiumHeldScriptsTest, ADocumentHoldsOnlyTheFirst256ScriptsSentBeforeItsContext)
{
    const Case cases[] = {
        {"300 scripts are sent before the document's context is reported",
         Joined<Step> ({{Commit ("https://first.test/")},
                        Scripts ("held", 300),
                        {Context (1, "https://first.test", "first"), Script ("after()")}}),
         Joined<std::string> ({ScriptsIn ("held", 256, "first"), {"after() in first"}})},
        {"the next document commits with 300 scripts held for the first; 300 more are sent for it",
         Joined<Step> ({{Commit ("https://first.test/")},
                        Scripts ("first", 300),
                        {Commit ("https://other.test/")},
                        Scripts ("next", 300),
                        {Context (1, "https://other.test", "other"), Script ("after()")}}),
         Joined<std::string> ({ScriptsIn ("next", 256, "other"), {"after() in other"}})},
    };
    for (const Case& c : cases)
        ExpectSent (c);
}

}  // namespace
