// The page functions of an issue's comments, attachments and history, as rows of the page script
// object. A host exception raised behind any of them is reported and answered with the function's
// failure answer ("[]", "" or false), so the page can tell nothing from a failure of its own.
#ifndef VELMORA_BRIDGE_CONVERSATIONROWS_HPP
#define VELMORA_BRIDGE_CONVERSATIONROWS_HPP

#include <functional>
#include <vector>

#include "bridge/CallbackTable.hpp"

namespace velmora {
namespace bridge {

// The answer of answer (), or, when it raises a host exception of any kind, an alert with its
// message ("failed\n %s") and the answer of failure ().
GS::Ref<JS::Base> AnswerOrFailure (const std::function<GS::Ref<JS::Base> ()>& answer, GS::Ref<JS::Base> (*failure) ());

// getIssueComments, getViewpointComments, getIssueAttachments, getHistory, createIssueComment,
// createViewpointComment, createAttachment, deleteIssueComment, deleteViewpointComment,
// deleteIssueAttachment
std::vector<CallbackRow> ConversationRows ();

}  // namespace bridge
}  // namespace velmora

#endif
