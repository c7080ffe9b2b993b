/*
 * Makes the rows for an issue's comments, attachments and history, at places 48 to 57. Each body
 * ignores the context, so these functions behave alike in every window. Each passes the page's
 * argument straight to the matching WebIncommingInteractions call.
 */
#include "bridge/ConversationRows.hpp"

#include "bridge/JsonResults.hpp"
#include "bridge/WebIncommingInteractions.hpp"

namespace velmora {
namespace bridge {

using services::WebIncommingInteractions;

namespace {

Body IssueCommentsBody (const CallbackContext&)
{
    // The issue id is the argument's integer; a text such as "12" reads as 0, and the handler is
    // called with 0.
    return WithInteger (
        [] (long issueId) { return JsonResult (WebIncommingInteractions::GetIssueComments (issueId)); });
}

Body ViewpointCommentsBody (const CallbackContext&)
{
    // Viewpoints are named by a JSON text rather than by an id.
    return WithText (
        [] (const GS::UniString& json) { return JsonResult (WebIncommingInteractions::GetViewpointComments (json)); });
}

Body IssueAttachmentsBody (const CallbackContext&)
{
    return WithInteger (
        [] (long issueId) { return JsonResult (WebIncommingInteractions::GetIssueAttachments (issueId)); });
}

Body HistoryBody (const CallbackContext&)
{
    return WithInteger ([] (long issueId) { return JsonResult (WebIncommingInteractions::GetHistory (issueId)); });
}

Body CreateIssueCommentBody (const CallbackContext&)
{
    // Creations answer through JsonOrEmptyResult, whereas reads answer through JsonResult.
    return WithText ([] (const GS::UniString& json) {
        return JsonOrEmptyResult (WebIncommingInteractions::CreateIssueComment (json));
    });
}

Body CreateViewpointCommentBody (const CallbackContext&)
{
    return WithText ([] (const GS::UniString& json) {
        return JsonOrEmptyResult (WebIncommingInteractions::CreateViewpointComment (json));
    });
}

Body CreateAttachmentBody (const CallbackContext&)
{
    return WithText ([] (const GS::UniString& json) {
        return JsonOrEmptyResult (WebIncommingInteractions::CreateAttachment (json));
    });
}

Body DeleteIssueCommentBody (const CallbackContext&)
{
    // Deletions answer the handler's boolean as it is.
    return WithText (
        [] (const GS::UniString& json) { return BoolResult (WebIncommingInteractions::DeleteIssueComment (json)); });
}

Body DeleteViewpointCommentBody (const CallbackContext&)
{
    return WithText ([] (const GS::UniString& json) {
        return BoolResult (WebIncommingInteractions::DeleteViewpointComment (json));
    });
}

Body DeleteIssueAttachmentBody (const CallbackContext&)
{
    return WithText (
        [] (const GS::UniString& json) { return BoolResult (WebIncommingInteractions::DeleteIssueAttachment (json)); });
}

}  // namespace

std::vector<CallbackRow> ConversationRows ()
{
    // These numbers must not overlap other areas' rows, since CallbackRows merges all areas
    // without dropping duplicates; each place must also match its name in CallbackNames.
    return {{48, IssueCommentsBody},          {49, ViewpointCommentsBody},
            {50, IssueAttachmentsBody},       {51, HistoryBody},
            {52, CreateIssueCommentBody},     {53, CreateViewpointCommentBody},
            {54, CreateAttachmentBody},       {55, DeleteIssueCommentBody},
            {56, DeleteViewpointCommentBody}, {57, DeleteIssueAttachmentBody}};
}

}  // namespace bridge
}  // namespace velmora
