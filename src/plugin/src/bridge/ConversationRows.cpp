#include "bridge/ConversationRows.hpp"

#include "ACAPinc.h"
#include "GSException.hpp"
#include "bridge/JsonResults.hpp"
#include "bridge/WebIncommingInteractions.hpp"

namespace velmora {
namespace bridge {

using services::WebIncommingInteractions;

GS::Ref<JS::Base> AnswerOrFailure (const std::function<GS::Ref<JS::Base> ()>& answer, GS::Ref<JS::Base> (*failure) ())
{
    try {
        return answer ();
    } catch (const GS::GSException& e) {
        // The message is an argument, never the format: it may hold any text, "%" included.
        ACAPI_WriteReport ("failed\n %s", true, e.GetMessage ());
    }
    return failure ();
}

namespace {

GS::Ref<JS::Base> EmptyList ()
{
    return TextResult ("[]");
}

GS::Ref<JS::Base> EmptyText ()
{
    return TextResult ("");
}

GS::Ref<JS::Base> False ()
{
    return BoolResult (false);
}

// A row whose page argument is text, answered by answer or, on a host exception, by failure.
Body TextRow (GS::Ref<JS::Base> (*answer) (const GS::UniString&), GS::Ref<JS::Base> (*failure) ())
{
    return WithText ([answer, failure] (const GS::UniString& argument) {
        return AnswerOrFailure ([&] { return answer (argument); }, failure);
    });
}

// The same for an integer argument (an issue id); its failure answer is the empty list.
Body IssueListRow (GS::Ref<JS::Base> (*answer) (long))
{
    return WithInteger (
        [answer] (long issueId) { return AnswerOrFailure ([&] { return answer (issueId); }, EmptyList); });
}

Body IssueCommentsBody (const CallbackContext&)
{
    return IssueListRow (
        [] (long issueId) { return JsonResult (WebIncommingInteractions::GetIssueComments (issueId)); });
}

Body ViewpointCommentsBody (const CallbackContext&)
{
    return TextRow (
        [] (const GS::UniString& json) { return JsonResult (WebIncommingInteractions::GetViewpointComments (json)); },
        EmptyList);
}

Body IssueAttachmentsBody (const CallbackContext&)
{
    return IssueListRow (
        [] (long issueId) { return JsonResult (WebIncommingInteractions::GetIssueAttachments (issueId)); });
}

Body HistoryBody (const CallbackContext&)
{
    return IssueListRow ([] (long issueId) { return JsonResult (WebIncommingInteractions::GetHistory (issueId)); });
}

Body CreateIssueCommentBody (const CallbackContext&)
{
    return TextRow (
        [] (const GS::UniString& json) {
            return JsonOrEmptyResult (WebIncommingInteractions::CreateIssueComment (json));
        },
        EmptyText);
}

Body CreateViewpointCommentBody (const CallbackContext&)
{
    return TextRow (
        [] (const GS::UniString& json) {
            return JsonOrEmptyResult (WebIncommingInteractions::CreateViewpointComment (json));
        },
        EmptyText);
}

Body CreateAttachmentBody (const CallbackContext&)
{
    return TextRow (
        [] (const GS::UniString& json) {
            return JsonOrEmptyResult (WebIncommingInteractions::CreateAttachment (json));
        },
        EmptyText);
}

Body DeleteIssueCommentBody (const CallbackContext&)
{
    return TextRow (
        [] (const GS::UniString& json) { return BoolResult (WebIncommingInteractions::DeleteIssueComment (json)); },
        False);
}

Body DeleteViewpointCommentBody (const CallbackContext&)
{
    return TextRow (
        [] (const GS::UniString& json) { return BoolResult (WebIncommingInteractions::DeleteViewpointComment (json)); },
        False);
}

Body DeleteIssueAttachmentBody (const CallbackContext&)
{
    return TextRow (
        [] (const GS::UniString& json) { return BoolResult (WebIncommingInteractions::DeleteIssueAttachment (json)); },
        False);
}

}  // namespace

std::vector<CallbackRow> ConversationRows ()
{
    return {{48, IssueCommentsBody},          {49, ViewpointCommentsBody},
            {50, IssueAttachmentsBody},       {51, HistoryBody},
            {52, CreateIssueCommentBody},     {53, CreateViewpointCommentBody},
            {54, CreateAttachmentBody},       {55, DeleteIssueCommentBody},
            {56, DeleteViewpointCommentBody}, {57, DeleteIssueAttachmentBody}};
}

}  // namespace bridge
}  // namespace velmora
