// The handlers behind the page functions, grouped by area; each area's operations are defined in
// WebIncommingInteractions<Area>.cpp next to its rows. Static operations without data: they take
// the current hub and project from the application state, never from a page, and reach the
// service through the process-wide service client. All run on the host's main thread.
#ifndef VELMORA_SERVICES_WEBINCOMMINGINTERACTIONS_HPP
#define VELMORA_SERVICES_WEBINCOMMINGINTERACTIONS_HPP

#include "Array.hpp"
#include "Optional.hpp"
#include "UniString.hpp"
#include "models/EditIssuePayload.hpp"
#include "models/ActionFlags.hpp"
#include "models/FetchRelay.hpp"
#include "models/HostInfo.hpp"
#include "models/IssueListQuery.hpp"
#include "models/ServiceModels.hpp"
#include "models/SmallPagePayloads.hpp"

namespace velmora {
namespace services {

class WebIncommingInteractions {
public:
    WebIncommingInteractions () = delete;

    // Session.
    // The current access token and its expiry for a page loaded from pageAddress. The token goes
    // only to pages of the configured web host ("Token" is "" for any other page); the refresh
    // token never leaves the add-on ("RefreshToken" is always "").
    static webmodels::response::AuthenticationTokenInfo GetAuthInfo (const GS::UniString& pageAddress);
    static webmodels::response::ArchicadInfo GetArchicadInfo ();
    // The current hub's user record of the signed-in user; none without a hub or a known user.
    static GS::Optional<corvanta::models::HubUser> GetCurrentHubUserInfo ();
    // Signs out: the session at the identity provider, the application state and the stored
    // refresh token. Always true.
    static bool LogOut ();

    // Issue list.
    static GS::Array<corvanta::models::Hub> GetHubs ();
    static GS::Array<corvanta::models::ShortProject> GetProjects (const GS::UniString& hubId);
    // {"Hub", "ProjectId"}: that project in full; none when a key is missing or the service gives none.
    static GS::Optional<corvanta::models::Project> GetProject (const GS::UniString& json);
    // {"Hub", "ProjectId"}: makes them current. False when a key is missing or the hub is unknown.
    static bool SetActiveProject (const GS::UniString& json);
    static GS::Optional<corvanta::models::Project> GetActiveProject ();
    // One page of the current project's issues; none without a current hub and project or when the
    // service gives no page. A missing or non-positive "Page" asks for page 1 and says so.
    static GS::Optional<webRequestModels::ResponseIssues> GetIssues (const GS::UniString& json);

    // Issue actions.
    // The palette's commands: creating from the current view or a location only with the floor
    // plan or the 3D window current; showing all markers when they are off, hiding them when on.
    static webmodels::response::UiActions GetUiActions ();
    // {"IssueId", "ViewPointId"}: the commands on that issue (and viewpoint), from the shared issue
    // cache; no flag set when the issue cannot be found.
    static webmodels::response::IssueActions GetIssueActions (const GS::UniString& json);
    // {"IssueId", "ViewPointId"}: the commands on that viewpoint; no flag set when the issue or the
    // viewpoint cannot be found.
    static webmodels::response::ViewpointActions GetViewpointActions (const GS::UniString& json);
    // {"IssueId", "StatusId", "TypeId", "PriorityId", "AssignedTo"}: sends the whole issue as it is
    // now with the present fields replaced. False without a current hub and project, without
    // "IssueId", when the issue cannot be fetched and when the service refuses the update.
    static bool QuickUpdateIssue (const GS::UniString& json);
    // Archives the issue and has the issue list apply its filter again, whatever the service said.
    static bool ArchiveIssue (long issueId);
    // Opens the issue's page on the service's web site (its address names the issue by number) in
    // the user's browser, started without a shell. False, and nothing opened, when the current
    // hub's name is not one DNS label, the issue cannot be fetched or the browser cannot start.
    static bool OpenIssueOnWeb (long issueId);

    // Fetch relay.
    // Sends the page's request and answers the status, headers and body. Refused requests (not
    // https, a host other than the configured ones, a method other than GET, HEAD, POST, PUT and
    // DELETE, a redirection to a refused address, an answer larger than the relay reads) are not
    // sent, or not followed, and answer "Code" 0 with an empty body.
    static webmodels::response::FetchRequest Fetch (const GS::UniString& json);

