// Cost of the issue markers on a generated 100,000-element model that already holds 1,000 markers
// of other issues: a fetched page of new issues, two pinpointed viewpoints each, made into markers
// (per issue, so pages of 100 and 1,000 issues compare directly), and all markers turned off
// against the host work it cannot avoid, one pass over all object elements. The add-on's own
// project and element handlers are installed, as start-up installs them, so every marker created or
// deleted reaches them as it does in the host.
#include <time.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <benchmark/benchmark.h>

#include "ACAPinc.h"
#include "GeneratedModel.hpp"
#include "MenuCommands.hpp"
#include "StandIn/Host.hpp"
#include "StandIn/Model.hpp"
#include "modelviews/srv_RotationProvider.hpp"
#include "modelviews/srv_SphereTracker.hpp"

namespace {

namespace Model = StandIn::Model;
using velmora::services::RotationProvider;
using velmora::services::SphereTracker;

constexpr std::int64_t ModelElements = 100000;
constexpr long ExistingIssues = 500;  // two markers each: the model's 1,000 markers
constexpr long ExistingIssueIds = 1;
constexpr long PageIssueIds = 100000;

// Issues count, ids from firstId, each with two viewpoints pinpointed within the model's extent
// (survey coordinates). Viewpoint ids run far above the issue ids and never repeat between pages.
GS::Array<corvanta::models::Issue> MakeIssues (long firstId, long count)
{
    GS::Array<corvanta::models::Issue> issues;
    issues.EnsureCapacity (static_cast<GS::USize> (count));
    for (long i = 0; i < count; ++i) {
        const long id = firstId + i;
        corvanta::models::Issue issue;
        issue.Id.Set (id);
        GS::Array<corvanta::models::Viewpoint> viewpoints;
        for (long v = 0; v < 2; ++v) {
            corvanta::models::Viewpoint viewpoint;
            viewpoint.Id.Set (id * 10 + v + 7000000000L);
            corvanta::models::Xyz position;
            position.X.Set (static_cast<double> (id % 100) * 2.0 + 0.5);
            position.Y.Set (static_cast<double> ((id / 100) % 100) * 2.0 + static_cast<double> (v));
            position.Z.Set (static_cast<double> (v) * 3.0 + 1.0);
            corvanta::models::PinPoint pin;
            pin.Position.Set (position);
            viewpoint.Pinpoint.Set (pin);
            viewpoints.Push (viewpoint);
        }
        issue.Viewpoints.Set (viewpoints);
        issues.Push (issue);
    }
    return issues;
}

std::size_t ObjectCount ()
{
    GS::Array<API_Guid> objects;
    ACAPI_Element_GetElemList (API_ElemType (API_ObjectID), &objects, APIFilt_None, APINULLGuid);
    return objects.GetSize ();
}

// The generated model with an embedded library (where the first marker generates the marker part),
// the add-on's handlers installed, and the markers of the existing issues made and tracked.
class MarkerModel {
public:
    MarkerModel () : existing (MakeIssues (ExistingIssueIds, ExistingIssues))
    {
        bench::BuildModel (ModelElements);
        const std::string pattern = (std::filesystem::temp_directory_path () / "marker-bench-XXXXXX").string ();
        std::string folder = pattern;
        if (mkdtemp (folder.data ()) != nullptr)
            library = folder;
        Model::SetEmbeddedLibrary (library);
        ACAPI_ProjectOperation_CatchProjectEvent (
            APINotify_New | APINotify_NewAndReset | APINotify_Open | APINotify_ChangeProjectDB, &HandlerDocChanges);
        ACAPI_Element_InstallElementObserver (&ElementEventHandler);
        API_ToolBoxItem objects;
        objects.type.typeID = API_ObjectID;
        ACAPI_Element_CatchNewElement (&objects, &ElementEventHandler);
        tracker = SphereTracker::getInstance ();
        RotationProvider::ResetOnDocumentChange ();
        SphereTracker::ResetOnDocumentChange ();
        tracker->SetGlobalCreateSphereState (true);
        generatedObjects = ObjectCount ();
        tracker->ProcessIssuesList (existing);
        Settle ();
    }
    ~MarkerModel ()
    {
        API_ToolBoxItem objects;
        objects.type.typeID = API_ObjectID;
        ACAPI_Element_CatchNewElement (&objects, nullptr);
        ACAPI_Element_InstallElementObserver (nullptr);
        ACAPI_ProjectOperation_CatchProjectEvent (0, nullptr);
        Model::Reset ();
        SphereTracker::ResetOnDocumentChange ();
        if (!library.empty ())
            std::filesystem::remove_all (library);
    }
    MarkerModel (const MarkerModel&) = delete;
    MarkerModel& operator= (const MarkerModel&) = delete;

