// A publication of layouts on the stand-in host, uploaded to the cloud peer after a real sign-in:
// one good layout beside one that fails (its PDF cannot be saved, or the service refuses its
// sheet); the work items' words, the alerts, the process window, the uploads the peer kept (read
// with poppler) and the temporary folder afterwards.
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "PdfReader.hpp"
#include "ScratchFiles.hpp"
#include "SignedInPublishing.hpp"
#include "modelviews/srv_RawExporter.hpp"

namespace {

namespace Model = StandIn::Model;
using clienttest::RecordedRequest;
using velmora::services::RawExporter;
using velmora::services::RawExporterns::WorkItem;

API_Guid NewGuid ()
{
    return GSGuid2APIGuid (GS::Guid::Generate ());
}

bool HasReport (const std::string& text, bool alert)
{
    for (const StandIn::Report& report : StandIn::Reports ()) {
        if (report.text == text && report.alert == alert)
            return true;
    }
    return false;
}

class PublicationTest : public publishtest::SignedInPublishing {
protected:
    void SetUp () override
    {
        SignedInPublishing::SetUp ();
        if (HasFatalFailure ())
            return;
        Model::AddStory (0, 0.0, "Ground");
        good = AddLayout ("A-101", "Ground floor", "Plan ground floor");
        failing = AddLayout ("A-201", "Sections", "Plan again");
    }

    // A layout of the layout map with one plan drawing of the ground floor's story view.
    API_Guid AddLayout (const char* id, const char* name, const char* drawing)
    {
        Model::NavigatorItemSpec item;
        item.guid = NewGuid ();
        item.map = API_LayoutMap;
        item.type = API_LayoutNavItem;
        item.name = name;
        item.userId = id;
        EXPECT_TRUE (Model::AddNavigatorItem (Model::NavigatorRoot (API_LayoutMap), item));
        Model::AddLayout ({item.guid, name, 420.0, 297.0});
        Model::NavigatorItemSpec story;
        story.guid = NewGuid ();
        story.map = API_ProjectMap;
        story.type = API_StoryNavItem;
        story.name = std::string ("Ground of ") + id;
        EXPECT_TRUE (Model::AddNavigatorItem (Model::NavigatorRoot (API_ProjectMap), story));
        Model::DrawingSpec spec;
        spec.layout = item.guid;
        spec.name = drawing;
        spec.pos = {0.1, 0.05};
        spec.view = story.guid;
        Model::AddDrawing (spec);
        return item.guid;
    }

