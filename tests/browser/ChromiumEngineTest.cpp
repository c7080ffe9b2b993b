// The real browser engine behind the browser control: a page in headless Chromium calls the
// registered object's functions through promises, with values converted both ways; scripts the
// host runs reach the page; a browser that ends is started again; its profile stays private.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>

#include "ChromiumEngine.hpp"
#include "StandIn/Host.hpp"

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
        const bool done = StandIn::RunUntil (
            [&] { return engine->Evaluate ("window.done === undefined ? null : window.done", json) && json != "null"; },
            20s);
        EXPECT_TRUE (done) << "the page did not finish: " << json;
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

TEST_F (ChromiumEngineTest, ScriptsTheHostRunsReachThePageAndAnEndedBrowserStartsAgain)
{
    Outcome ("return 1");
    const std::string profile = StandIn::ChromiumProfileFolder ();
    struct stat info {};
    ASSERT_EQ (stat (profile.c_str (), &info), 0) << profile;
    EXPECT_EQ (info.st_mode & 0777, 0700u);

    engine->ExecuteJS ("document.title = 'from the host'; window.done = 'ran';");
    std::string json;
    EXPECT_TRUE (StandIn::RunUntil (
        [&] { return engine->Evaluate ("document.title", json) && json == "\"from the host\""; }, 10s))
        << json;
    EXPECT_EQ (GS::UniString (engine->GetURL ()).ToUtf8 ().rfind ("data:text/html,", 0), 0u);

    const pid_t first = StandIn::ChromiumProcess ();
    ASSERT_GT (first, 0);
    ASSERT_EQ (kill (first, SIGKILL), 0);
    EXPECT_TRUE (StandIn::RunUntil (
        [] {
            for (const std::string& line : StandIn::DebugOutput ())
                if (line.find ("the browser ended") != std::string::npos)
                    return true;
            return false;
        },
        10s));
    EXPECT_EQ (Outcome ("return await Host.echo('again')"), R"("\"again\"")");
    EXPECT_NE (StandIn::ChromiumProcess (), first);
    EXPECT_FALSE (std::filesystem::exists (profile)) << "the ended browser's profile is removed";

    const std::string second = StandIn::ChromiumProfileFolder ();
    StandIn::StopChromium ();
    EXPECT_FALSE (std::filesystem::exists (second));
    EXPECT_EQ (StandIn::ChromiumProcess (), -1);
}

}  // namespace