    // Takes the page's markers out again and forgets that its issues were hidden on the way.
    void RemovePage (const GS::Array<corvanta::models::Issue>& page)
    {
        for (const corvanta::models::Issue& issue : page)
            tracker->RemoveSpheresForIssue (issue);
        tracker->SetGlobalCreateSphereState (true);
        Settle ();
    }
    // Markers back on, and the existing issues' markers made again.
    void RestoreMarkers ()
    {
        tracker->SetGlobalCreateSphereState (true);
        tracker->ProcessIssuesList (existing);
        Settle ();
    }

    // How many markers the model holds now (objects beyond the generated ones).
    std::size_t Markers () const { return ObjectCount () - generatedObjects; }
    // False, and the benchmark is skipped with the reason, when the model does not hold the
    // expected markers (set-up or the call measured did not do its work).
    static bool Expect (benchmark::State& state, std::size_t markers, std::size_t expected, const char* when)
    {
        if (markers == expected)
            return true;
        state.SkipWithError (
            (std::string (when) + ": " + std::to_string (markers) + " markers, expected " + std::to_string (expected))
                .c_str ());
        return false;
    }

    std::shared_ptr<SphereTracker> tracker;

private:
    // Leaves nothing of the set-up's cost for the measured call: the host's journal of calls (the
    // stand-in's own record for tests) is emptied, so it never halves itself inside a measurement,
    // and the small blocks freed so far are merged now (glibc merges them at the next large
    // request, which would otherwise fall inside the measurement).
    static void Settle ()
    {
        StandIn::ClearJournal ();
        void* large = std::malloc (64 * 1024);
        benchmark::DoNotOptimize (large);
        std::free (large);
    }

