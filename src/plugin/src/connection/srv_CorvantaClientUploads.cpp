// The multipart uploads: viewpoints with their snapshot, attachments, IFC models and revisions,
// PDF sheets.
#include "connection/srv_CorvantaClient.hpp"

#include "connection/srv_CorvantaClientMultipart.hpp"
#include "connection/srv_CorvantaClientPaths.hpp"
#include "json/Json.hpp"

namespace velmora {
namespace services {

namespace {

using HTTP::MessageHeader::Method::Id;
namespace paths = corvantaPaths;

// Only 200 and 201 mean the server took the upload; any other status, 204 included, is a failure.
bool Accepted (int status)
{
    return status == 200 || status == 201;
}

}  // namespace

// Shared by AddViewpoint, which POSTs to the issue's viewpoint collection, and UpdateViewpoint,
// which PUTs to one viewpoint. The request record as JSON and the optional snapshot go out as one
// multipart body, and an accepted answer is parsed as the stored viewpoint.
GS::Optional<corvanta::models::Viewpoint> CorvantaClient::SendViewpoint (
    const GS::UniString& token, const GS::UniString& path, HTTP::MessageHeader::Method::Id method,
    const corvanta::models::requests::put::Viewpoint& body, char** image)
{
    const std::string json =
        Velmora::Json::Converter<corvanta::models::requests::put::Viewpoint>::ToString (body, true).ToUtf8 ();
    std::optional<std::string_view> imageBytes;
    // A null image leaves imageBytes empty, which ViewpointBody receives as no snapshot.
    if (image != nullptr) {
        imageBytes = multipart::HandleBytes (image);
    }
    const multipart::Body multipartBody = multipart::ViewpointBody (json, imageBytes);
    const Response response = ClientSendData (token, path, multipartBody.bytes, multipartBody.contentType, method);
    // A refused answer is neither parsed nor recorded here.
    if (!Accepted (response.first)) {
        return GS::NoValue;
    }
    return Velmora::Json::Converter<corvanta::models::Viewpoint>::FromString (response.second);
}

GS::Optional<corvanta::models::Viewpoint> CorvantaClient::AddViewpoint (
    const GS::UniString& hub, long project, long issue, const corvanta::models::requests::put::Viewpoint& viewpoint,
    char** image)
{
    return SendViewpoint (Token (), paths::Viewpoints (hub, project, issue), Id::Post, viewpoint, image);
}

GS::Optional<corvanta::models::Viewpoint> CorvantaClient::UpdateViewpoint (
    const GS::UniString& hub, long project, long issue, long viewpoint,
    const corvanta::models::requests::put::Viewpoint& body, char** image)
{
    return SendViewpoint (Token (), paths::Viewpoint (hub, project, issue, viewpoint), Id::Put, body, image);
}

GS::Optional<corvanta::models::IssueAttachment> CorvantaClient::CreateAttachment (const GS::UniString& hub,
                                                                                  long project, long issue, char** data,
                                                                                  const GS::UniString& contentType,
                                                                                  const GS::UniString& name)
{
    // The token is asked for before the input check, so Token() runs even when the call fails for
    // want of data.
    const GS::UniString token = Token ();
    // With no data, nothing is sent; the failure is kept through RecordError and no attachment is
    // returned.
    if (data == nullptr) {
        RecordError ("No attachment data given");
        return GS::NoValue;
    }
    // The attachment part carries the given file name and content type along with the handle's
    // bytes.
    const multipart::Body body = multipart::AttachmentBody (name, contentType, multipart::HandleBytes (data));
    const Response response = ClientSendData (token, paths::Issue (hub, project, issue) + "/Attachments", body.bytes,
                                              body.contentType, Id::Post);
    if (!Accepted (response.first)) {
        return GS::NoValue;
    }
    return Velmora::Json::Converter<corvanta::models::IssueAttachment>::FromString (response.second);
}

// Shared by CreateModel and CreateModelRevision: only the target path differs, and the same
// multipart body of optional labels and the file is POSTed.
GS::Optional<corvanta::models::Model> CorvantaClient::SendModel (const GS::UniString& path,
                                                                 const GS::UniString& fileName, char** file,
                                                                 const GS::Array<long>* disciplines)
{
    const GS::UniString token = Token ();
    if (file == nullptr) {
        RecordError ("No model file given");
        return GS::NoValue;
    }
    std::optional<std::string> disciplinesJson;
    // A null or empty list sends no labels part. For example, {3, 7} becomes a post::Model record
    // with LabelIds 3 and 7, written as JSON.
    if (disciplines != nullptr && !disciplines->IsEmpty ()) {
        corvanta::models::requests::post::Model labels;
        labels.LabelIds.Set (*disciplines);
        disciplinesJson =
            Velmora::Json::Converter<corvanta::models::requests::post::Model>::ToString (labels, true).ToUtf8 ();
    }
    // disciplinesJson may stay empty; ModelBody gets the file name and the handle's bytes either
    // way.
    const multipart::Body body = multipart::ModelBody (disciplinesJson, fileName, multipart::HandleBytes (file));
    const Response response = ClientSendData (token, path, body.bytes, body.contentType, Id::Post);
    if (!Accepted (response.first)) {
        return GS::NoValue;
    }
    return Velmora::Json::Converter<corvanta::models::Model>::FromString (response.second);
}

GS::Optional<corvanta::models::Model> CorvantaClient::CreateModel (const GS::UniString& hub, long project,
                                                                   GS::UniString fileName, char** file,
                                                                   GS::Array<long>* disciplines)
{
    return SendModel (paths::Models (hub, project), fileName, file, disciplines);
}

GS::Optional<corvanta::models::Model> CorvantaClient::CreateModelRevision (const GS::UniString& hub, long project,
                                                                           long model, GS::UniString fileName,
                                                                           char** file, GS::Array<long>* disciplines)
{
    // A revision is POSTed to Models/<model id>/Revisions below the project's models path.
    return SendModel (paths::Models (hub, project) + "/" + paths::Segment (model) + "/Revisions", fileName, file,
                      disciplines);
}

// Uploads a sheet file to the project's lowercase "/sheets" path and answers only whether it was
// accepted.
bool CorvantaClient::CreateSheet (const GS::UniString& hub, long project, GS::UniString fileName, char** file,
                                  const corvanta::models::requests::post::Sheet* sheet)
{
    const GS::UniString token = Token ();
    if (file == nullptr) {
        RecordError ("No sheet file given");
        return false;
    }
    std::optional<std::string> sheetJson;
    if (sheet != nullptr) {
        // The single sheet record is wrapped in a one-element array, so the JSON part is an array.
        sheetJson = Velmora::Json::Converter<corvanta::models::requests::post::Sheet>::ToString (
                        GS::Array<corvanta::models::requests::post::Sheet> {*sheet}, true)
                        .ToUtf8 ();
    }
    const multipart::Body body = multipart::SheetBody (sheetJson, fileName, multipart::HandleBytes (file));
    const Response response =
        ClientSendData (token, paths::Project (hub, project) + "/sheets", body.bytes, body.contentType, Id::Post);
    if (!Accepted (response.first)) {
        // Unlike the other uploads here, a refusal records the status and the answer text through
        // RecordStatus before returning false.
        RecordStatus (response.first, response.second);
        return false;
    }
    return true;
}

}  // namespace services
}  // namespace velmora
