// The service client's multipart uploads against the cloud peer: the bytes on the wire, and what
// the peer's own multipart parser (busboy) reads from them.
#include <fstream>
#include <functional>

#include "ACAPinc.h"
#include "BM.hpp"
#include "ClientPeerFixture.hpp"
#include "StandIn/Model.hpp"
#include "PdfReader.hpp"
#include "TempDir.hpp"
#include "json/Json.hpp"

namespace clienttest {
namespace {

using velmora::services::CorvantaClient;

// Every upload below goes to a route under this project path, so targets are checked as this
// prefix plus the route.
const std::string kProjectPath = std::string ("/v3/hubs/") + kHub + "/projects/101";
// A multipart delimiter is two hyphens followed by the boundary, so this must stay equal to "--"
// plus the boundary in kContentType. At 45 characters it is also the figure behind the 51 bytes of
// Close() checked further down.
const std::string kD = "-------------------------------28947758029299";  // the delimiter
const std::string kContentType = "multipart/form-data; boundary=-----------------------------28947758029299";

// The viewpoint as the client is expected to serialise it, with the converter's second argument
// set to true. The expected body and the peer's parsed first part must both equal this text.
std::string ViewpointJson ()
{
    return Velmora::Json::Converter<corvanta::models::requests::put::Viewpoint>::ToString (SampleViewpoint (), true)
        .ToUtf8 ();
}

// The first part as it leaves the client: no leading CRLF before the delimiter, Content-Type
// before Content-Disposition, and no CRLF after the JSON, because each following piece starts with
// its own "\r\n".
std::string ViewpointHead ()
{
    return kD +
           "\r\nContent-Type: application/json\r\nContent-Disposition: form-data; name=\"viewpointInput\"\r\n\r\n" +
           ViewpointJson ();
}

// The optional snapshot part. Unlike the JSON part, it carries a filename and puts
// Content-Disposition first.
std::string ImagePart (const std::string& bytes)
{
    return "\r\n" + kD +
           "\r\nContent-Disposition: form-data; name=\"viewpoint.png\"; filename=\"viewpoint.png\"\r\n"
           "Content-Type: image/png\r\n\r\n" +
           bytes;
}

// The close delimiter. With kD at 45 characters it is 2 + 45 + 4 = 51 bytes.
std::string Close ()
{
    return "\r\n" + kD + "--\r\n";
}

// The layout of model and sheet file parts, where one quoted name serves as both the field name
// and the filename. As the first part of a body it has no leading CRLF.
std::string FilePart (const std::string& type, const std::string& quotedName, const std::string& bytes)
{
    return kD + "\r\nContent-Type: " + type + "\r\nContent-Disposition: form-data; name=\"" + quotedName +
           "\"; filename=\"" + quotedName + "\"\r\n\r\n" + bytes;
}

// A JSON part that comes before a file part; its trailing CRLF separates it from the delimiter
// that starts FilePart.
std::string JsonPart (const std::string& name, const std::string& json)
{
    return kD + "\r\nContent-Type: application/json\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n\r\n" +
           json + "\r\n";
}

class ClientUploadsTest : public ClientPeerTest {
protected:
    // The most recent request, checked to be a multipart upload of the fixed boundary.
    RecordedRequest LastUpload () const
    {
        // Last() is the fixture's most recent recorded request. The helper only adds the
        // Content-Type and parse checks, so it may be called several times on the same request.
        RecordedRequest request = Last ();
        EXPECT_EQ (request.Header ("Content-Type"), std::vector<std::string> {kContentType});
        // multipartError holds what the peer's parser reported; any text there means the body did
        // not parse.
        EXPECT_TRUE (request.multipartError.empty ()) << request.multipartError;
        return request;
    }
};

TEST_F (ClientUploadsTest, ViewpointWithoutImageIsOneJsonPart)
{
    // With nullptr as the image the body has only the JSON part, and the peer answers with a
    // record whose pinpoint Z is 3.
    const auto viewpoint = client->AddViewpoint (kHub, kProject, kIssue, SampleViewpoint (), nullptr);
    ASSERT_TRUE (viewpoint.HasValue ());
    EXPECT_TRUE (viewpoint->Id.HasValue ());
    ASSERT_TRUE (viewpoint->Pinpoint.HasValue ());
    EXPECT_EQ (viewpoint->Pinpoint.Get ().Position.Get ().Z.Get (), 3.0);

    const RecordedRequest request = LastUpload ();
    EXPECT_EQ (request.method, "POST");
    EXPECT_EQ (request.target, kProjectPath + "/Issues/5001/Viewpoints");
    // The body is compared byte for byte, so the order of the part headers and the CRLF placement
    // are part of what is tested.
    EXPECT_EQ (request.body, ViewpointHead () + Close ());
    EXPECT_EQ (request.Header ("Authorization"), std::vector<std::string> {"Bearer " + token});
    ASSERT_EQ (request.parts.size (), 1u);
    EXPECT_EQ (request.parts[0].name, "viewpointInput");
    // The JSON part carries no filename, so the parser reports none.
    EXPECT_FALSE (request.parts[0].fileName.has_value ());
    EXPECT_EQ (request.parts[0].bytes, ViewpointJson ());
    // The headers are compared as the parser saw them, in the order the client wrote them.
    EXPECT_EQ (request.parts[0].headers,
               (std::vector<std::string> {"Content-Type: application/json",
                                          "Content-Disposition: form-data; name=\"viewpointInput\""}));
}

TEST_F (ClientUploadsTest, ViewpointWithImageCarriesTheSnapshotByteForByte)
{
    const std::string snapshot = SnapshotBytes ();
    // Handle is the test's own wrapper that turns the bytes into a handle the client can read.
    const Handle image (snapshot);
    const auto viewpoint = client->AddViewpoint (kHub, kProject, kIssue, SampleViewpoint (), image.Get ());
    ASSERT_TRUE (viewpoint.HasValue ());

    const RecordedRequest request = LastUpload ();
    EXPECT_EQ (request.body, ViewpointHead () + ImagePart (snapshot) + Close ());
    // The size check adds the 51 bytes of Close() to the snapshot length, so no extra bytes are
    // allowed between the image and the close delimiter.
    EXPECT_EQ (request.body.size (), (ViewpointHead () + ImagePart ("")).size () + snapshot.size () + 51);
    ASSERT_EQ (request.parts.size (), 2u);
    EXPECT_EQ (request.parts[1].name, "viewpoint.png");
    EXPECT_EQ (request.parts[1].fileName.value_or (""), "viewpoint.png");
    EXPECT_EQ (request.parts[1].contentType, "image/png");
    EXPECT_EQ (request.parts[1].bytes, snapshot);

    // The service serves the snapshot back at the image address it gave the viewpoint.
    ASSERT_TRUE (viewpoint->Image.HasValue ());
    // DownloadImage hands back a handle that this test owns and must release with BMKillHandle.
    CorvantaClient::DownloadedImage served = client->DownloadImage (viewpoint->Image.Get ());
    ASSERT_NE (served.first, nullptr);
    // The length comes from the handle size rather than a terminator, because snapshot bytes may
    // contain NULs.
    EXPECT_EQ (std::string (*served.first, static_cast<std::size_t> (BMGetHandleSize (served.first))), snapshot);
    BMKillHandle (&served.first);
}

TEST_F (ClientUploadsTest, ViewpointUpdateIsAPutOfTheSameBody)
{
    const Handle image (SnapshotBytes ());
    ASSERT_TRUE (client->AddViewpoint (kHub, kProject, kIssue, SampleViewpoint (), image.Get ()).HasValue ());
    // The body of the earlier POST; the PUT must send exactly the same bytes.
    const std::string added = LastUpload ().body;

    const auto updated =
        client->UpdateViewpoint (kHub, kProject, kIssue, kSecondViewpoint, SampleViewpoint (), image.Get ());
    ASSERT_TRUE (updated.HasValue ());
    EXPECT_EQ (updated->Id.Get (), kSecondViewpoint);
    EXPECT_EQ (updated->ViewName.Get ().ToUtf8 (), "{3D}");
    const RecordedRequest request = LastUpload ();
    EXPECT_EQ (request.method, "PUT");
    EXPECT_EQ (request.target, kProjectPath + "/Issues/5001/Viewpoints/30002");
    EXPECT_EQ (request.body, added);
}

TEST_F (ClientUploadsTest, AttachmentIsOnePartWithoutFileName)
{
    std::string data;
    // All 256 byte values, from 255 down to 0, so any byte dropped or altered on the way shows up
    // in the comparison.
    for (int i = 255; i >= 0; --i) {
        data += static_cast<char> (i);
    }
    const Handle file (data);
    const auto attachment =
        client->CreateAttachment (kHub, kProject, kIssue, file.Get (), "application/pdf", "report.pdf");
    ASSERT_TRUE (attachment.HasValue ());
    EXPECT_EQ (attachment->Name.Get ().ToUtf8 (), "report.pdf");

    const RecordedRequest request = LastUpload ();
    EXPECT_EQ (request.target, kProjectPath + "/Issues/5001/Attachments");
    // Attachments differ from the other uploads: the body starts with a CRLF before the first
    // delimiter, Content-Disposition comes first, and the name appears without a filename.
    EXPECT_EQ (request.body,
               "\r\n" + kD +
                   "\r\nContent-Disposition: form-data; name=\"report.pdf\"\r\nContent-Type: application/pdf"
                   "\r\n\r\n" +
                   data + Close ());
    ASSERT_EQ (request.parts.size (), 1u);
    EXPECT_EQ (request.parts[0].name, "report.pdf");
    EXPECT_FALSE (request.parts[0].fileName.has_value ());
    EXPECT_EQ (request.parts[0].bytes, data);
    // The peer now lists two attachments for the issue.
    EXPECT_EQ (client->GetIssueAttachments (kHub, kProject, kIssue).GetSize (), 2u);
}

// Caller-given names cannot end their parameter, their header line or their part.
TEST_F (ClientUploadsTest, NamesAreEscapedInsideTheirPartHeaders)
{
    const Handle file ("payload");
    // The name contains a quote, CR/LF pairs and a trailing backslash, each of which could close
    // the parameter, the header line or the part.
    const GS::UniString hostile ("evil\"; filename=\"x.exe\r\nContent-Type: text/html\r\n\r\nboo\\");
    ASSERT_TRUE (client->CreateAttachment (kHub, kProject, kIssue, file.Get (), "text/plain\r\nX-Injected: 1", hostile)
                     .HasValue ());
    RecordedRequest request = LastUpload ();
    ASSERT_EQ (request.parts.size (), 1u);
    // The parsed name shows that CR and LF were dropped, while the quote and the backslash survive
    // as literal characters.
    EXPECT_EQ (request.parts[0].name, "evil\"; filename=\"x.exeContent-Type: text/htmlboo\\");
    EXPECT_FALSE (request.parts[0].fileName.has_value ());
    EXPECT_EQ (request.parts[0].bytes, "payload");
    // In the header, the quotes and the backslash are escaped with backslashes, and the content
    // type has its line break removed, so the injected text stays inside a single header line.
    EXPECT_EQ (request.parts[0].headers,
               (std::vector<std::string> {
                   R"(Content-Disposition: form-data; name="evil\"; filename=\"x.exeContent-Type: text/htmlboo\\")",
                   "Content-Type: text/plainX-Injected: 1"}));