    GS::Array<corvanta::models::Issue> existing;
    std::string library;
    std::size_t generatedObjects = 0;
};

constexpr std::size_t ExistingMarkers = 2 * ExistingIssues;

// Whether the page makes its 2n markers and the removal takes them again (checked once, outside
// the timing).
bool CheckPage (benchmark::State& state, MarkerModel& model, const GS::Array<corvanta::models::Issue>& page)
{
    if (!MarkerModel::Expect (state, model.Markers (), ExistingMarkers, "set-up"))
        return false;
    model.tracker->ProcessIssuesList (page);
    if (!MarkerModel::Expect (state, model.Markers (), ExistingMarkers + 2 * page.GetSize (), "page processed"))
        return false;
    model.RemovePage (page);
    return MarkerModel::Expect (state, model.Markers (), ExistingMarkers, "page removed");
}

// Whether all off deletes every marker and the restore makes them again (checked once, outside the
// timing).
bool CheckAllOff (benchmark::State& state, MarkerModel& model)
{
    if (!MarkerModel::Expect (state, model.Markers (), ExistingMarkers, "set-up"))
        return false;
    model.tracker->SetGlobalCreateSphereState (false);
    if (!MarkerModel::Expect (state, model.Markers (), 0, "all off"))
        return false;
    model.RestoreMarkers ();
    return MarkerModel::Expect (state, model.Markers (), ExistingMarkers, "restored");
}

// The calling thread's CPU time: what the machine's other load moves least.
double ThreadSeconds ()
{
    timespec t {};
    clock_gettime (CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double> (t.tv_sec) + static_cast<double> (t.tv_nsec) * 1e-9;
}

// The reference of turning all markers off: every object element through the host's element list,
// each read as the marker test reads it (header, then the element), or only its record.
void ObjectPass (bool readHeader = true)
{
    GS::Array<API_Guid> objects;
    ACAPI_Element_GetElemList (API_ElemType (API_ObjectID), &objects, APIFilt_None, APINULLGuid);
    std::int64_t read = 0;
    for (const API_Guid& guid : objects) {
        API_Elem_Head header;
        header.guid = guid;
        if (readHeader && ACAPI_Element_GetHeader (&header, 0) != NoError)
            continue;
        API_Element element;
        element.header.guid = guid;
        if (ACAPI_Element_Get (&element, 0) == NoError)
            read += element.object.libInd + header.layer;
    }
    benchmark::DoNotOptimize (read);
}

// A page of n new issues: every iteration makes its 2n markers (its undoable commands, tags and
// table entries); they are removed again outside the timing. Counter per_issue: time per issue.
void BM_ProcessIssuesList (benchmark::State& state)
{
    MarkerModel model;
    const GS::Array<corvanta::models::Issue> page = MakeIssues (PageIssueIds, static_cast<long> (state.range (0)));
    if (!CheckPage (state, model, page))
        return;
    for (auto _ : state) {
        model.tracker->ProcessIssuesList (page);
        state.PauseTiming ();
        model.RemovePage (page);
        state.ResumeTiming ();
    }
    state.counters["per_issue"] =
        benchmark::Counter (static_cast<double> (state.range (0)),
                            benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK (BM_ProcessIssuesList)->Arg (100)->Arg (1000)->Unit (benchmark::kMillisecond);

// Pages of 100 and 1,000 issues processed in turn within each iteration, so that a change of the
// machine's load moves both alike: counter per_issue_1000_over_100 is the ratio of their costs per
// issue (thread CPU time).
void BM_ProcessIssuesListFlatness (benchmark::State& state)
{
    MarkerModel model;
    const GS::Array<corvanta::models::Issue> small = MakeIssues (PageIssueIds, 100);
    const GS::Array<corvanta::models::Issue> large = MakeIssues (PageIssueIds, 1000);
    if (!CheckPage (state, model, small) || !CheckPage (state, model, large))
        return;
    double smallSeconds = 0.0;
    double largeSeconds = 0.0;
    for (auto _ : state) {
        double start = ThreadSeconds ();
        model.tracker->ProcessIssuesList (small);
        smallSeconds += ThreadSeconds () - start;
        model.RemovePage (small);
        start = ThreadSeconds ();
        model.tracker->ProcessIssuesList (large);
        largeSeconds += ThreadSeconds () - start;
        model.RemovePage (large);
    }
    const double iterations = static_cast<double> (state.iterations ());
    state.counters["per_issue_100_us"] = smallSeconds / iterations / 100.0 * 1e6;
    state.counters["per_issue_1000_us"] = largeSeconds / iterations / 1000.0 * 1e6;
    state.counters["per_issue_1000_over_100"] = (largeSeconds / 1000.0) / (smallSeconds / 100.0);
}
BENCHMARK (BM_ProcessIssuesListFlatness)->Unit (benchmark::kMillisecond);

// All markers off: the element-list pass, the marker test of every object and one delete of the
// 1,000 markers (whose deletions reach the element handler); they are made again outside the
// timing.
void BM_AllMarkersOff (benchmark::State& state)
{
    MarkerModel model;
    if (!CheckAllOff (state, model))
        return;
    for (auto _ : state) {
        model.tracker->SetGlobalCreateSphereState (false);
        state.PauseTiming ();
        model.RestoreMarkers ();
        state.ResumeTiming ();
    }
}
BENCHMARK (BM_AllMarkersOff)->Unit (benchmark::kMillisecond);

void BM_ObjectPass (benchmark::State& state)
{
    MarkerModel model;
    if (!MarkerModel::Expect (state, model.Markers (), ExistingMarkers, "set-up"))
        return;
    for (auto _ : state)
        ObjectPass ();
}
BENCHMARK (BM_ObjectPass)->Unit (benchmark::kMillisecond);

// All off against the object pass, timed in turns within one run so that a change of the
// machine's load moves both alike: each right after the 1,000 markers were made afresh, so both find
// the model, the cache and the heap in the same state (measured back to back, the pass would find
// the objects in the cache and all off never does). Counter off_over_pass is their ratio (thread
// CPU time). Argument 1: the pass reads header and element, as the marker test does; 0: only the
// element.
void BM_AllMarkersOffOverPass (benchmark::State& state)
{
    MarkerModel model;
    if (!CheckAllOff (state, model))
        return;
    double seconds[2] = {};  // pass, all off
    double turns[2] = {};
    int measureOff = 0;
    for (auto _ : state) {
        model.tracker->SetGlobalCreateSphereState (false);
        model.RestoreMarkers ();
        const double start = ThreadSeconds ();
        if (measureOff != 0)
            model.tracker->SetGlobalCreateSphereState (false);
        else
            ObjectPass (state.range (0) != 0);
        seconds[measureOff] += ThreadSeconds () - start;
        turns[measureOff] += 1.0;
        measureOff = 1 - measureOff;
    }
    const double passMs = seconds[0] / turns[0] * 1e3;
    const double offMs = turns[1] > 0.0 ? seconds[1] / turns[1] * 1e3 : 0.0;
    state.counters["pass_ms"] = passMs;
    state.counters["off_ms"] = offMs;
    state.counters["off_over_pass"] = offMs / passMs;
}
BENCHMARK (BM_AllMarkersOffOverPass)->Arg (1)->Arg (0)->Unit (benchmark::kMillisecond);

}  // namespace
