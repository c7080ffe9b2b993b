// Cost of a publication of the sample project (the Entrance view as IFC, both layouts as PDF
// sheets) against the cloud peer, and of the add-on's own share of it: the sheets' placements,
// the polls' tests of the drawings and the bookkeeping of the work items and the status lines.
// The whole run is the publication's stages as the pages drive them, without the waits between
// polls: the host's IFC and PDF saves, the uploads and the add-on's own work. Runs in a private
// network namespace (the peer listens on 127.0.0.1:443): tests/support/netns-run.
#include <cstdio>
#include <memory>
#include <stdexcept>
#include <string>

#include <benchmark/benchmark.h>

#include "CloudPeer.hpp"
#include "PeerDeployment.hpp"
#include "SignedInSession.hpp"
#include "StandIn/Host.hpp"
#include "StandIn/Model.hpp"
#include "json/Converter.hpp"
#include "modelviews/srv_RawExporter.hpp"
#include "modelviews/srv_RawExporter_Web_Interactions.hpp"
#include "srv_AppState.hpp"

namespace {

namespace Model = StandIn::Model;
using velmora::services::AppState;
using velmora::services::RawExporter;
using velmora::services::RawExporterns::Web::ResultItem;
using velmora::services::RawExporterns::Web::WebInteractions;

constexpr const char* kNordbau = "4f1c2b7e-9a35-4d8e-b6a1-2c7e5f903d18";
const API_Guid EntranceView = APIGuidFromString ("EF9A0A5F-D0A6-4F5C-84F8-BAB7DFBA231D");
const API_Guid SectionDrawing = APIGuidFromString ("2D3E4F5A-6B7C-4D8E-9F0A-1B2C3D4E5F60");
const GS::Array<API_Guid> Layouts {APIGuidFromString ("8961D2A6-AB58-4F9B-90F3-DCFFB15A7CEF"),
                                   APIGuidFromString ("97825E7B-3AE4-4D38-A1A5-A7025CC5C5FB")};

// The sample project open and the sample project of the service current, signed in once.
class World {
public:
    World ()
    {
        testsupport::DeployAgainstCloudPeer ("com.corvanta.connector.archicad.27.cnf");
        peer = std::make_unique<testsupport::CloudPeer> ();
        session = std::make_unique<authtest::SignedInSession> (*peer);
        if (!session->SignIn ())
            throw std::runtime_error ("sign-in failed: " + session->LastBrowser ().output);
        if (!AppState::getInstance ()->SetActiveHub (kNordbau) ||
            !AppState::getInstance ()->SetActiveProject (kNordbau, 101))
            throw std::runtime_error ("the sample project cannot be made current");
        std::string error;
        if (!Model::OpenProject (std::string (STANDIN_SAMPLES_DIR) + "/harbour-office.json", &error))
            throw std::runtime_error (error);
        GS::Array<API_IFCTranslatorIdentifier> translators;
        ACAPI_IFC_GetIFCExportTranslatorsList (translators);
        translator = translators[0];
    }

    std::unique_ptr<testsupport::CloudPeer> peer;
    std::unique_ptr<authtest::SignedInSession> session;
    API_IFCTranslatorIdentifier translator;
};

World& TheWorld ()
{
    static World world;
    return world;
}

// One poll of the issue palette's page: the drawings' test and, while not ready, the progress test.
bool Poll (RawExporter& exporter)
{
    const bool ready = exporter.IsReady ();
    if (!ready)
        benchmark::DoNotOptimize (exporter.HasProgress ());
    return ready;
}

// The add-on's bookkeeping at the end: the status lines as the export overview gets them.
void StatusLines ()
{
    benchmark::DoNotOptimize (Velmora::Json::Converter<ResultItem>::ToString (WebInteractions::GetStatusReport ()));
}

// The stages of one publication as the pages drive them: the section drawing is out of date at
// the start and up to date at the second poll.
void Publish (RawExporter& exporter, const API_IFCTranslatorIdentifier& translator)
{
    Model::SetDrawingStatus (SectionDrawing, APIDrawingStatus_NotUpToDate);
    exporter.PrepareNewWorkOrder (EntranceView, {1101}, Layouts, "Harbour Office", &translator, -1);
    exporter.ExportIfc ();
    exporter.MakeReady ();
    Poll (exporter);
    Model::SetDrawingStatus (SectionDrawing, APIDrawingStatus_UpToDate);
    if (!Poll (exporter))
        throw std::runtime_error ("the drawings did not become ready");
    exporter.ExportPdf ();
    StatusLines ();
}

void BM_Publication_WholeRun (benchmark::State& state)
{
    World& world = TheWorld ();
    auto exporter = RawExporter::getInstance ();
    for (auto _ : state) {
        Publish (*exporter, world.translator);
        state.PauseTiming ();
        world.peer->Reset ();  // the service's store stays small
        StandIn::ClearJournal ();
        state.ResumeTiming ();
    }
    for (const auto& line : WebInteractions::GetStatusReport ())
        if (line.Progress.Get () != GS::UniString ("Synchronised"))
            state.SkipWithError ("a file did not reach the service");
}

// The add-on's own work of one publication, on the work items a publication left: the placements
// of both sheets, the two polls and the status lines.
void BM_Publication_AddOnsOwnWork (benchmark::State& state)
{
    World& world = TheWorld ();
    auto exporter = RawExporter::getInstance ();
    Publish (*exporter, world.translator);
    for (auto _ : state) {
        for (const API_Guid& layout : Layouts)
            benchmark::DoNotOptimize (exporter->GenerateSectionDetails (layout));
        state.PauseTiming ();
        Model::SetDrawingStatus (SectionDrawing, APIDrawingStatus_NotUpToDate);
        state.ResumeTiming ();
        Poll (*exporter);
        state.PauseTiming ();
        Model::SetDrawingStatus (SectionDrawing, APIDrawingStatus_UpToDate);
        state.ResumeTiming ();
        Poll (*exporter);
        StatusLines ();
        state.PauseTiming ();
        StandIn::ClearJournal ();
        state.ResumeTiming ();
    }
}

BENCHMARK (BM_Publication_WholeRun)->Unit (benchmark::kMillisecond)->UseRealTime ();
BENCHMARK (BM_Publication_AddOnsOwnWork)->Unit (benchmark::kMicrosecond)->UseRealTime ();

}  // namespace
