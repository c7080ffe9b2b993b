// A call from a real page to the add-on and back, in headless Chromium: the page awaits
// ACAPI.getVersionInfo () 1,000 times and times each call, then the same for a host function that
// answers at once with no value (the cost of the DevTools round trip alone). Counters: median and
// 99th percentile in microseconds for both, and their ratios (goal: at most 1.5).
// The page is a data address; its window reports the add-on's own page address, so the add-on's
// origin check runs as it does for its pages.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include "ChromiumEngine.hpp"
#include "FileSystem.hpp"
#include "StandIn/SpecialFolders.hpp"
#include "StandIn/Host.hpp"
#include "QuietBrowserWindow.hpp"
#include "bridge/BrowserCallbacksJS.hpp"
#include "srv_Config.hpp"

namespace {

class BenchWindow : public testsupport::QuietBrowserWindow {
public:
    BenchWindow () : QuietBrowserWindow (false) {}
    GS::UniString GetCurrentPageUrl () const override
    {
        return velmora::services::ConfigService::getInstance ()->getIssuePage ();
    }
};

const char* const kPage = R"(data:text/html,<!doctype html><script>
// Both calls in turns, so warming up and the machine's load weigh on both alike.
async function measure() {
  const calls = [() => Bench.noop(), () => ACAPI.getVersionInfo()];
  for (let i = 0; i < 50; ++i) for (const call of calls) await call();
  const took = [[], []];
  for (let i = 0; i < 1000; ++i) {
    for (let c = 0; c < 2; ++c) {
      const start = performance.now();
      await calls[c]();
      took[c].push(performance.now() - start);
    }
  }
  const figures = (t) => { t.sort((a, b) => a - b); return [t[499] * 1000, t[989] * 1000]; };
  window.figures = JSON.stringify({ noop: figures(took[0]), version: figures(took[1]) });
}
measure();
</script>)";

// The add-on's settings go to a folder of the run's own in the user's temporary folder (TMPDIR),
// removed at exit.
void PrepareSettings ()
{
    static std::string folder;
    if (!folder.empty ())
        return;
    std::string pattern = (std::filesystem::temp_directory_path () / "browser-bench-XXXXXX").string ();
    if (mkdtemp (pattern.data ()) == nullptr)
        return;
    folder = pattern;
    std::atexit ([] { std::filesystem::remove_all (folder); });
    StandIn::SetSpecialFolder (IO::FileSystem::UserPreferences, GS::UniString (folder.c_str ()));
    velmora::services::ConfigService::InitialiseSetPrefix ("corvanta-browser-bench.cnf");
}

void BM_PageCallRoundTrip (benchmark::State& state)
{
    if (access ("/usr/bin/chromium", X_OK) != 0) {
        state.SkipWithError ("/usr/bin/chromium is not installed");
        return;
    }
    PrepareSettings ();
    StandIn::UseChromium (StandIn::ChromiumSettings ());
    BenchWindow window;
    double figures[4] = {0, 0, 0, 0};
    for (auto _ : state) {
        auto page = std::make_unique<StandIn::ChromiumEngine> ();
        page->RegisterObject (velmora::controllers::BrowserCallbacksJS::GenerateCBObject ("Bench 1.0", &window));
        GS::Ref<JS::Object> bench (new JS::Object ("Bench"));
        bench->AddItem (
            GS::Ref<JS::Function> (new JS::Function ("noop", [] (GS::Ref<JS::Base>) { return GS::Ref<JS::Base> (); })));
        page->RegisterObject (bench);
        page->LoadURL (kPage);
        std::string json;
        // The loop asks after the page before each event; asking the page itself is a round trip
        // of its own, so it asks at most every 200 ms.
        auto nextLook = std::chrono::steady_clock::now ();
        bool finished = false;
        const bool done = StandIn::RunUntil (
            [&] {
                if (finished || std::chrono::steady_clock::now () < nextLook)
                    return finished;
                nextLook = std::chrono::steady_clock::now () + std::chrono::milliseconds (200);
                finished = page->Evaluate ("window.figures || null", json) && json != "null";
                return finished;
            },
            std::chrono::minutes (5));
        if (!done) {
            state.SkipWithError ("the page did not finish");
            break;
        }
        rapidjson::Document text;
        text.Parse (json.c_str ());
        rapidjson::Document result;
        result.Parse (text.GetString ());
        figures[0] = result["noop"][0].GetDouble ();
        figures[1] = result["noop"][1].GetDouble ();
        figures[2] = result["version"][0].GetDouble ();
        figures[3] = result["version"][1].GetDouble ();
    }
    StandIn::StopChromium ();
    StandIn::SetBrowserEngineFactory ({});
    state.counters["noop_median_us"] = figures[0];
    state.counters["noop_p99_us"] = figures[1];
    state.counters["version_median_us"] = figures[2];
    state.counters["version_p99_us"] = figures[3];
    state.counters["ratio_median"] = figures[0] > 0 ? figures[2] / figures[0] : 0;
    state.counters["ratio_p99"] = figures[1] > 0 ? figures[3] / figures[1] : 0;
}
BENCHMARK (BM_PageCallRoundTrip)->Iterations (1)->Unit (benchmark::kMillisecond)->UseRealTime ();

}  // namespace
