// The page functions of each area as rows of the page script object. An area's file
// (WebIncommingInteractions<Area>.cpp) holds its handlers and the rows that call them; the table
// gathers the areas' rows.
#ifndef VELMORA_BRIDGE_WEBINCOMMINGROWS_HPP
#define VELMORA_BRIDGE_WEBINCOMMINGROWS_HPP

#include <vector>

#include "bridge/CallbackTable.hpp"

namespace velmora {
namespace bridge {

std::vector<CallbackRow> SessionRows ();     // getAuthInfos, getArchicadVersion, getUserInfo, logout
std::vector<CallbackRow> IssueListRows ();   // getHubs, getProjects, getProject, setActiveProject, getIssues,
                                             // getActiveProject
std::vector<CallbackRow> FetchRelayRows ();  // fetch
// createIssueFromViews, crt_views_GetAvailableViews, crt_views_cancelDialog, crt_views_Publish
std::vector<CallbackRow> IssuesFromViewsRows ();
std::vector<CallbackRow> EditingRows ();     // editIssue, editIssues, editDialogGetActiveIssue,
                                             // editDialogShowViewpoint, editDialogModifyViewpointImage,
                                             // editDialogPublish, editDialogCancel
std::vector<CallbackRow> PublishingRows ();  // exp_GetTranslators ... exp_GetExportStatus
// getSpherePlaced, createIssue, createIssueFromLocation, cancelCreateIssueDialog, extractViewpoint,
// confirmCreateIssueDialog, setIssueImage
std::vector<CallbackRow> CreationRows ();
// getClippingAreaOnlyState, toggleClippingAreaOnlyState, openViewpoints, openViewpoint,
// togglePinpoints, restoreViewstate, isolate, addViewpointFromLocation, addViewpointFromView,
// updateViewpoint, showAllClashPinPoints, hideAllClashPinPoints, viewpointDialogCancel
std::vector<CallbackRow> ViewpointRows ();
std::vector<CallbackRow> IssueActionRows ();  // issueQuickUpdate, getUiActions, getIssueActions,
                                              // getViewpointActions, openIssueOnWeb, archiveIssue

}  // namespace bridge
}  // namespace velmora

#endif