    const Handle model ("ISO-10303-21;");
    ASSERT_TRUE (client->CreateModel (kHub, kProject, "Tower \"B\" \\ v2.ifc", model.Get (), nullptr).HasValue ());
    request = LastUpload ();
    ASSERT_EQ (request.parts.size (), 1u);
    // For models, the escaping is applied to the filename parameter as well as to the name.
    EXPECT_EQ (request.parts[0].headers[1],
               R"(Content-Disposition: form-data; name="Tower \"B\" \\ v2.ifc"; filename="Tower \"B\" \\ v2.ifc")");
    EXPECT_EQ (request.parts[0].name, "Tower \"B\" \\ v2.ifc");
    EXPECT_EQ (request.parts[0].bytes, "ISO-10303-21;");

    // Names travel as UTF-8.
    ASSERT_TRUE (
        client->CreateModel (kHub, kProject, GS::UniString (u"Grundri\u00df \u2013 Ebene 2.ifc"), model.Get (), nullptr)
            .HasValue ());
    // The name is built from UTF-16; the expected bytes are its UTF-8 form placed unchanged inside
    // the quoted parameters.
    EXPECT_EQ (LastUpload ().body,
               FilePart ("application/ifc", "Grundri\xC3\x9F \xE2\x80\x93 Ebene 2.ifc", "ISO-10303-21;") + Close ());
}

TEST_F (ClientUploadsTest, ModelCarriesItsDisciplinesOnlyWhenThereAreAny)
{
    const std::string ifc = "ISO-10303-21;\r\nHEADER;\r\nENDSEC;\r\n";
    const Handle file (ifc);

    GS::Array<long> none;
    // Both a null pointer and an empty array must produce the same one-part body with no
    // disciplines part.
    for (GS::Array<long>* disciplines : {static_cast<GS::Array<long>*> (nullptr), &none}) {
        ASSERT_TRUE (client->CreateModel (kHub, kProject, "Tower.ifc", file.Get (), disciplines).HasValue ());
        const RecordedRequest request = LastUpload ();
        EXPECT_EQ (request.target, kProjectPath + "/Models");
        EXPECT_EQ (request.body, FilePart ("application/ifc", "Tower.ifc", ifc) + Close ());
        ASSERT_EQ (request.parts.size (), 1u);
        EXPECT_EQ (request.parts[0].headers[0], "Content-Type: application/ifc");
    }

    // With labels present, a disciplines_definition JSON part is placed before the file, and the
    // peer answers with one discipline per label.
    GS::Array<long> labels {1101, 1103};
    const auto model = client->CreateModel (kHub, kProject, "Tower.ifc", file.Get (), &labels);
    ASSERT_TRUE (model.HasValue ());
    EXPECT_EQ (model->Name.Get ().ToUtf8 (), "Tower.ifc");
    ASSERT_EQ (model->Disciplines.Get ().GetSize (), 2u);
    EXPECT_EQ (model->Disciplines.Get ()[1].Id.Get (), 1103);
    const RecordedRequest request = LastUpload ();
    EXPECT_EQ (request.body, JsonPart ("disciplines_definition", R"({"LabelIds":[1101,1103]})") +
                                 FilePart ("application/ifc", "Tower.ifc", ifc) + Close ());
    ASSERT_EQ (request.parts.size (), 2u);
    EXPECT_EQ (request.parts[0].name, "disciplines_definition");
    EXPECT_EQ (request.parts[1].fileName.value_or (""), "Tower.ifc");
    EXPECT_EQ (request.parts[1].bytes, ifc);
}

TEST_F (ClientUploadsTest, RevisionGoesToTheModel)
{
    const Handle file ("ISO-10303-21;");
    const auto model = client->CreateModelRevision (kHub, kProject, 4101, "Riverside_ARC.ifc", file.Get (), nullptr);
    ASSERT_TRUE (model.HasValue ());
    EXPECT_EQ (model->Id.Get (), 4101);
    EXPECT_EQ (model->CurrentRevisionNumber.Get (), 4);
    EXPECT_EQ (LastUpload ().target, kProjectPath + "/Models/4101/Revisions");
}

TEST_F (ClientUploadsTest, SheetIsAListOfOneAndItsOutcomeIsReported)
{
    // PDF header bytes, including high bytes, must reach the peer unchanged.
    const std::string pdf = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
    const Handle file (pdf);
    corvanta::models::requests::post::Sheet sheet;
    sheet.Name.Set ("A-101 Ground floor");
    sheet.UniqueId.Set ("sheet-1");
    EXPECT_TRUE (client->CreateSheet (kHub, kProject, "A-101.pdf", file.Get (), &sheet));
    RecordedRequest request = LastUpload ();
    EXPECT_EQ (request.target, kProjectPath + "/sheets");
    EXPECT_EQ (request.status, 201);
    // The sheet information is sent as a JSON array holding this one sheet, even though the client
    // takes a single sheet.
    EXPECT_EQ (request.body, JsonPart ("sheetInformation", R"([{"Name":"A-101 Ground floor","UniqueId":"sheet-1"}])") +
                                 FilePart ("application/pdf", "A-101.pdf", pdf) + Close ());

    // With no sheet record, the body has only the file part.
    EXPECT_TRUE (client->CreateSheet (kHub, kProject, "A-102.pdf", file.Get (), nullptr));
    request = LastUpload ();
    EXPECT_EQ (request.body, FilePart ("application/pdf", "A-102.pdf", pdf) + Close ());

    // The publish flow learns of a refused sheet instead of reporting it as uploaded.
    Force ("POST", "/sheets$", 500, R"({"Message":"quota exceeded"})");
    EXPECT_FALSE (client->CreateSheet (kHub, kProject, "A-103.pdf", file.Get (), nullptr));
    EXPECT_EQ (client->getLastError ().ToUtf8 (), R"(500: {"Message":"quota exceeded"})");
}

TEST_F (ClientUploadsTest, ALayoutSavedByTheHostArrivesAsTheSheetsPdfThatPopplerReads)
{
    namespace Model = StandIn::Model;
    Model::Reset ();
    const API_Guid layout = Model::AddLayout ({{}, "A-101 Ground floor", 420.0, 297.0});
    Model::AddDrawing ({{}, layout, "Plan ground floor", {0.2, 0.15}});
    API_DatabaseInfo database {};
    database.typeID = APIWind_LayoutID;
    database.databaseUnId = layout;
    // Saving exports the current database, so the layout has to be made current first.
    ASSERT_EQ (NoError, ACAPI_Database_ChangeCurrentDatabase (&database));
    testsupport::TempDir dir;
    IO::Location saved (GS::UniString (dir.Path () + "/A-101.pdf"));
    API_FileSavePars save {};
    save.fileTypeID = APIFType_PdfFile;
    save.file = &saved;
    API_SavePars_Pdf pdf {};
    ASSERT_EQ (NoError, ACAPI_ProjectOperation_Save (&save, &pdf));
    std::ifstream in (dir.Path () + "/A-101.pdf", std::ios::binary);
    const Handle file (std::string ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char> ()));
    Model::Reset ();

