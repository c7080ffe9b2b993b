// Viewpoints, comments, attachments, history, models and image downloads.
#include "connection/srv_CorvantaClient.hpp"

#include <cstring>
#include <vector>

#include "BM.hpp"
#include "connection/SSLWebRequest.hpp"
#include "connection/srv_CorvantaClientPaths.hpp"
#include "json/Json.hpp"

namespace velmora {
namespace services {

namespace {

using HTTP::MessageHeader::Method::Id;
namespace paths = corvantaPaths;

// An absent body yields an empty array, so a refused request looks the same to the caller as an
// empty list from the server.
template <typename T>
GS::Array<T> ListOf (const GS::Optional<GS::UniString>& body)
{
    return body.HasValue () ? Velmora::Json::Converter<T>::ArrayFromString (body.Get ()) : GS::Array<T> ();
}

// Serialises a request record to the UTF-8 text that is sent as the JSON body of a POST.
template <typename T>
std::string JsonBody (const T& record)
{
    return Velmora::Json::Converter<T>::ToString (record, true).ToUtf8 ();
}

// Comment and attachment collections are sub-paths of the issue or viewpoint path. A single item
// is reached by appending "/" and its id, as the deletes do.
GS::UniString IssueComments (const GS::UniString& hub, long project, long issue)
{
    return paths::Issue (hub, project, issue) + "/Comments";
}

GS::UniString ViewpointComments (const GS::UniString& hub, long project, long issue, long viewpoint)
{
    return paths::Viewpoint (hub, project, issue, viewpoint) + "/Comments";
}

GS::UniString Attachments (const GS::UniString& hub, long project, long issue)
{
    return paths::Issue (hub, project, issue) + "/Attachments";
}

// The parts of an address between its slashes, empty ones dropped.
std::vector<std::string> NonEmptyParts (const std::string& text)
{
    std::vector<std::string> parts;
    std::string::size_type start = 0;
    while (start <= text.size ()) {
        // A missing slash clamps to the end of the text, so the last part is taken and start then
        // passes the end, which ends the loop.
        const std::string::size_type end = std::min (text.find ('/', start), text.size ());
        if (end > start) {
            parts.push_back (text.substr (start, end - start));
        }
        start = end + 1;
    }
    return parts;
}

}  // namespace

// Takes the token as an argument; GetViewpoint is the form that asks Token() for it. When
// AcceptedBody gives no body, nothing is parsed.
GS::Optional<corvanta::models::Viewpoint> CorvantaClient::FetchViewpoint (const GS::UniString& token,
                                                                          const GS::UniString& hub, long project,
                                                                          long issue, long viewpoint)
{
    const GS::Optional<GS::UniString> body = AcceptedBody (token, paths::Viewpoint (hub, project, issue, viewpoint));
    if (!body.HasValue ()) {
        return GS::NoValue;
    }
    return Velmora::Json::Converter<corvanta::models::Viewpoint>::FromString (body.Get ());
}

GS::Optional<corvanta::models::Viewpoint> CorvantaClient::GetViewpoint (GS::UniString hub, long project, long issue,
                                                                        long viewpoint)
{
    return FetchViewpoint (Token (), hub, project, issue, viewpoint);
}

GS::Array<corvanta::models::Comment> CorvantaClient::GetIssueComments (const GS::UniString& hub, long project,
                                                                       long issue)
{
    return ListOf<corvanta::models::Comment> (AcceptedBody (Token (), IssueComments (hub, project, issue)));
}

GS::Array<corvanta::models::Comment> CorvantaClient::GetViewpointComments (const GS::UniString& hub, long project,
                                                                           long issue, long viewpoint)
{
    return ListOf<corvanta::models::Comment> (
        AcceptedBody (Token (), ViewpointComments (hub, project, issue, viewpoint)));
}

GS::Optional<corvanta::models::Comment> CorvantaClient::CreateIssueComment (
    const GS::UniString& hub, long project, long issue, const corvanta::models::requests::put::Comment& comment)
{
    const Response response =
        JsonExchange (Token (), IssueComments (hub, project, issue), JsonVerb::Post, JsonBody (comment));
    // Only 200 and 201 count as success; any other status gives no comment, and the answer's text
    // is not read.
    if (response.first != 200 && response.first != 201) {
        return GS::NoValue;
    }
    return Velmora::Json::Converter<corvanta::models::Comment>::FromString (response.second.ToUtf8 ().c_str ());
}

GS::Optional<corvanta::models::Comment> CorvantaClient::CreateViewpointComment (
    const GS::UniString& hub, long project, long issue, long viewpoint,
    const corvanta::models::requests::put::Comment& comment)
{
    const Response response =
        JsonExchange (Token (), ViewpointComments (hub, project, issue, viewpoint), JsonVerb::Post, JsonBody (comment));
    if (response.first != 200 && response.first != 201) {
        return GS::NoValue;
    }
    return Velmora::Json::Converter<corvanta::models::Comment>::FromString (response.second.ToUtf8 ().c_str ());
}

bool CorvantaClient::DeleteIssueComment (const GS::UniString& hub, long project, long issue, long comment)
{
    // The comment's id is appended as one more path segment. Only the status is read, and the same
    // 200-or-201 rule decides success.
    const int status =
        ClientRequest (Token (), IssueComments (hub, project, issue) + "/" + paths::Segment (comment), Id::Delete)
            .first;
    return status == 200 || status == 201;
}

bool CorvantaClient::DeleteViewpointComment (const GS::UniString& hub, long project, long issue, long viewpoint,
                                             long comment)
{
    const int status =
        ClientRequest (Token (), ViewpointComments (hub, project, issue, viewpoint) + "/" + paths::Segment (comment),
                       Id::Delete)
            .first;
    return status == 200 || status == 201;
}

GS::Array<corvanta::models::IssueAttachment> CorvantaClient::GetIssueAttachments (const GS::UniString& hub,
                                                                                  long project, long issue)
{
    return ListOf<corvanta::models::IssueAttachment> (AcceptedBody (Token (), Attachments (hub, project, issue)));
}

bool CorvantaClient::DeleteIssueAttachment (const GS::UniString& hub, long project, long issue, long attachment)
{
    const int status =
        ClientRequest (Token (), Attachments (hub, project, issue) + "/" + paths::Segment (attachment), Id::Delete)
            .first;
    return status == 200 || status == 201;
}

// The server's History record wraps the change sets, and only its ChangeSets list is returned; a
// missing body gives an empty array.
GS::Array<corvanta::models::ChangeSet> CorvantaClient::GetHistory (const GS::UniString& hub, long project, long issue)
{
    const GS::Optional<GS::UniString> body = AcceptedBody (Token (), paths::Issue (hub, project, issue) + "/History");
    if (!body.HasValue ()) {
        return {};
    }
    return Velmora::Json::Converter<corvanta::models::History>::FromString (body.Get ()).ChangeSets.Get ();
}

GS::Array<corvanta::models::Model> CorvantaClient::GetModels (const GS::UniString& hub, long project)
{
    return ListOf<corvanta::models::Model> (AcceptedBody (Token (), paths::Models (hub, project)));
}

// Fetches an image from its own URL with a plain GET and copies the body into a newly allocated
// memory handle, which is returned with its content type. Every failure gives nothing, a null
// handle with an empty type.
CorvantaClient::DownloadedImage CorvantaClient::DownloadImage (const corvanta::models::Image& image)
{
    const DownloadedImage nothing (nullptr, GS::UniString ());
    // Asked as by every operation (it may renew an expired token), although this request carries
    // no token: the image address is a link of its own.
    Token ();
    if (!image.Url.HasValue ()) {
        return nothing;
    }
    const std::vector<std::string> parts = NonEmptyParts (image.Url.Get ().ToUtf8 ());
    if (parts.size () < 2) {
        return nothing;
    }
    // The scheme is not read: the image always comes over TLS on port 443.
    std::string target;
    for (std::size_t i = 2; i < parts.size (); ++i) {
        target += "/" + parts[i];
    }
    if (target.empty ()) {
        target = "/";
    }
    // parts[1] is taken as the host, and any query text stays inside the last part.
    const SSLWebRequest request (parts[1], target, "443", 11);
    const auto answer = request.Get ();
    // The answer tuple holds the body at index 0, the status at 1 and the headers at 2; only
    // status 200 is accepted.
    if (std::get<1> (answer) != 200) {
        return nothing;
    }
    // Header names are case-insensitive: a proxy may well send "content-type".
    const std::string* contentType = nullptr;
    for (const auto& header : std::get<2> (answer)) {
        if (GS::UniString (std::get<0> (header)).IsEqual ("Content-Type", GS::CaseInsensitive)) {
            contentType = &std::get<1> (header);
            break;
        }
    }
    // Without a Content-Type header the image is refused, even when a body arrived.
    if (contentType == nullptr) {
        return nothing;
    }
    const std::string& bytes = std::get<0> (answer);
    // The handle gets exactly the body's size and passes to the caller inside DownloadedImage. An
    // empty body still yields a zero-size handle with its type.
    char** handle = BMAllocateHandle (static_cast<GSSize> (bytes.size ()));
    if (handle == nullptr) {
        return nothing;
    }
    if (!bytes.empty ()) {
        std::memcpy (*handle, bytes.data (), bytes.size ());
    }
    return DownloadedImage (handle, GS::UniString (*contentType));
}

}  // namespace services
}  // namespace velmora
