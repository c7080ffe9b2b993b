// A publication as the user starts it from the export page while the network fails one upload,
// against the cloud peer: the connection dropped after the request, a refusal (500, 503), or no
// answer within the host client's time-out, for the model and for a sheet. The host lives on, the
// faulty file reads "Upload failed" (with the alert for a sheet only), the others are uploaded and
// read "Synchronised", and the order's folder is gone with its process window.
#include <array>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "HTTPClientSettings.hpp"
#include "PagePublication.hpp"
#include "modelviews/srv_RawExporter.hpp"

namespace {

namespace Model = StandIn::Model;
using namespace std::chrono_literals;
using ::testing::HasSubstr;
using testsupport::CloudPeer;

// The sample's publication: the entrance view as a new model, then the two layouts as sheets.
const std::string Request = R"({"TranslatorId":"General Export","IfcId":")" + publishtest::EntranceView +
                            R"(","ModelName":"Harbour Office","Disciplines":[1101],"Pdfs":[")" +
                            publishtest::PlansLayout + R"(",")" + publishtest::SectionsLayout + R"("]})";

// The overview's list with these words for the model and the two sheets.
std::string Status (const std::array<std::string, 3>& words)
{
    return R"([{"Extension":".ifc","Progress":")" + words[0] + R"(","Name":"3D-01 Entrance"},)" +
           R"({"Extension":".pdf","Progress":")" + words[1] + R"(","Name":"A-101 Ground Floor Plan"},)" +
           R"({"Extension":".pdf","Progress":")" + words[2] + R"(","Name":"A-201 Section A-A"}])";
}

std::size_t Alerts ()
{
    std::size_t alerts = 0;
    for (const StandIn::Report& report : StandIn::Reports ())
        alerts += report.alert ? 1 : 0;
    return alerts;
}

struct Fault {
    const char* name;
    std::function<void (const CloudPeer&, const std::string& pathRegex)> force;
    bool raises;  // the host client raises (else the service answers with a refusal)
};

struct Upload {
    const char* name;
    const char* pathRegex;  // the first upload whose path matches is the faulty one
    std::size_t item;       // its line in the overview
    const char* accepted;   // the path ending of the uploads of its kind
    std::size_t uploadsOfItsKind;
};

class UploadFaultTest : public publishtest::PagePublication {
protected:
    void SetUp () override
    {
        PagePublication::SetUp ();
        // Short, so that the upload nobody answers ends soon; ample for the others on a busy machine.
        HTTP::Client::SetNetworkTimeout (2s);
    }

    void TearDown () override
    {
        HTTP::Client::SetNetworkTimeout (0ms);
        PagePublication::TearDown ();
    }
};

TEST_F (UploadFaultTest, AFaultyUploadFailsItsFileAndTheOthersGoOn)
{
    const Fault faults[] = {
        {"the connection dropped after the request",
         [] (const CloudPeer& service, const std::string& path) { service.DropConnection ("POST", path); }, true},
        {"refused with 500",
         [] (const CloudPeer& service, const std::string& path) {
             service.Fail ("POST", path, 500, R"({"Message":"x"})");
         },
         false},
        {"refused with 503",
         [] (const CloudPeer& service, const std::string& path) { service.Fail ("POST", path, 503, R"("down")"); },
         false},
        {"no answer within the time-out",
         [] (const CloudPeer& service, const std::string& path) { service.NoAnswer ("POST", path); }, true},
    };
    const Upload uploads[] = {
        {"the model", "/Models$", 0, "/Models", 1},
        {"a sheet", "/sheets$", 1, "/sheets", 2},
    };
    for (const Fault& fault : faults) {
        for (const Upload& upload : uploads) {
            SCOPED_TRACE (std::string (upload.name) + ", " + fault.name);
            peer->Reset ();
            StandIn::ClearReports ();
            StandIn::ClearDebugOutput ();
            fault.force (*peer, upload.pathRegex);

            // What leaves a task ends the host: here it would leave this call.
            EXPECT_NO_THROW (
                PublishAndPoll (Request, [] { Model::SetEveryDrawingStatus (APIDrawingStatus_UpToDate); }));

            std::array<std::string, 3> words {"Synchronised", "Synchronised", "Synchronised"};
            words[upload.item] = "Upload failed";
            EXPECT_EQ (Status (words), Ask ("exp_GetExportStatus"));
            // A sheet that failed says so in an alert; the model, as when it is refused, does not.
            const bool sheet = upload.item != 0;
            EXPECT_EQ (sheet ? 1u : 0u, Alerts ());
            if (sheet) {
                ASSERT_FALSE (StandIn::Reports ().empty ());
                EXPECT_EQ ("failed to upload pdf", StandIn::Reports ().back ().text);
            }
            if (fault.raises) {
                EXPECT_THAT (StandIn::DebugOutput (), ::testing::Contains (HasSubstr ("failed: HTTP client: ")));
            }
            // The other files reached the service.
            EXPECT_EQ (upload.uploadsOfItsKind - 1, Accepted (upload.accepted).size ());
            EXPECT_EQ (sheet ? 1u : 2u, Accepted ("/sheets").size ());

            // The order's folder is gone with the files in it; the items still tell where they were.
            const GS::Array<velmora::services::RawExporterns::WorkItem> items =
                velmora::services::RawExporter::getInstance ()->GetProgress ();
            ASSERT_EQ (3u, items.GetSize ());
            ASSERT_NE (nullptr, items[1].get_location ());
            EXPECT_FALSE (std::filesystem::exists (
                std::filesystem::path (items[1].get_location ()->ToNativePath ()).parent_path ()));
        }
    }
}

}  // namespace
