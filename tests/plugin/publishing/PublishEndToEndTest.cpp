// A publication of the sample project as the pages make it, against the cloud peer: the export
// page starts it, the issue palette's page polls until the drawings are up to date, and the export
// overview lists the files. The peer keeps a new model, then a revision of it, and two sheets with
// their drawings' placements; web-ifc reads the uploaded IFC and poppler the uploaded PDFs.
#include <chrono>
#include <cmath>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "IfcReader.hpp"
#include "PagePublication.hpp"
#include "PdfReader.hpp"
#include "ScratchFiles.hpp"

namespace {

namespace Model = StandIn::Model;
using namespace std::chrono_literals;
using clienttest::RecordedRequest;
using publishtest::EntranceView;
using publishtest::PlansLayout;
using publishtest::SectionsLayout;

class PublishEndToEndTest : public publishtest::PagePublication {
protected:
    std::string Saved (const std::string& name, const std::string& bytes) const
    {
        const std::string path = (scratch.Path () / name).string ();
        std::ofstream (path, std::ios::binary) << bytes;
        return path;
    }

    testsupport::ScratchFolder scratch;
};

const clienttest::RecordedPart* FilePart (const RecordedRequest& upload)
{
    for (const clienttest::RecordedPart& part : upload.parts)
        if (part.fileName.has_value ())
            return &part;
    return nullptr;
}

void ExpectTheModelsIfc (const std::string& path)
{
    const testsupport::IfcContents ifc = testsupport::ReadIfc (path);
    ASSERT_TRUE (ifc.opened) << ifc.error;
    EXPECT_EQ ("IFC4", ifc.schema);
    EXPECT_EQ (1, ifc.buildings);
    ASSERT_FALSE (Model::IfcSaves ().empty ());
    std::vector<std::string> read;
    for (const testsupport::IfcProduct& product : ifc.products)
        read.push_back (product.globalId);
    EXPECT_FALSE (read.empty ());
    EXPECT_THAT (read, ::testing::UnorderedElementsAreArray (Model::IfcSaves ().back ().globalIds));
}

TEST_F (PublishEndToEndTest, TheModelGoesAsANewModelThenARevisionAndTheLayoutsAsSheetsWithTheirPlacements)
{
    StandIn::ClearJournal ();
    PublishAndPoll (R"({"TranslatorId":"General Export","IfcId":")" + EntranceView +
                        R"(","ModelName":"Harbour Office","Disciplines":[1101],"Pdfs":[")" + PlansLayout + R"(",")" +
                        SectionsLayout + R"("]})",
                    [] { Model::SetEveryDrawingStatus (APIDrawingStatus_UpToDate); });
    // Only the layout with a drawing out of date was shown whole to have it redrawn.
    std::vector<std::string> zooms;
    for (const std::string& call : StandIn::Journal ())
        if (call.rfind ("ACAPI_View_Zoom", 0) == 0)
            zooms.push_back (call);
    EXPECT_EQ (std::vector<std::string> {"ACAPI_View_Zoom fit layout " + SectionsLayout}, zooms);
    EXPECT_EQ (R"([{"Extension":".ifc","Progress":"Synchronised","Name":"3D-01 Entrance"},)"
               R"({"Extension":".pdf","Progress":"Synchronised","Name":"A-101 Ground Floor Plan"},)"
               R"({"Extension":".pdf","Progress":"Synchronised","Name":"A-201 Section A-A"}])",
               Ask ("exp_GetExportStatus"));

    // The model: a new one, named as asked, with its discipline, its IFC read by web-ifc.
    const std::vector<RecordedRequest> models = Accepted ("/Models");
    ASSERT_EQ (1u, models.size ());
    const clienttest::RecordedPart* ifc = FilePart (models[0]);
    ASSERT_NE (nullptr, ifc);
    EXPECT_EQ ("Harbour Office.ifc", *ifc->fileName);
    EXPECT_NE (std::string::npos, models[0].parts[0].bytes.find ("1101")) << models[0].parts[0].bytes;
    ExpectTheModelsIfc (Saved ("model.ifc", ifc->bytes));

    // The sheets: each PDF of its layout's size showing its drawings, each record placing them.
    struct Sheet {
        std::string layout;
        std::string fileName;
        std::string pageSize;
        std::vector<std::string> drawings;
        double scale;          // 1 / ratio x the layout's height in metres
        double planRotationX;  // a floor plan looks down: -pi/2; sections and elevations 0
    };
    const Sheet expected[] = {
        {PlansLayout,
         "A-101 Ground Floor Plan.pdf",
         "1683.78 x 1190.55 pts (A2)",
         {"Ground Floor Plan"},
         42.0,
         -1.5707963267948966},
        {SectionsLayout,
         "A-201 Section A-A.pdf",
         "1190.55 x 841.89 pts (A3)",
         {"Section A-A", "South Elevation"},
         29.7,
         0.0},
    };
    const std::vector<RecordedRequest> sheets = Accepted ("/sheets");
    ASSERT_EQ (2u, sheets.size ());
    for (std::size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE (expected[i].fileName);
        const clienttest::RecordedPart* pdf = FilePart (sheets[i]);
        ASSERT_NE (nullptr, pdf);
        EXPECT_EQ (expected[i].fileName, *pdf->fileName);
        const std::string path = Saved ("sheet.pdf", pdf->bytes);
        EXPECT_EQ (expected[i].pageSize, testsupport::PdfInfoField (path, "Page size"));
        const std::string text = testsupport::PdfText (path);
        for (const std::string& drawing : expected[i].drawings)
            EXPECT_NE (std::string::npos, text.find (drawing)) << text;

        rapidjson::Document records;
        ASSERT_FALSE (records.Parse (sheets[i].parts[0].bytes.c_str ()).HasParseError ()) << sheets[i].parts[0].bytes;
        const rapidjson::Value& record = records.IsArray () ? records[0] : records;
        EXPECT_EQ (expected[i].layout, std::string (record["UniqueId"].GetString ()));
        const auto instances = record["Instances"].GetArray ();
        ASSERT_EQ (expected[i].drawings.size (), instances.Size ());
        for (rapidjson::SizeType k = 0; k < instances.Size (); ++k) {
            const rapidjson::Value& placement = instances[k];
            EXPECT_EQ (expected[i].drawings[k], std::string (placement["ViewName"].GetString ()));
            EXPECT_NEAR (expected[i].scale, placement["Scale"].GetDouble (), 1e-9);
            for (const char* axis : {"X", "Y", "Z"})
                EXPECT_TRUE (std::isfinite (placement["Position"][axis].GetDouble ())) << axis;
            EXPECT_NEAR (expected[i].planRotationX, placement["Rotation"]["X"].GetDouble (), 1e-12);
        }
    }

    // The same view again, as a revision of the model the service made.
    const std::string uploads = peer->Uploads ();
    rapidjson::Document kept;
    ASSERT_FALSE (kept.Parse (uploads.c_str ()).HasParseError ());
    ASSERT_EQ (3u, kept.Size ());
    EXPECT_EQ (std::string ("model"), kept[0]["kind"].GetString ());
    const std::int64_t modelId = kept[0]["modelId"].GetInt64 ();
    PublishAndPoll (R"({"IfcId":")" + EntranceView + R"(","ModelName":"Harbour Office.ifc","RevisionId":)" +
                        std::to_string (modelId) + "}",
                    [] {});
    ASSERT_FALSE (kept.Parse (peer->Uploads ().c_str ()).HasParseError ());
    ASSERT_EQ (4u, kept.Size ());
    EXPECT_EQ (std::string ("modelRevision"), kept[3]["kind"].GetString ());
    EXPECT_EQ (modelId, kept[3]["modelId"].GetInt64 ());
    EXPECT_EQ (2, kept[3]["revision"].GetInt ());
    const std::vector<RecordedRequest> revisions = Accepted ("/Revisions");
    ASSERT_EQ (1u, revisions.size ());
    ASSERT_NE (nullptr, FilePart (revisions[0]));
    EXPECT_EQ ("Harbour Office.ifc", *FilePart (revisions[0])->fileName);
    ExpectTheModelsIfc (Saved ("revision.ifc", FilePart (revisions[0])->bytes));
    EXPECT_EQ (R"([{"Extension":".ifc","Progress":"Synchronised","Name":"3D-01 Entrance"}])",
               Ask ("exp_GetExportStatus"));
}

}  // namespace
