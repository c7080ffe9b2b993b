// The real browser engine behind the browser control: a page in headless Chromium calls the
// registered object's functions through promises, with values converted both ways; scripts the
// host runs reach the page; a browser that ends is started again; its profile stays private and
// its folders go with it, whatever the host's temporary folder; a command that reaches a page
// between two documents goes again once the next one has committed; a page whose renderer ends is
// lost at once.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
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

bool BrowserInstalled ()
{
    return access ("/usr/bin/chromium", X_OK) == 0;
}

// A page of its own, given as a data address.
std::string DataPage (const std::string& script)
{
    return "data:text/html,<!doctype html><body><script>" + script + "</script></body>";
}

// The TMPDIR entries of a process's environment.
std::vector<std::string> TemporaryFolders (pid_t process)
{
    std::ifstream environment ("/proc/" + std::to_string (process) + "/environ", std::ios::binary);
    std::vector<std::string> folders;
    for (std::string variable; std::getline (environment, variable, '\0');) {
        if (variable.rfind ("TMPDIR=", 0) == 0)
            folders.push_back (variable.substr (7));
    }
    return folders;
}

std::vector<std::string> Entries (const std::filesystem::path& folder)
{
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator (folder))
        names.push_back (entry.path ().filename ().string ());
    return names;
}

// Waits until the host has seen its browser end.
bool WaitForTheBrowsersEnd ()
{
    return StandIn::RunUntil (
        [] {
            for (const std::string& line : StandIn::DebugOutput ())
                if (line.find ("the browser ended") != std::string::npos)
                    return true;
            return false;
        },
        10s);
}

class ChromiumEngineTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        if (!BrowserInstalled ())
            GTEST_SKIP () << "/usr/bin/chromium is not installed (scripts/setup.sh installs it)";
        StandIn::UseChromium (StandIn::ChromiumSettings ());
        engine = std::make_unique<StandIn::ChromiumEngine> ();
        GS::Ref<JS::Object> object (new JS::Object ("Host"));
        object->AddItem (GS::Ref<JS::Function> (new JS::Function ("echo", [this] (GS::Ref<JS::Base> argument) {
            ++calls;
            onMainThread = onMainThread && StandIn::IsMainThread ();
            return argument;
        })));
        object->AddItem (GS::Ref<JS::Function> (new JS::Function ("kind", [] (GS::Ref<JS::Base> argument) {
            const auto* value = dynamic_cast<const JS::Value*> (argument.GetPtr ());
            if (argument.IsNull ())
                return GS::Ref<JS::Base> (new JS::Value ("no value"));
            if (value == nullptr)
                return GS::Ref<JS::Base> (new JS::Value (
                    dynamic_cast<const JS::Array*> (argument.GetPtr ()) != nullptr ? "array" : "object"));
            return GS::Ref<JS::Base> (new JS::Value (static_cast<GS::Int32> (value->GetType ())));
        })));
        object->AddItem (GS::Ref<JS::Function> (new JS::Function (
            "raise", [] (GS::Ref<JS::Base>) -> GS::Ref<JS::Base> { throw std::runtime_error ("host failure"); })));
        engine->RegisterObject (object);
    }

    void TearDown () override
    {
        engine.reset ();
        StandIn::StopChromium ();
        StandIn::SetBrowserEngineFactory ({});
    }

    // Loads a page whose script leaves its answer in window.done, and waits for it.
    std::string Outcome (const std::string& script)
    {
        engine->LoadURL (
            DataPage (
                "window.done = undefined; (async () => { try { window.done = JSON.stringify(await (async () => {" +
                script + "})()); } catch (e) { window.done = 'threw ' + e; } })();")
                .c_str ());
        std::string json;
        // A browser that cannot start says so at once: no use waiting for the page then.
        const bool done = StandIn::RunUntil (
            [&] {
                return (engine->Evaluate ("window.done === undefined ? null : window.done", json) && json != "null") ||
                       !StandIn::ChromiumStartFailure ().empty ();
            },
            20s);
        EXPECT_TRUE (done && StandIn::ChromiumStartFailure ().empty ()) << "the page did not finish: " << json;
        return json;
    }

    std::unique_ptr<StandIn::ChromiumEngine> engine;
    int calls = 0;
    bool onMainThread = true;
};

