// The page functions of an issue's comments, attachments and history, as rows of the page script
// object. A failure the service reports is the function's failure answer ("[]", "" or false); a
// host exception raised behind any of them is the guard's, as for every function: an alert and
// undefined.
#ifndef VELMORA_BRIDGE_CONVERSATIONROWS_HPP
#define VELMORA_BRIDGE_CONVERSATIONROWS_HPP

#include <vector>

#include "bridge/CallbackTable.hpp"

namespace velmora {
namespace bridge {

// getIssueComments, getViewpointComments, getIssueAttachments, getHistory, createIssueComment,
// createViewpointComment, createAttachment, deleteIssueComment, deleteViewpointComment,
// deleteIssueAttachment
std::vector<CallbackRow> ConversationRows ();

}  // namespace bridge
}  // namespace velmora

#endif
