// The export page's lists as its page asks for them through the script object, on the sample
// project and against the cloud peer: the host's translators, the 3D views, the layouts that hold
// drawings of the model, the project's models, and the suggested model name with the model that
// would get a new revision; each with the answer it gives when the host or the service fails.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ScriptedPageWindow.hpp"
#include "SignedInPublishing.hpp"
#include "TempDir.hpp"
#include "bridge/BrowserCallbacksJS.hpp"

namespace {

namespace Model = StandIn::Model;
using velmora::services::AppState;

// The sample project that every row reopens before its own setup; the directory comes from the
// build definition.
const std::string SampleProject = std::string (STANDIN_SAMPLES_DIR) + "/harbour-office.json";

// The base class signs in against the cloud peer. This fixture adds a scripted page that can reach
// the script object, and a temporary folder for renamed copies of the sample.
class ExportPageTest : public publishtest::SignedInPublishing {
protected:
    void SetUp () override
    {
        SignedInPublishing::SetUp ();
        // A fatal failure in the base setup ends this setup early, so the script object is never
        // registered on a fixture that isn't ready.
        if (HasFatalFailure ())
            return;
        // Registers the callbacks object generated for version "1.0" with this page as its owner,
        // so calls on "ACAPI" from the page reach the add-on's functions.
        page.page.RegisterObject (
            GS::Ref<JS::Object> (velmora::controllers::BrowserCallbacksJS::GenerateCBObject ("1.0", &page)));
    }

    // Calls the function without an argument. A function that isn't found, or one that lets an
    // exception escape, fails the check, but the text is still returned so the row's comparison
    // shows what came back.
    std::string Ask (const char* function)
    {
        const StandIn::CallOutcome outcome = page.page.Call ("ACAPI", function);
        EXPECT_TRUE (outcome.found && !outcome.escaped) << function << ": " << outcome.escapedWhat;
        return outcome.Text ();
    }

    // Counts only GET requests on the project's Models path among the requests the peer recorded.
    // Since each row resets the peer first, the count belongs to that row alone.
    std::size_t ModelListRequests () const
    {
        std::size_t n = 0;
        for (const clienttest::RecordedRequest& request : clienttest::ParseRecordedRequests (peer->Requests ()))
            n += request.method == "GET" && request.path == publishtest::ProjectPath + "/Models" ? 1 : 0;
        return n;
    }