TEST_F (ChromiumEngineTest, APageCallsTheHostThroughPromisesWithValuesConvertedBothWays)
{
    struct Case {
        const char* script;
        const char* outcome;  // the JSON text the page ends with, as JSON text again
    };
    const Case cases[] = {
        {"return typeof Host.echo(1).then", R"("\"function\"")"},
        {"return await Host.echo({a: [1, 2.5, 'x', null, true], b: {c: -3}})",
         R"("{\"a\":[1,2.5,\"x\",null,true],\"b\":{\"c\":-3}}")"},
        {"return [await Host.kind(7), await Host.kind(7.5), await Host.kind('t'), await Host.kind(null), "
         "await Host.kind(false), await Host.kind([1]), await Host.kind({}), await Host.kind()]",
         R"("[2,3,5,4,1,\"array\",\"object\",\"no value\"]")"},
        {"return String(await Host.raise())", R"("\"undefined\"")"},
        // Too deep for the host: refused and answered with undefined.
        {"let v = 1; for (let i = 0; i < 40; ++i) v = [v]; return String(await Host.echo(v))", R"("\"undefined\"")"},
        {"const o = {}; o.o = o; return String(await Host.echo(o))", R"("\"undefined\"")"},
        {"return String(await Host.echo('x'.repeat(2 * 1024 * 1024)))", R"("\"undefined\"")"},
        {"return Object.keys(Host).join()", R"("\"echo,kind,raise\"")"},
    };
    for (const Case& c : cases)
        EXPECT_EQ (Outcome (c.script), c.outcome) << c.script;
    EXPECT_GT (calls, 0);
    EXPECT_TRUE (onMainThread) << "host functions run on the main thread";
}

// A page's text may hold a lone UTF-16 surrogate (a title set so, a string cut through an emoji
// by slice): what the host asks of the page is answered at once, not after the command's bound,
// and what the page sends the host is read, each lone one as U+FFFD and a pair as its character.
TEST_F (ChromiumEngineTest, APagesTextWithALoneSurrogateIsReadAtOnceWithTheReplacementCharacter)
{
    const std::string fffd = "\xEF\xBF\xBD";
    // The host's function gets the page's text so, and answers it back.
    EXPECT_EQ (Outcome ("document.title = 'A\\ud800B'; return await Host.echo(['\\ud83d\\ude42'.slice(0, 1) + 'x', "
                        "'\\udc00\\ud83d\\ude42'])"),
               "\"[\\\"" + fffd + "x\\\",\\\"" + fffd + "\xF0\x9F\x99\x82\\\"]\"");
    struct Case {
        const char* expression;
        std::string json;
    };
    const Case cases[] = {
        {"document.title", "\"A" + fffd + "B\""},
        {"'\\ud83d\\ude42'.slice(0, 1)", "\"" + fffd + "\""},
        {"({'\\udc00': '\\ud83d\\ude42 \\ud83d'})", "{\"" + fffd + "\":\"\xF0\x9F\x99\x82 " + fffd + "\"}"},
    };
    for (const Case& c : cases) {
        std::string json;
        EXPECT_TRUE (engine->Evaluate (c.expression, json)) << c.expression << ": " << json;
        EXPECT_EQ (json, c.json) << c.expression;
    }
}

TEST_F (ChromiumEngineTest, MalformedCallsAreReportedAndAnsweredWithUndefined)
{
    const std::string outcome = Outcome (
        "standinHostCall('x\\nHost\\necho\\n[1]'); standinHostCall('999\\nHost'); "
        "return String(await new Promise((r) => { globalThis.__standinHost.call('Host', 'echo', ['ok']).then(r); }))");
    EXPECT_EQ (outcome, R"("\"ok\"")");
    std::string reports;
    for (const std::string& line : StandIn::DebugOutput ())
        reports += line;
    EXPECT_NE (reports.find ("a malformed call from the page was ignored"), std::string::npos) << reports;
    EXPECT_NE (reports.find ("a malformed call from the page was answered with undefined"), std::string::npos)
        << reports;
}

// Pages of any origin may send bad calls through the binding without end: the host keeps a
// bounded number of lines about them (BindingRefusals), not one per call.
TEST_F (ChromiumEngineTest, ManyBadCallsFromPagesOfManyOriginsKeepABoundedNumberOfDebugLines)
{
    StandIn::ClearDebugOutput ();
    // Each data: page is a document of its own opaque origin; each sends 150 calls of each of four
    // kinds (no call id, no function, arguments that do not read, a host function that raises),
    // then one good call, answered after the others.
    constexpr int pages = 4;
    for (int i = 0; i < pages; ++i) {
        EXPECT_EQ (Outcome ("for (let i = 0; i < 150; ++i) {"
                            "  standinHostCall('x' + i); standinHostCall((i + 1) + '\\nHost');"
                            "  standinHostCall((i + 1) + '\\nHost\\necho\\nnot json ' + i);"
                            "  Host.raise(i);"
                            "}"
                            "return await Host.echo('page " +
                            std::to_string (i) + "');"),
                   "\"\\\"page " + std::to_string (i) + "\\\"\"");
    }
    std::size_t lines = 0;
    for (const std::string& line : StandIn::DebugOutput ())
        lines += line.find ("browser: the browser") == std::string::npos ? 1 : 0;
    // One line for the first call of each kind, and a count per kind for each minute the calls
    // went on: 2,400 calls in a few seconds, or in up to four minutes on a busy machine.
    EXPECT_GE (lines, 4u);
    EXPECT_LE (lines, 20u);
}

TEST_F (ChromiumEngineTest, ScriptsTheHostRunsReachThePageAndAnEndedBrowserStartsAgain)
{
    Outcome ("return 1");
    const std::string profile = StandIn::ChromiumProfileFolder ();
    struct stat info {};
    ASSERT_EQ (stat (profile.c_str (), &info), 0) << profile;
    EXPECT_EQ (info.st_mode & 0777, 0700u);

    // The address is the page's once the host has learned that its navigation committed; the
    // host's scripts run in the document whose address it answers.
    EXPECT_TRUE (StandIn::RunUntil ([&] { return engine->GetURL ().ToUtf8 ().rfind ("data:text/html,", 0) == 0; }, 60s))
        << engine->GetURL ().ToUtf8 ();
    engine->ExecuteJS ("document.title = 'from the host'; window.done = 'ran';");
    std::string json;
    EXPECT_TRUE (StandIn::RunUntil (
        [&] { return engine->Evaluate ("document.title", json) && json == "\"from the host\""; }, 10s))
        << json;

    const pid_t first = StandIn::ChromiumProcess ();
    ASSERT_GT (first, 0);
    EXPECT_EQ (engine->Lost (), "");
    ASSERT_EQ (kill (first, SIGKILL), 0);
    EXPECT_TRUE (WaitForTheBrowsersEnd ());
    // The page learnt how its browser ended, so that whoever waits on it stops, and stays lost
    // until an address is loaded in it again.
    const std::string how = "the browser was ended by signal 9 (SIGKILL)";
    EXPECT_EQ (engine->Lost (), how);
    // A use makes the page again, empty, in a browser started again: it is still not the page shown.
    EXPECT_TRUE (engine->Evaluate ("1", json)) << json;
    EXPECT_EQ (engine->Lost (), how);
    EXPECT_EQ (Outcome ("return await Host.echo('again')"), R"("\"again\"")");
    EXPECT_EQ (engine->Lost (), "");
    EXPECT_NE (StandIn::ChromiumProcess (), first);
    EXPECT_FALSE (std::filesystem::exists (profile)) << "the ended browser's profile is removed";

    const std::string second = StandIn::ChromiumProfileFolder ();
    StandIn::StopChromium ();
    EXPECT_FALSE (std::filesystem::exists (second));
    EXPECT_EQ (StandIn::ChromiumProcess (), -1);
}

// A page whose own renderer ends (crashed, killed) while its browser goes on is lost, naming it: a
// command on it ends as soon as the browser tells, not at the command's bound (the browser answers
// nothing for a crashed page), whoever waits on the page stops, and a load makes the page again.
TEST_F (ChromiumEngineTest, APageWhoseRendererEndsIsLostAndACommandOnItEndsAtOnce)
{
    StandIn::ChromiumSettings settings;
    settings.commandBound = 120s;
    StandIn::UseChromium (settings);
    EXPECT_EQ (Outcome ("return await Host.echo('first')"), R"("\"first\"")");
    // The browser's own address for a renderer that crashes ends the page's renderer alone.
    engine->LoadURL ("chrome://crash");
    // Sent before or after the browser has told of the end, the command gets no reply either way.
    std::string json;
    const auto sent = std::chrono::steady_clock::now ();
    EXPECT_FALSE (engine->Evaluate ("new Promise(() => {})", json));
    EXPECT_LT (std::chrono::duration_cast<std::chrono::seconds> (std::chrono::steady_clock::now () - sent).count (), 60)
        << "not the command's bound of 120 s";
    EXPECT_EQ (json, "the page crashed");
    EXPECT_TRUE (StandIn::RunUntil ([&] { return !engine->Lost ().empty (); }, 60s));
    EXPECT_EQ (engine->Lost (), "the page crashed");
    EXPECT_EQ (Outcome ("return await Host.echo('again')"), R"("\"again\"")");
    EXPECT_EQ (engine->Lost (), "");
}

TEST_F (ChromiumEngineTest, FramesInsideThePageGetNoObjectAndNoneOfTheirCallsIsServed)
{
    // A data: frame reports what it has and calls through the binding if it has one; the page's
    // own script calls through the binding of an about:blank frame it made, if that has one.
    const std::string outcome =
        Outcome ("const framed = await new Promise((resolve) => {"
                 "  addEventListener('message', (e) => resolve(e.data), {once: true});"
                 "  const f = document.createElement('iframe');"
                 "  f.src = 'data:text/html,<script>const r = [typeof Host, typeof standinHostCall, typeof "
                 "__standinHost].join();"
                 "    try { standinHostCall(\"1\\\\nHost\\\\necho\\\\n[1]\"); } catch (e) {} parent.postMessage(r, "
                 "\"*\");<\\/script>';"
                 "  document.body.append(f);"
                 "});"
                 "const blank = document.createElement('iframe'); document.body.append(blank);"
                 "const w = blank.contentWindow;"
                 "if (typeof w.standinHostCall === 'function') w.standinHostCall('2\\nHost\\necho\\n[2]');"
                 "return [framed, typeof w.Host, typeof w.__standinHost, await Host.echo('own')];");
    EXPECT_EQ (outcome, R"("[\"undefined,undefined,undefined\",\"undefined\",\"undefined\",\"own\"]")");
    EXPECT_EQ (calls, 1) << "only the page's own call was served";
}

TEST_F (ChromiumEngineTest, TheBrowserIsTheBinaryItselfWithAReducedEnvironment)
{
    // What the host's process holds that the browser must not see.
    const std::pair<const char*, const char*> outside[] = {
        {"CORVANTA_WEB_HOST", "pages.example.test"},
        {"CORVANTA_CLIENT_SECRET", "s3cret"},
        {"GOOGLE_API_KEY", "key"},
        {"CHROMIUM_FLAGS", "--enable-logging=stderr"},
        {"DISPLAY", ":99"},
    };
    for (const auto& [name, value] : outside)
        setenv (name, value, 1);
    Outcome ("return 1");
    for (const auto& [name, value] : outside)
        unsetenv (name);

    const pid_t browser = StandIn::ChromiumProcess ();
    ASSERT_GT (browser, 0);
    const std::string proc = "/proc/" + std::to_string (browser);
    EXPECT_EQ (std::filesystem::read_symlink (proc + "/exe").string (), "/usr/lib/chromium/chromium");

    const auto words = [&] (const char* file) {
        std::ifstream in (proc + "/" + file, std::ios::binary);
        std::vector<std::string> items;
        for (std::string item; std::getline (in, item, '\0');)
            items.push_back (item);
        return items;
    };
    const std::set<std::string> allowed {"PATH",        "HOME",        "LANG",       "LANGUAGE", "LC_ALL",
                                         "LC_CTYPE",    "LC_MESSAGES", "LC_NUMERIC", "LC_TIME",  "LC_COLLATE",
                                         "LC_MONETARY", "TZ",          "TMPDIR"};
    bool home = false;
    for (const std::string& variable : words ("environ")) {
        const std::string name = variable.substr (0, variable.find ('='));
        EXPECT_EQ (allowed.count (name), 1u) << variable;
        home = home || variable == "HOME=" + StandIn::ChromiumProfileFolder ();
    }
    EXPECT_TRUE (home) << "the browser's home is its private profile";
    // The distribution's flag files add these when the browser is started through its script.
    for (const std::string& word : words ("cmdline")) {
        EXPECT_EQ (word.find ("--enable-logging"), std::string::npos) << word;
        EXPECT_EQ (word.find ("--show-component-extension-options"), std::string::npos) << word;
        EXPECT_EQ (word.find ("--enable-gpu-rasterization"), std::string::npos) << word;
    }
}

// A browser that does not close in time is killed: whatever it had in its temporary folder must
// go with its folders, not stay behind in the host's temporary folder or in /tmp. The browser's
// temporary folder is a short one of its own directly under /tmp, since Chromium makes a socket
// inside it and a socket's path holds at most 107 characters.
TEST_F (ChromiumEngineTest, AKilledBrowserLeavesNothingOutsideItsOwnFolders)
{
    // The host's temporary folder is this test's own: what the browser leaves outside its
    // profile shows there.
    testsupport::ScratchFolder hostTemporary;
    const testsupport::ScopedEnv temporary ("TMPDIR", hostTemporary.Path ().string ());
    Outcome ("return 1");
    const std::filesystem::path profile = StandIn::ChromiumProfileFolder ();
    EXPECT_EQ (profile.parent_path (), hostTemporary.Path ());
    const pid_t browser = StandIn::ChromiumProcess ();
    ASSERT_GT (browser, 0);

    const std::vector<std::string> temporaries = TemporaryFolders (browser);
    ASSERT_EQ (temporaries.size (), 1u);
    const std::filesystem::path own = temporaries.front ();
    EXPECT_EQ (own.parent_path (), "/tmp");
    EXPECT_LE (own.string ().size (), 31u) << own;
    struct stat info {};
    ASSERT_EQ (lstat (own.c_str (), &info), 0) << own;
    EXPECT_TRUE (S_ISDIR (info.st_mode));
    EXPECT_EQ (info.st_mode & 0777, 0700u);
    // The browser keeps its own things there (its singleton socket's folder at least).
    EXPECT_GT (Entries (own).size (), 1u) << "only the host's lock file in " << own;

    // Killed with its helpers, as a browser that does not close in time is.
    StandIn::ClearDebugOutput ();
    ASSERT_EQ (kill (-browser, SIGKILL), 0);
    EXPECT_TRUE (WaitForTheBrowsersEnd ());
    StandIn::StopChromium ();
    EXPECT_EQ (Entries (hostTemporary.Path ()), std::vector<std::string> ());
    EXPECT_FALSE (std::filesystem::exists (own)) << own;
}

// Chromium puts its singleton socket about 45 characters below its TMPDIR; a host whose own
// temporary folder is far longer than a socket's path can be still has its browser.
TEST_F (ChromiumEngineTest, ABrowserStartsWhateverTheLengthOfTheHostsTemporaryFolder)
{
    const testsupport::ScratchFolder scratch;
    const std::filesystem::path longFolder = scratch.Path () / std::string (120, 'l');
    ASSERT_TRUE (std::filesystem::create_directory (longFolder));
    const testsupport::ScopedEnv temporary ("TMPDIR", longFolder.string ());

    EXPECT_EQ (Outcome ("return await Host.echo('from a long way down')"), R"("\"from a long way down\"")");
    EXPECT_EQ (StandIn::ChromiumStartFailure (), "");
    const std::filesystem::path profile = StandIn::ChromiumProfileFolder ();
    EXPECT_EQ (profile.parent_path (), longFolder);
    const std::vector<std::string> temporaries = TemporaryFolders (StandIn::ChromiumProcess ());
    StandIn::StopChromium ();
    EXPECT_EQ (Entries (longFolder), std::vector<std::string> ());
    for (const std::string& folder : temporaries)
        EXPECT_FALSE (std::filesystem::exists (folder)) << folder;
}

// Another host process with its browser running: its profile folder and its browser's process.
struct OtherHost {
    pid_t pid = -1;
    int hold = -1;  // closing it ends a host that waits
    std::string profile;
    pid_t browser = -1;
};

TEST_F (ChromiumEngineTest, AProfileLeftByAHostThatWasKilledIsRemovedAtTheNextStartAndALiveOneStays)
{
    const auto start = [this] (bool killed) {
        OtherHost other;
        int report[2];
        int hold[2];
        if (pipe (report) != 0 || pipe (hold) != 0)
            return other;
        other.pid = fork ();
        if (other.pid == 0) {
            close (report[0]);
            close (hold[1]);
            std::string json;
            engine->Evaluate ("1", json);
            const std::string text =
                StandIn::ChromiumProfileFolder () + "\n" + std::to_string (StandIn::ChromiumProcess ()) + "\n";
            if (write (report[1], text.data (), text.size ()) < 0 || killed)
                kill (getpid (), SIGKILL);
            close (report[1]);
            char byte;
            while (read (hold[0], &byte, 1) > 0) {}
            StandIn::StopChromium ();
            _exit (0);
        }
        close (report[1]);
        close (hold[0]);
        other.hold = hold[1];
        std::string text;
        char buffer[512];
        for (ssize_t n; (n = read (report[0], buffer, sizeof buffer)) > 0;)
            text.append (buffer, static_cast<std::size_t> (n));
        close (report[0]);
        std::istringstream lines (text);
        lines >> other.profile >> other.browser;
        return other;
    };

    OtherHost killed = start (true);
    ASSERT_GT (killed.pid, 0);
    int status = 0;
    ASSERT_EQ (waitpid (killed.pid, &status, 0), killed.pid);
    ASSERT_TRUE (WIFSIGNALED (status));
    close (killed.hold);
    ASSERT_FALSE (killed.profile.empty ()) << "the killed host had started its browser";
    ASSERT_TRUE (std::filesystem::exists (killed.profile));
    // Its browser's temporary folder, under /tmp, is left as well.
    const std::vector<std::string> killedTemporary = TemporaryFolders (killed.browser);
    ASSERT_EQ (killedTemporary.size (), 1u);
    ASSERT_TRUE (std::filesystem::exists (killedTemporary.front ()));
    // Its browser is no child of this process: end it and wait until it is gone.
    kill (-killed.browser, SIGKILL);
    EXPECT_TRUE (StandIn::RunUntil ([&] { return kill (killed.browser, 0) != 0; }, 60s));

    OtherHost live = start (false);
    ASSERT_FALSE (live.profile.empty ());
    const std::vector<std::string> liveTemporary = TemporaryFolders (live.browser);
    ASSERT_EQ (liveTemporary.size (), 1u);

    EXPECT_EQ (Outcome ("return await Host.echo('again')"), R"("\"again\"")");
    EXPECT_FALSE (std::filesystem::exists (killed.profile)) << killed.profile;
    EXPECT_FALSE (std::filesystem::exists (killedTemporary.front ())) << killedTemporary.front ();
    EXPECT_TRUE (std::filesystem::exists (live.profile)) << "a running host's profile stays";
    EXPECT_TRUE (std::filesystem::exists (liveTemporary.front ())) << "and so does its browser's temporary folder";

    close (live.hold);
    ASSERT_EQ (waitpid (live.pid, &status, 0), live.pid);
    EXPECT_TRUE (WIFEXITED (status) && WEXITSTATUS (status) == 0);
    EXPECT_FALSE (std::filesystem::exists (live.profile));
    EXPECT_FALSE (std::filesystem::exists (liveTemporary.front ()));
}

// A page between two documents refuses page commands for a moment (the browser's "Not attached
// to an active page"): the reload goes again when the page has committed its next document, once,
// not in a loop of refusals. The browser is a stand-in on the same pipe (between-documents-browser.js).
TEST (ChromiumCommandTest, AReloadRefusedBetweenTwoDocumentsGoesAgainOnceTheNextHasCommitted)
{
    const testsupport::ScratchFolder scratch;
    const std::filesystem::path commands = scratch.Path () / "commands";
    testsupport::UseStandInBrowser (scratch.Path (), "between-documents-browser.js", commands);
    StandIn::ClearDebugOutput ();
    {
        StandIn::ChromiumEngine engine;
        engine.LoadURL ("https://next.test/");
        engine.Reload ();
    }
    StandIn::StopChromium ();
    StandIn::SetBrowserEngineFactory ({});
    for (const std::string& line : StandIn::DebugOutput ())
        EXPECT_EQ (line.find ("not reloaded"), std::string::npos) << line;
    std::vector<std::string> sent;
    std::istringstream lines (testsupport::ReadBytes (commands).value_or (""));
    for (std::string line; std::getline (lines, line);) {
        if (line.rfind ("Page.", 0) == 0)
            sent.push_back (line);
    }
    EXPECT_EQ (sent, (std::vector<std::string> {"Page.enable", "Page.addScriptToEvaluateOnNewDocument", "Page.navigate",
                                                "Page.reload", "Page.reload"}));
}

}  // namespace
