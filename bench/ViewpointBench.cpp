// Cost of the viewpoint capture, restore and snapshot on generated models, against the host work
// they cannot avoid: one pass over all elements through the host's element list, and the bare
// rasteriser with a PNG encode of the same picture.
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "ACAPinc.h"
#include "FileSystem.hpp"
#include "StandIn/Model.hpp"
#include "modelviews/CategoriesSingleton.hpp"
#include "modelviews/PngImageGenerator.hpp"
#include "modelviews/lgx_ViewpointLoader.hpp"

namespace {

namespace Model = StandIn::Model;
using velmora::logic::ViewpointLoader;

// A model of n elements over the element-type table's types, a third of them hidden in 3D and a
// tenth selected, seen in perspective from a surveyed frame.
void BuildModel (std::int64_t n)
{
    Model::Reset ();
    Model::SetGeoLocation (1.2, {12.0, -7.0, 2.5});
    const GS::Array<API_ElemTypeID> types = CategoriesSingleton::Instance ()->GetAllTypes ();
    std::vector<API_Guid> selected;
    for (std::int64_t i = 0; i < n; ++i) {
        Model::ElementSpec spec;
        spec.type = types[static_cast<GS::UIndex> (i % types.GetSize ())];
        const double x = static_cast<double> (i % 100) * 2.0;
        const double y = static_cast<double> ((i / 100) % 100) * 2.0;
        const double z = static_cast<double> (i / 10000) * 3.0;
        spec.boxMin = {x, y, z};
        spec.boxMax = {x + 1.5, y + 1.5, z + 2.8};
        spec.shownIn3D = i % 3 != 0;
        const API_Guid guid = Model::AddElement (spec);
        if (i % 10 == 0)
            selected.push_back (guid);
    }
    Model::Select (selected);
    Model::SetCuttingPlanes ({true, {{0, 0, 1, -10}, {1, 0, 0, -150}}});
}

// The pass the capture is measured against: every element through the host's element list, with
// the IFC identifier and IFC GUID the host gives for it.
void BM_ElementListPass (benchmark::State& state)
{
    BuildModel (state.range (0));
    for (auto _ : state) {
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
    for (auto _ : state) {
        auto body = ViewpointLoader::ExtractViewpoint ();
        benchmark::DoNotOptimize (body.Get ().ViewpointViewState.Get ().HiddenElements.Get ().GetSize ());
    }
    state.SetItemsProcessed (state.iterations () * state.range (0));
}
BENCHMARK (BM_Capture)->Arg (1000)->Arg (10000)->Arg (100000)->Unit (benchmark::kMillisecond);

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