    API_Guid good {};
    API_Guid failing {};
};

struct FailingLayoutCase {
    const char* name;
    bool saveFails;  // else the service refuses the sheet
    const char* word;
    std::vector<std::pair<std::string, bool>> reports;  // (text, with alert)
};

TEST_F (PublicationTest, AFailingLayoutEndsWithItsWordAndAlertWhileTheGoodOneIsUploaded)
{
    const FailingLayoutCase cases[] = {
        {"the PDF cannot be saved",
         true,
         "Failed",
         {{"Error in APIDo_SaveID (pdf): " + std::to_string (APIERR_GENERAL), true}, {"failed to generate pdf", true}}},
        {"the service refuses the sheet", false, "Upload failed", {{"failed to upload pdf", true}}},
    };
    for (const FailingLayoutCase& c : cases) {
        SCOPED_TRACE (c.name);
        StandIn::ClearReports ();
        peer->Reset ();
        auto exporter = RawExporter::getInstance ();
        // The failing layout comes first, so a failure forced for the next save or sheet is its.
        ASSERT_TRUE (exporter->PrepareNewWorkOrder (APINULLGuid, {}, {failing, good}, "Riverside", nullptr, -1));
        StandIn::ClearJournal ();
        EXPECT_TRUE (exporter->MakeReady ());
        EXPECT_TRUE (exporter->IsReady ());
        // Layouts already up to date are not zoomed to make the host redraw them.
        for (const std::string& call : StandIn::Journal ())
            EXPECT_NE (0u, call.rfind ("ACAPI_View_Zoom", 0)) << call;
        if (c.saveFails)
            StandIn::FailCall ("ACAPI_ProjectOperation_Save", APIERR_GENERAL, 1);
        else
            peer->Fail ("POST", "/sheets$", 500, R"({"Message":"quota exceeded"})", 1);
        exporter->ExportPdf ();
        StandIn::ClearFailures ();

        const GS::Array<WorkItem> items = exporter->GetProgress ();
        ASSERT_EQ (2u, items.GetSize ());
        EXPECT_EQ (GS::UniString (".pdf"), *items[0].get_extension ());
        EXPECT_EQ (GS::UniString (c.word), *items[0].get_progress ());
        EXPECT_EQ (GS::UniString ("A-101 Ground floor"), *items[1].get_name ());
        EXPECT_EQ (GS::UniString (".pdf"), *items[1].get_extension ());
        EXPECT_EQ (GS::UniString ("Synchronised"), *items[1].get_progress ());
        for (const auto& report : c.reports)
            EXPECT_TRUE (HasReport (report.first, report.second)) << report.first;

        const std::vector<std::string> phases {"open Corvanta Exporter 5",
                                               "phase Prepare layouts 3",
                                               "value 1",
                                               "value 2",
                                               "phase Exporting pdfs 3",
                                               "value 1",
                                               "value 2",
                                               "phase Uploading onto Corvanta 3",
                                               "value 1",
                                               "value 2",
                                               "close"};
        const std::vector<std::string> log = Model::ProcessWindowLog ();
        EXPECT_EQ (phases, std::vector<std::string> (log.end () - std::min (log.size (), phases.size ()), log.end ()));
        EXPECT_FALSE (Model::ProcessWindowOpen ());

        // The one sheet the service kept is the good layout's: its record and its PDF.
        const std::vector<RecordedRequest> sheets = Accepted ("/sheets");
        ASSERT_EQ (1u, sheets.size ());
        ASSERT_EQ (2u, sheets[0].parts.size ());
        const std::string& record = sheets[0].parts[0].bytes;
        EXPECT_NE (std::string::npos, record.find (R"("Name":"A-101 Ground floor")")) << record;
        EXPECT_NE (std::string::npos, record.find ("\"UniqueId\":\"" + APIGuidToString (good).ToUtf8 () + "\""))
            << record;
        EXPECT_NE (std::string::npos, record.find (R"("ViewName":"Plan ground floor")")) << record;
        EXPECT_EQ (std::optional<std::string> ("A-101 Ground floor.pdf"), sheets[0].parts[1].fileName);
        testsupport::ScratchFolder scratch;
        const std::string pdf = (scratch.Path () / "sheet.pdf").string ();
        std::ofstream (pdf, std::ios::binary) << sheets[0].parts[1].bytes;
        EXPECT_EQ ("1190.55 x 841.89 pts (A3)", testsupport::PdfInfoField (pdf, "Page size"));
        EXPECT_NE (std::string::npos, testsupport::PdfText (pdf).find ("Plan ground floor"));

        // The temporary folder and the PDFs in it are gone; the items still tell where they were.
        ASSERT_NE (nullptr, items[1].get_location ());
        EXPECT_FALSE (
            std::filesystem::exists (std::filesystem::path (items[1].get_location ()->ToNativePath ()).parent_path ()));
    }
}

TEST_F (PublicationTest, LayoutsWhoseFileNamesCleanUpAlikeEachSendTheirOwnPdf)
{
    // (the layout's name, its one drawing): the first two lose their difference with the "/", the
    // last two share their first 80 units.
    const std::string shared (80, 'L');
    const std::vector<std::pair<std::string, std::string>> layouts = {{"Level 1/A", "North stair"},
                                                                      {"Level 1A", "South stair"},
                                                                      {shared + " east", "East wing"},
                                                                      {shared + " west", "West wing"}};
    GS::Array<API_Guid> guids;
    for (const auto& layout : layouts)
        guids.Push (AddLayout ("", layout.first.c_str (), layout.second.c_str ()));
    auto exporter = RawExporter::getInstance ();
    ASSERT_TRUE (exporter->PrepareNewWorkOrder (APINULLGuid, {}, guids, "Riverside", nullptr, -1));
    EXPECT_TRUE (exporter->MakeReady ());
    EXPECT_TRUE (exporter->IsReady ());
    exporter->ExportPdf ();
    for (const WorkItem& item : exporter->GetProgress ())
        EXPECT_EQ (GS::UniString ("Synchronised"), *item.get_progress ()) << item.get_name ()->ToUtf8 ();

    const std::vector<RecordedRequest> sheets = Accepted ("/sheets");
    ASSERT_EQ (layouts.size (), sheets.size ());
    std::set<std::string> names;
    std::set<std::string> files;
    testsupport::ScratchFolder scratch;
    for (const RecordedRequest& sheet : sheets) {
        ASSERT_EQ (2u, sheet.parts.size ());
        rapidjson::Document records;
        ASSERT_FALSE (records.Parse (sheet.parts[0].bytes.c_str ()).HasParseError ()) << sheet.parts[0].bytes;
        const rapidjson::Value& record = records.IsArray () ? records[0] : records;
        const std::string name = record["Name"].GetString ();
        SCOPED_TRACE (name);
        names.insert (name);
        ASSERT_TRUE (sheet.parts[1].fileName.has_value ());
        files.insert (*sheet.parts[1].fileName);
        const std::string pdf = (scratch.Path () / "sheet.pdf").string ();
        std::ofstream (pdf, std::ios::binary | std::ios::trunc) << sheet.parts[1].bytes;
        const std::string text = testsupport::PdfText (pdf);
        for (const auto& layout : layouts) {
            // Its own drawing is on it, no other layout's.
            EXPECT_EQ (layout.first == name, text.find (layout.second) != std::string::npos) << layout.second;
        }
    }
    // Each sheet keeps its layout's full name, and each went as a file of its own.
    EXPECT_EQ (std::set<std::string> ({layouts[0].first, layouts[1].first, layouts[2].first, layouts[3].first}), names);
    EXPECT_EQ (layouts.size (), files.size ());
}

}  // namespace
