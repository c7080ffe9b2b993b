/*
 * Maps a page function's place, counted from 1, to the name that pages use to find it. The table
 * is sized by CallbackCount, so an initializer longer than that does not compile. CallbackName is
 * the table's only reader and checks the place before indexing.
 */
#include "bridge/CallbackNames.hpp"

#include <stdexcept>

namespace velmora {
namespace bridge {

namespace {
// Pages find the functions by these names; the order is the object's.
const char* const names[CallbackCount] = {
    "getVersionInfo",
    "getSpherePlaced",
    "setWindowTitle",
    "getLocalDateFormat",
    "getAuthInfos",
    "getArchicadVersion",
    "fetch",
    "getHubs",
    "getProjects",
    "getProject",
    "setActiveProject",
    "getIssues",
    "getUserInfo",
    "getClippingAreaOnlyState",
    "toggleClippingAreaOnlyState",
    "issueQuickUpdate",
    "getUiActions",
    "getIssueActions",
    "getViewpointActions",
    "createIssue",
    "createIssueFromLocation",
    "createIssueFromViews",
    "editIssue",
    "openViewpoints",
    "editIssues",
    "openViewpoint",
    "togglePinpoints",
    "restoreViewstate",
    "openIssueOnWeb",
    "isolate",
    "archiveIssue",
    "addViewpointFromLocation",
    "addViewpointFromView",
    "updateViewpoint",
    "showAllClashPinPoints",
    "hideAllClashPinPoints",
    "cancelCreateIssueDialog",
    "extractViewpoint",
    "getActiveProject",
    "confirmCreateIssueDialog",
    "setIssueImage",
    "editDialogGetActiveIssue",
    "editDialogShowViewpoint",
    "editDialogModifyViewpointImage",
    "editDialogPublish",
    "editDialogCancel",
    "viewpointDialogCancel",
    "getIssueComments",
    "getViewpointComments",
    "getIssueAttachments",
    "getHistory",
    "createIssueComment",
    "createViewpointComment",
    "createAttachment",
    "deleteIssueComment",
    "deleteViewpointComment",
    "deleteIssueAttachment",
    "exp_GetTranslators",
    "exp_GetIfcViewsToExport",
    "exp_GetRevisions",
    "exp_GetPdfViewsToExport",
    "exp_GetModelName",
    "exp_CancelDialog",
    "exp_Publish",
    "exp_testBool",
    "exp_ProgressUpdate",
    "exp_GetExportStatus",
    "exp_CloseExportStatus",
    "crt_views_GetAvailableViews",
    "crt_views_cancelDialog",
    "crt_views_Publish",
    "logout",
};
}  // namespace

// The names point into the static table, so they stay valid for the program's life and callers may
// keep them.
const char* CallbackName (int number)
{
    // Place 0, negative places and places beyond CallbackCount raise std::out_of_range naming the
    // place, for example "no page function at place 73".
    if (number < 1 || number > CallbackCount)
        throw std::out_of_range ("no page function at place " + std::to_string (number));
    // Places start at 1 but the array starts at 0: place 1 is "getVersionInfo" and place 72 is
    // "logout".
    return names[number - 1];
}

}  // namespace bridge
}  // namespace velmora