    corvanta::models::requests::post::Sheet sheet;
    sheet.Name.Set ("A-101 Ground floor");
    ASSERT_TRUE (client->CreateSheet (kHub, kProject, "A-101.pdf", file.Get (), &sheet));

    const RecordedRequest request = LastUpload ();
    ASSERT_EQ (2u, request.parts.size ());
    const std::string uploaded = dir.Path () + "/uploaded.pdf";
    std::ofstream (uploaded, std::ios::binary) << request.parts[1].bytes;
    // Converting 420 mm and 297 mm at 72 points per 25.4 mm gives 1190.55 and 841.89 points, which
    // is the A3 size the reader reports.
    EXPECT_EQ ("1190.55 x 841.89 pts (A3)", testsupport::PdfInfoField (uploaded, "Page size"));  // 420 x 297 mm
    const std::string text = testsupport::PdfText (uploaded);
    EXPECT_NE (std::string::npos, text.find ("A-101 Ground floor")) << text;
    EXPECT_NE (std::string::npos, text.find ("Plan ground floor")) << text;
    // The peer has also recorded the upload as a sheet.
    EXPECT_NE (std::string::npos, peer->Uploads ().find ("\"kind\":\"sheet\""));
}

// Uploads that differ only in route and record.
struct UploadCase {
    // Used with SCOPED_TRACE to identify the failing case.
    const char* name;
    // A regex on the path that Force uses to pick which requests get the forced answer.
    const char* pathRegex;
    std::function<bool (CorvantaClient&, char**)> present;  // a record came back
};

