// Cost of the viewpoint capture, restore and snapshot on generated models, against the host work
// they cannot avoid: one pass over all elements through the host's element list, and the bare
// rasteriser with a PNG encode of the same picture.
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include <benchmark/benchmark.h>

#include "ACAPinc.h"
#include "FileSystem.hpp"
#include "GeneratedModel.hpp"
#include "StandIn/SpecialFolders.hpp"
#include "StandIn/Model.hpp"
#include "modelviews/PngImageGenerator.hpp"
#include "modelviews/lgx_ViewpointLoader.hpp"

namespace {

namespace Model = StandIn::Model;
using velmora::logic::ViewpointLoader;

using bench::BuildModel;

// The pass the capture is measured against: every element through the host's element list, with
// the IFC identifier and IFC GUID the host gives for it.
void ElementListPass ()
{
    GS::Array<API_Guid> elements;
    ACAPI_Element_GetElemList (API_ElemType (API_ZombieElemID), &elements, 0, APINULLGuid);
    std::size_t characters = 0;
    for (const API_Guid& element : elements) {
        API_Guid ifcId {};
        API_Guid external {};
        ACAPI_Element_GetIFCIdentifier (element, &ifcId, &external);
        GS::UniString ifc;
        ACAPI_IFC_APIGuidToIFCGuid (ifcId, &ifc);
        characters += ifc.GetLength ();
    }
    benchmark::DoNotOptimize (characters);
}

void Capture ()
{
    auto body = ViewpointLoader::ExtractViewpoint ();
    benchmark::DoNotOptimize (body.Get ().ViewpointViewState.GetConstRef ().HiddenElements.Get ().GetSize ());
}

void BM_ElementListPass (benchmark::State& state)
{
    BuildModel (state.range (0));
    for (auto _ : state)
        ElementListPass ();
    state.SetItemsProcessed (state.iterations () * state.range (0));
}
BENCHMARK (BM_ElementListPass)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);

// The bare list alone, for reference.
void BM_ElementListOnly (benchmark::State& state)
{
    BuildModel (state.range (0));
    for (auto _ : state) {
        GS::Array<API_Guid> elements;
        ACAPI_Element_GetElemList (API_ElemType (API_ZombieElemID), &elements, 0, APINULLGuid);
        benchmark::DoNotOptimize (elements.GetSize ());
    }
    state.SetItemsProcessed (state.iterations () * state.range (0));
}
BENCHMARK (BM_ElementListOnly)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);

void BM_Capture (benchmark::State& state)
{
    BuildModel (state.range (0));
    for (auto _ : state)
        Capture ();
    state.SetItemsProcessed (state.iterations () * state.range (0));
}
BENCHMARK (BM_Capture)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);

// The capture against the element-list pass, both timed in turn within each iteration, so that a
// change of the machine's load moves both alike: counter capture_over_pass is their ratio.
void BM_CaptureOverPass (benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    BuildModel (state.range (0));
    Clock::duration pass {};
    Clock::duration capture {};
    for (auto _ : state) {
        const Clock::time_point start = Clock::now ();
        ElementListPass ();
        const Clock::time_point middle = Clock::now ();
        Capture ();
        capture += Clock::now () - middle;
        pass += middle - start;
    }
    state.counters["capture_over_pass"] =
        std::chrono::duration<double> (capture).count () / std::chrono::duration<double> (pass).count ();
    state.counters["pass_ms"] =
        std::chrono::duration<double, std::milli> (pass).count () / static_cast<double> (state.iterations ());
    state.counters["capture_ms"] =
        std::chrono::duration<double, std::milli> (capture).count () / static_cast<double> (state.iterations ());
}
BENCHMARK (BM_CaptureOverPass)->Arg (1000)->Arg (100000)->Unit (benchmark::kMillisecond);

// Restores a capture whose selection holds every element of the model (n components).
void BM_Restore (benchmark::State& state)
{
    BuildModel (state.range (0));
    GS::Array<API_Guid> all;
    ACAPI_Element_GetElemList (API_ElemType (API_ZombieElemID), &all, 0, APINULLGuid);
    std::vector<API_Guid> everything (all.begin (), all.end ());
    Model::Select (everything);
    const auto body = ViewpointLoader::ExtractViewpoint ().Get ();
    corvanta::models::Viewpoint viewpoint;
    viewpoint.ViewType.Set (body.ViewType.Get ());
    viewpoint.PerspectiveCamera.Set (body.PerspectiveCamera.Get ());
    viewpoint.ViewState.Set (body.ViewpointViewState.Get ());
    for (auto _ : state)
        benchmark::DoNotOptimize (ViewpointLoader::LoadViewpoint (viewpoint));
    state.SetItemsProcessed (state.iterations () * state.range (0));
}
BENCHMARK (BM_Restore)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);

// SetSelection of every element of the model by its IFC GUID; each iteration hands over a fresh
// copy of the components (made outside the timing), as a page's call does.
void BM_SetSelection (benchmark::State& state)
{
    BuildModel (state.range (0));
    GS::Array<API_Guid> all;
    ACAPI_Element_GetElemList (API_ElemType (API_ZombieElemID), &all, 0, APINULLGuid);
    Model::Select (std::vector<API_Guid> (all.begin (), all.end ()));
    const GS::Array<corvanta::models::BcfComponent> components = ViewpointLoader::GetSelection ();
    for (auto _ : state) {
        state.PauseTiming ();
        GS::Array<corvanta::models::BcfComponent> given = components;
        state.ResumeTiming ();
        ViewpointLoader::SetSelection (std::move (given));
    }
    state.SetItemsProcessed (state.iterations () * state.range (0));
}
BENCHMARK (BM_SetSelection)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);

// A small building in the default 640 x 480 view.
void BuildSnapshotModel ()
{
    BuildModel (400);
    static const std::string folder = [] {
        IO::Location temp;
        IO::FileSystem::GetSpecialLocation (IO::FileSystem::UserTemporaryFolder, &temp);
        return temp.ToNativePath ();
    }();
    StandIn::SetSpecialFolder (API_TemporaryFolderInLibrary, GS::UniString (folder));
}

void BM_Snapshot (benchmark::State& state)
{
    BuildSnapshotModel ();
    for (auto _ : state) {
        ViewpointImageExtractor extractor;
        extractor.CreateViewpointImage ();
        GSHandle png = extractor.getImageHandle ();
        benchmark::DoNotOptimize (BMGetHandleSize (png));
        BMKillHandle (&png);
    }
}
BENCHMARK (BM_Snapshot)->Unit (benchmark::kMillisecond);

void BM_RenderAndPng (benchmark::State& state)
{
    BuildSnapshotModel ();
    for (auto _ : state) {
        const std::vector<std::uint8_t> png = Model::EncodePng (Model::Render ());
        benchmark::DoNotOptimize (png.size ());
    }
}
BENCHMARK (BM_RenderAndPng)->Unit (benchmark::kMillisecond);

}  // namespace
