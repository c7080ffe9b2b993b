// The conversation around an issue: its comments and those of its viewpoints, its attachments and
// its change history. Each handler makes at most one call of the service client.
#include <optional>

#include "bridge/AttachmentFile.hpp"
#include "bridge/ServiceScope.hpp"
#include "bridge/WebIncommingInteractions.hpp"
#include "connection/srv_CorvantaClient.hpp"
#include "models/SmallPagePayloads.hpp"

namespace velmora {
namespace services {

namespace {

using bridge::CurrentScope;
using bridge::ServiceScope;
using webmodels::requests::IssueAccess;

// Parses the page's JSON into the given request model; keys it lacks stay unset, and the handlers
// check them.
template <typename Request>
Request Read (const GS::UniString& json)
{
    return Velmora::Json::Converter<Request>::FromString (json);
}

// True only when every flag is true; an empty list gives true.
bool HasAll (std::initializer_list<bool> present)
{
    for (const bool p : present) {
        if (!p)
            return false;
    }
    return true;
}

// The process-wide service client, fetched anew for each call.
std::shared_ptr<CorvantaClient> Client ()
{
    return CorvantaClient::getInstance ();
}

}  // namespace

// Every handler checks the current scope first, so without a current hub and project nothing is
// parsed or sent.
GS::Array<corvanta::models::Comment> WebIncommingInteractions::GetIssueComments (long issueId)
{
    // Comments, attachments and history take the issue id straight from the page as an integer,
    // with no JSON to check.
    const std::optional<ServiceScope> scope = CurrentScope ();
    if (!scope)
        return {};
    return Client ()->GetIssueComments (scope->hub, scope->project, issueId);
}

GS::Array<corvanta::models::Comment> WebIncommingInteractions::GetViewpointComments (const GS::UniString& json)
{
    const std::optional<ServiceScope> scope = CurrentScope ();
    if (!scope)
        return {};
    // One request model serves several handlers; each checks only the ids its own service call
    // needs.
    const auto request = Read<IssueAccess> (json);
    // Both ids are required; if either is missing, the answer is the empty list, the same as when
    // the service has no comments.
    if (!HasAll ({request.IssueId.HasValue (), request.ViewpointId.HasValue ()}))
        return {};
    return Client ()->GetViewpointComments (scope->hub, scope->project, request.IssueId.Get (),
                                            request.ViewpointId.Get ());
}

GS::Array<corvanta::models::IssueAttachment> WebIncommingInteractions::GetIssueAttachments (long issueId)
{
    const std::optional<ServiceScope> scope = CurrentScope ();
    if (!scope)
        return {};
    return Client ()->GetIssueAttachments (scope->hub, scope->project, issueId);
}

GS::Array<corvanta::models::ChangeSet> WebIncommingInteractions::GetHistory (long issueId)
{
    const std::optional<ServiceScope> scope = CurrentScope ();
    if (!scope)
        return {};
    return Client ()->GetHistory (scope->hub, scope->project, issueId);
}

GS::Optional<corvanta::models::Comment> WebIncommingInteractions::CreateIssueComment (const GS::UniString& json)
{
    const std::optional<ServiceScope> scope = CurrentScope ();
    if (!scope)
        return GS::NoValue;
    // The comment's text and mentions go to the service through ToPutModel; only "IssueId" is
    // checked here.
    const auto request = Read<webmodels::requests::Comment> (json);
    if (!request.IssueId.HasValue ())
        return GS::NoValue;
    // The answer is the comment as the service returned it, or none if the service refused.
    return Client ()->CreateIssueComment (scope->hub, scope->project, request.IssueId.Get (),
                                          webmodels::requests::Comment::ToPutModel (request));
}

GS::Optional<corvanta::models::Comment> WebIncommingInteractions::CreateViewpointComment (const GS::UniString& json)
{
    const std::optional<ServiceScope> scope = CurrentScope ();
    if (!scope)
        return GS::NoValue;
    const auto request = Read<webmodels::requests::Comment> (json);
    if (!HasAll ({request.IssueId.HasValue (), request.ViewpointId.HasValue ()}))
        return GS::NoValue;
    return Client ()->CreateViewpointComment (scope->hub, scope->project, request.IssueId.Get (),
                                              request.ViewpointId.Get (),
                                              webmodels::requests::Comment::ToPutModel (request));
}

GS::Optional<corvanta::models::IssueAttachment> WebIncommingInteractions::CreateAttachment (const GS::UniString& json)
{
    const std::optional<ServiceScope> scope = CurrentScope ();
    if (!scope)
        return GS::NoValue;
    const auto request = Read<webmodels::requests::Attachment> (json);
    // All three keys are required before the file system is touched.
    if (!HasAll ({request.IssueId.HasValue (), request.Filename.HasValue (), request.Mimetype.HasValue ()}))
        return GS::NoValue;
    // AttachmentFile::Read checks the path and reads the file; if it refuses, the call ends with
    // none and no upload is made.
    const std::optional<AttachmentFile> file = AttachmentFile::Read (request.Filename.Get ());
    if (!file)
        return GS::NoValue;
    // The bytes and the file name come from the file that was read, while the MIME type is the
    // page's "Mimetype" as sent.
    return Client ()->CreateAttachment (scope->hub, scope->project, request.IssueId.Get (), file->Bytes (),
                                        request.Mimetype.Get (), file->Name ());
}

bool WebIncommingInteractions::DeleteIssueComment (const GS::UniString& json)
{
    const std::optional<ServiceScope> scope = CurrentScope ();
    if (!scope)
        return false;
    const auto request = Read<IssueAccess> (json);
    if (!HasAll ({request.IssueId.HasValue (), request.CommentId.HasValue ()}))
        return false;
    // The answer is the service's result for the delete.
    return Client ()->DeleteIssueComment (scope->hub, scope->project, request.IssueId.Get (), request.CommentId.Get ());
}

bool WebIncommingInteractions::DeleteViewpointComment (const GS::UniString& json)
{
    const std::optional<ServiceScope> scope = CurrentScope ();
    if (!scope)
        return false;
    const auto request = Read<IssueAccess> (json);
    // The viewpoint delete needs all three ids; lacking any of them gives false without a request.
    if (!HasAll ({request.IssueId.HasValue (), request.ViewpointId.HasValue (), request.CommentId.HasValue ()}))
        return false;
    return Client ()->DeleteViewpointComment (scope->hub, scope->project, request.IssueId.Get (),
                                              request.ViewpointId.Get (), request.CommentId.Get ());
}

bool WebIncommingInteractions::DeleteIssueAttachment (const GS::UniString& json)
{
    const std::optional<ServiceScope> scope = CurrentScope ();
    if (!scope)
        return false;
    const auto request = Read<IssueAccess> (json);
    if (!HasAll ({request.IssueId.HasValue (), request.AttachmentId.HasValue ()}))
        return false;
    return Client ()->DeleteIssueAttachment (scope->hub, scope->project, request.IssueId.Get (),
                                             request.AttachmentId.Get ());
}

}  // namespace services
}  // namespace velmora
