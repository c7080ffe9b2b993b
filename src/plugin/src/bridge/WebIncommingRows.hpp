// The page functions of the session, hub, project and issue-list handlers and the fetch relay,
// as rows of the page script object.
#ifndef VELMORA_BRIDGE_WEBINCOMMINGROWS_HPP
#define VELMORA_BRIDGE_WEBINCOMMINGROWS_HPP

#include "bridge/CallbackTable.hpp"

namespace velmora {
namespace bridge {

Body AuthInfosBody (const CallbackContext& context);         // getAuthInfos
Body ArchicadVersionBody (const CallbackContext& context);   // getArchicadVersion
Body FetchBody (const CallbackContext& context);             // fetch
Body HubsBody (const CallbackContext& context);              // getHubs
Body ProjectsBody (const CallbackContext& context);          // getProjects
Body ProjectBody (const CallbackContext& context);           // getProject
Body SetActiveProjectBody (const CallbackContext& context);  // setActiveProject
Body IssuesBody (const CallbackContext& context);            // getIssues
Body UserInfoBody (const CallbackContext& context);          // getUserInfo
Body ActiveProjectBody (const CallbackContext& context);     // getActiveProject
Body LogoutBody (const CallbackContext& context);            // logout

}  // namespace bridge
}  // namespace velmora

#endif