    sessiontests::ScriptedPageWindow page {"https://pages.test/index.html"};
    // Rows with a project file save the sample here under that name, so the opened project's file
    // name is the one the model name is built from.
    testsupport::TempDir dir;
};

TEST_F (ExportPageTest, ListsAndModelNameAsThePageGetsThem)
{
    struct Row {
        const char* what;
        const char* projectFile;  // the sample saved under this name; nullptr: the sample itself
        // Runs after the peer is reset and before the call, to seed host data or arrange a failure
        // for that row.
        std::function<void (const testsupport::CloudPeer&)> before;
        const char* function;
        std::string answer;
        // Zero where the answer must come without asking the service, as when there is no current
        // project.
        std::size_t modelLists;  // requests of the model list it makes
    };
    const auto nothing = [] (const testsupport::CloudPeer&) {};
    // Builds a setup that makes the named host call fail once with APIERR_GENERAL.
    const auto failing = [] (const char* call) {
        return [call] (const testsupport::CloudPeer&) { StandIn::FailCall (call, APIERR_GENERAL, 1); };
    };
    // Model name examples: "Riverside_.ARC.json" joins "Riverside_" and "ARC" into
    // "Riverside_ARC.ifc", which matches model 4101. "Riverside_ARC.ifc.json" gives
    // "Riverside_ARCifc.ifc", which matches no model, so no RevisionId appears.
    const Row rows[] = {
        {"translators in the host's order, each named twice", nullptr,
         [] (const testsupport::CloudPeer&) {
             // The expected answer uses each translator name as both its Id and its Name, in this
             // order.
             Model::SetIfcTranslators ({"General Export", "Coordination View"});
         },
         "exp_GetTranslators",
         R"([{"Id":"General Export","Name":"General Export"},{"Id":"Coordination View","Name":"Coordination View"}])",
         0},
        {"no translator list", nullptr, failing ("ACAPI_IFC_GetIFCExportTranslatorsList"), "exp_GetTranslators", "[]",
         0},
        {"3D views: perspectives, then axonometries, each in walk order, without user identifiers", nullptr, nothing,
         "exp_GetIfcViewsToExport",
         R"([{"Id":"EF9A0A5F-D0A6-4F5C-84F8-BAB7DFBA231D","Name":"Entrance"},)"
         R"({"Id":"1BD6570C-F318-440D-81C8-F28907304130","Name":"Bird's Eye"},)"
         R"({"Id":"0FE60400-2E80-4120-90E1-168C01BFADE6","Name":"Stair from the hall"},)"
         R"({"Id":"4519B9F4-FFB4-4AAD-995B-08097DB48DEF","Name":"South-West Axonometry"}])",
         0},
        {"no view map", nullptr, failing ("ACAPI_Navigator_GetNavigatorSet"), "exp_GetIfcViewsToExport",
         R"([{"Id":"00000000-0000-0000-0000-000000000000","Name":"something went wrong with extracting the exportable IFC views"}])",
         0},
        {"layouts with a drawing of the model; one of outside files only is left out", nullptr,
         [] (const testsupport::CloudPeer&) {
             // Adds a layout whose only drawing has link type 2 and view link 0. The expected
             // answer holds just the sample's two layouts, so this layout is left out.
             Model::NavigatorItemSpec photos;
             photos.guid = APIGuidFromString ("44444444-0000-4000-8000-000000000001");
             photos.map = API_LayoutMap;
             photos.type = API_LayoutNavItem;
             photos.name = "Site photos";
             photos.userId = "A-301";
             // A failed assertion inside this lambda returns from the lambda only; the row's call
             // and checks still run.
             ASSERT_TRUE (Model::AddNavigatorItem (Model::NavigatorRoot (API_LayoutMap), photos));
             Model::DrawingSpec photo;
             photo.layout = photos.guid;
             photo.name = "North side";
             photo.linkType = 2;
             photo.viewLink = 0;
             ASSERT_NE (APINULLGuid, Model::AddDrawing (photo));
         },
         "exp_GetPdfViewsToExport",
         R"([{"Id":"8961D2A6-AB58-4F9B-90F3-DCFFB15A7CEF","Name":"Ground Floor Plan"},)"
         R"({"Id":"97825E7B-3AE4-4D38-A1A5-A7025CC5C5FB","Name":"Section A-A"}])",
         0},
        {"no layout map", nullptr, failing ("ACAPI_Navigator_GetNavigatorSet"), "exp_GetPdfViewsToExport",
         R"([{"Id":"PDFGUID1","Name":"pdf  1"}])", 0},
        {"the project's models in the service's order", nullptr, nothing, "exp_GetRevisions",
         R"([{"Id":4101,"Name":"Riverside_ARC.ifc","LastUpdated":"2024-01-28T08:00:00Z"},)"
         R"({"Id":4102,"Name":"Riverside_STR.ifc","LastUpdated":"2024-02-01T08:00:00Z"}])",
         1},
        {"the service refuses the model list", nullptr,
         [] (const testsupport::CloudPeer& cloud) { cloud.Fail ("GET", "/Models$", 500, R"({"Message":"down"})"); },
         "exp_GetRevisions", "[]", 1},
        {"a model of the project's name, ignoring case, gets the revision", "RIVERSIDE_arc.json", nothing,
         "exp_GetModelName", R"({"ModelName":"RIVERSIDE_arc.ifc","RevisionId":4101})", 1},
        {"the parts before the last dot are joined: the model of that name gets the revision", "Riverside_.ARC.json",
         nothing, "exp_GetModelName", R"({"ModelName":"Riverside_ARC.ifc","RevisionId":4101})", 1},
        {"every part but the last is kept, without its dot", "Riverside_ARC.ifc.json", nothing, "exp_GetModelName",
         R"({"ModelName":"Riverside_ARCifc.ifc"})", 1},
        {"a name without a dot is kept whole", "Riverside_ARC", nothing, "exp_GetModelName",
         R"({"ModelName":"Riverside_ARC.ifc","RevisionId":4101})", 1},
        {"the service refuses the model list: no revision", "RIVERSIDE_arc.json",
         [] (const testsupport::CloudPeer& cloud) { cloud.Fail ("GET", "/Models$", 500, R"({"Message":"down"})"); },
         "exp_GetModelName", R"({"ModelName":"RIVERSIDE_arc.ifc"})", 1},
        {"no current project: the name only, the service not asked", "RIVERSIDE_arc.json",
         [] (const testsupport::CloudPeer&) { AppState::getInstance ()->ClearState (); }, "exp_GetModelName",
         R"({"ModelName":"RIVERSIDE_arc.ifc"})", 0},
        {"no current project: no models", nullptr,
         [] (const testsupport::CloudPeer&) { AppState::getInstance ()->ClearState (); }, "exp_GetRevisions", "[]", 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE (row.what);
        std::string error;
        ASSERT_TRUE (Model::OpenProject (SampleProject, &error)) << error;
        // The copy is saved and then reopened so that the current project carries the row's file
        // name.
        if (row.projectFile != nullptr) {
            const std::string path = dir.File (row.projectFile);
            ASSERT_TRUE (Model::SaveProject (path, &error)) << error;
            ASSERT_TRUE (Model::OpenProject (path, &error)) << error;
        }
        // The active hub and project are set again for every row, because some rows clear the
        // application state in their setup.
        ASSERT_TRUE (AppState::getInstance ()->SetActiveHub (publishtest::kNordbau));
        ASSERT_TRUE (AppState::getInstance ()->SetActiveProject (publishtest::kNordbau, 101));
        // Resetting clears the requests recorded by the previous row and any failures arranged on
        // the peer.
        peer->Reset ();
        row.before (*peer);
        EXPECT_EQ (row.answer, Ask (row.function));
        EXPECT_EQ (row.modelLists, ModelListRequests ());
        // Host failures that were arranged but not used up would otherwise hit the next row's
        // calls.
        StandIn::ClearFailures ();
    }
}

}  // namespace