TEST_F (ClientUploadsTest, UploadsSucceedOnOkOrCreatedOnly)
{
    const UploadCase cases[] = {
        {"AddViewpoint", "/Viewpoints$",
         [] (CorvantaClient& c, char** h) {
             // Issue 5001 is written out here because a capture-less lambda cannot capture the
             // fixture's values.
             return c.AddViewpoint (kHub, kProject, 5001, SampleViewpoint (), h).HasValue ();
         }},
        {"UpdateViewpoint", "/Viewpoints/30001$",
         [] (CorvantaClient& c, char** h) {
             return c.UpdateViewpoint (kHub, kProject, 5001, 30001, SampleViewpoint (), h).HasValue ();
         }},
        {"CreateAttachment", "/Attachments$",
         [] (CorvantaClient& c, char** h) {
             return c.CreateAttachment (kHub, kProject, 5001, h, "text/plain", "a.txt").HasValue ();
         }},
        {"CreateModel", "/Models$",
         [] (CorvantaClient& c, char** h) { return c.CreateModel (kHub, kProject, "m.ifc", h, nullptr).HasValue (); }},
        {"CreateModelRevision", "/Revisions$",
         [] (CorvantaClient& c, char** h) {
             return c.CreateModelRevision (kHub, kProject, 4101, "m.ifc", h, nullptr).HasValue ();
         }},
    };
    const Handle file (SnapshotBytes ());
    for (const UploadCase& c : cases) {
        SCOPED_TRACE (c.name);
        // Every error status, including 401, must produce no record.
        for (const int status : {400, 404, 500, 401}) {
            Force ("*", c.pathRegex, status, R"({"Message":"no"})");
            EXPECT_FALSE (c.present (*client, file.Get ())) << status;
        }
        // A 200 whose body is a JSON string rather than an object still counts as success; so does
        // a 201 whose body is not the expected record.
        Force ("*", c.pathRegex, 200, "\"\"");
        EXPECT_TRUE (c.present (*client, file.Get ()));
        Force ("*", c.pathRegex, 201, "\"not json\"");
        EXPECT_TRUE (c.present (*client, file.Get ()));
    }
    // The last call in the loop succeeded after a string of failures, so a successful upload must
    // leave the last error empty.
    EXPECT_TRUE (client->getLastError ().IsEmpty ());
}