    // Conversation: an issue's comments, attachments and history (rows in ConversationRows).
    // Each sends one request in the current hub and project and answers the service's answer: an
    // empty list, none or false without a current hub and project, for a request that lacks an id
    // its call needs, and when the service refuses.
    static GS::Array<corvanta::models::Comment> GetIssueComments (long issueId);
    // {"IssueId", "ViewpointId"}
    static GS::Array<corvanta::models::Comment> GetViewpointComments (const GS::UniString& json);
    static GS::Array<corvanta::models::IssueAttachment> GetIssueAttachments (long issueId);
    // The change sets alone, oldest first as the service gives them.
    static GS::Array<corvanta::models::ChangeSet> GetHistory (long issueId);
    // {"IssueId", "Comment", "MentionedUsers", "MentionedTeams"}; the comment as the service stored it.
    static GS::Optional<corvanta::models::Comment> CreateIssueComment (const GS::UniString& json);
    // The same with "ViewpointId".
    static GS::Optional<corvanta::models::Comment> CreateViewpointComment (const GS::UniString& json);
    // {"IssueId", "Filename", "Mimetype"}: uploads the local file "Filename" names, which must be an
    // absolute path without ".." to a regular file of at most AttachmentSizeLimit bytes; otherwise
    // nothing is sent. No folder or file is ever made.
    static GS::Optional<corvanta::models::IssueAttachment> CreateAttachment (const GS::UniString& json);
    // {"IssueId", "CommentId"}, {"IssueId", "ViewpointId", "CommentId"}, {"IssueId", "AttachmentId"}
    static bool DeleteIssueComment (const GS::UniString& json);
    static bool DeleteViewpointComment (const GS::UniString& json);
    static bool DeleteIssueAttachment (const GS::UniString& json);

    // Issues from views (rows in WebIncommingInteractionsViews.cpp).
    // Posts the showing of the create-from-views dialog (only with a current hub and project); true.
    static bool CreateIssueFromViews ();
    // The view map's perspectives, then its axonometries, each in the navigator's order.
    static GS::Array<webmodels::response::IdName> getAvailableViews ();
    // Closes the dialog; true.
    static bool CancelIssueViewsDialog ();
    // One issue per view of the form's "Views", in order: the view is opened and captured, the
    // issue titled with the view's full name and created with that capture. A view that names no
    // item, cannot be opened or captured is skipped. Closes the dialog and reloads the issue list;
    // false when any view was skipped or any creation refused (the count made goes to the debug
    // output).
    static bool ConfirmCreateIssueFromViewsDialog (const GS::UniString& json);

    // Edit dialogs: one issue (window 3) or several (window 6).
    // Post the task that fetches the (first) issue and shows its dialog; always true.
    static bool EditIssue (long issueId);
    static bool EditIssues (const GS::Array<long>& issueIds);
    static GS::Optional<webmodels::requests::EditIssue> editDialogGetActiveIssue ();
    static bool editDialogShowViewpoint (long viewpointId);  // does nothing
    // Starts the edit of the viewpoint's image on a worker unless one runs for it; the page hears
    // of a changed image through "updateImage(" in window 3. Always the empty text.
    static GS::Optional<GS::UniString> editDialogModifyViewpointImage (long viewpointId);
    // Sends the form (one issue with its edited images, or the patch of the selected issues),
    // closes the dialog and refreshes the list. False when nothing was sent, the service refused
    // the change or an edited image did not reach the service.
    static bool editDialogPublish (const GS::UniString& json);
    static bool editDialogCancel ();

    // Issue creation (the create-issue dialog, window 2).
    // Each posts its task and answers true. The task needs a current hub and project; from a
    // location it first asks the user for a point and places a marker there.
    static bool CreateIssue ();
    static bool CreateIssueFromLocation ();
    // Captures the current view: "data:image/png;base64, " and the snapshot's base64; none without
    // a snapshot.
    static GS::Optional<GS::UniString> ExtractViewpoint ();
    // Replaces the image sent with the new issue. False, keeping the image, for text that is not
    // one image in base64 (a "data:<type>;base64," prefix and white space are allowed).
    static bool SetIssueImage (const GS::UniString& base64);
    // Creates the issue with the dialog's capture and image, closes the dialog and refreshes the
    // issue list. True when the service created the issue; a marker that no issue took is removed.
    static bool ConfirmCreateIssueDialog (const GS::UniString& json);
    // Removes the pending marker ("removing temp sphere") and closes the dialog. Always true.
    static bool CancelCreateIssueDialog ();

    // Viewpoints and markers.
    // {"IssueId", "ViewPointId"} where a request is taken. False without a current hub and
    // project, for a request that lacks an id, and when the service has no such issue or viewpoint.
    static bool OpenViewpoints (long issueId);
    static bool OpenViewpoint (const GS::UniString& json);
    static bool TogglePinpoints (long issueId);
    static bool RestoreViewstate (const GS::UniString& json);
    static bool Isolate (const GS::UniString& json);
    // Add or replace a viewpoint with the current view: true only when the service stored it.
    static bool AddViewpointFromLocation (long issueId);
    static bool AddViewpointFromView (long issueId);
    static bool UpdateViewpoint (const GS::UniString& json);
    static bool ToggleShowHideAllClashPinPoints (bool on);
    static bool ViewpointsDialogCancel ();
    static bool GetClippingAreaOnlyState ();
    // The new state.
    static bool ToggleClippingAreaOnly ();
};

}  // namespace services
}  // namespace velmora

#endif