TEST_F (ClientUploadsTest, RequiredFileMissingSendsNothing)
{
    // A null file handle is refused before any request is built; the empty recording proves
    // nothing went out.
    EXPECT_FALSE (client->CreateAttachment (kHub, kProject, kIssue, nullptr, "text/plain", "a.txt").HasValue ());
    EXPECT_FALSE (client->CreateModel (kHub, kProject, "m.ifc", nullptr, nullptr).HasValue ());
    EXPECT_FALSE (client->CreateModelRevision (kHub, kProject, 4101, "m.ifc", nullptr, nullptr).HasValue ());
    EXPECT_FALSE (client->CreateSheet (kHub, kProject, "s.pdf", nullptr, nullptr));
    EXPECT_TRUE (Recorded ().empty ());
}

// A file that holds the fixed delimiter would end its part early; such a body gets a boundary of
// its own, and the file still arrives whole.
TEST_F (ClientUploadsTest, FileHoldingTheDelimiterGetsABoundaryOfItsOwn)
{
    // The image contains both a close delimiter and an opening delimiter with a part header, which
    // would split or end the part under the fixed boundary.
    const std::string image = "\x89PNG\r\n\x1a\n\r\n" + kD + "--\r\n" + kD + "\r\nContent-Type: x\r\n\r\ntail";
    const Handle handle (image);
    ASSERT_TRUE (client->AddViewpoint (kHub, kProject, kIssue, SampleViewpoint (), handle.Get ()).HasValue ());
    const RecordedRequest request = Last ();
    ASSERT_EQ (request.Header ("Content-Type").size (), 1u);
    const std::string contentType = request.Header ("Content-Type")[0];
    // The boundary differs from the fixed one but begins with it, so the client lengthens the
    // fixed boundary rather than replacing it.
    EXPECT_NE (contentType, kContentType);
    EXPECT_EQ (contentType.rfind (kContentType, 0), 0u);
    ASSERT_EQ (request.parts.size (), 2u);
    EXPECT_EQ (request.parts[0].bytes, ViewpointJson ());
    // The parser gives back the image whole, embedded delimiters included.
    EXPECT_EQ (request.parts[1].bytes, image);
}

}  // namespace
}  // namespace clienttest
