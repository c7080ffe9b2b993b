// The marker state: which issue viewpoints have a marker element in the model, which issues the
// user hid, and whether markers are on. Markers are made when the issue list fetches a page,
// shown and hidden per issue, all turned off and on, rebuilt from their tags when a project
// opens, and all deleted when the service project changes or the user signs out.
#ifndef VELMORA_SERVICES_SPHERETRACKER_HPP
#define VELMORA_SERVICES_SPHERETRACKER_HPP

#include <memory>
#include <mutex>

#include "ACAPinc.h"
#include "Array.hpp"
#include "HashTable.hpp"
#include "Optional.hpp"
#include "models/IssueModels.hpp"
#include "srv_ViewpointTag.hpp"

namespace velmora::services {

class SphereTracker {
public:
    static std::shared_ptr<SphereTracker> getInstance ();

    // Creates the missing markers of every issue of a fetched page (markers on, issue not hidden).
    void ProcessIssuesList (const GS::Array<corvanta::models::Issue>& issues);
    // Un-hides the issue and creates the missing markers of its viewpoints.
    void CreateSpheresForIssue (const corvanta::models::Issue& issue);
    // Deletes the issue's tracked markers and hides the issue.
    void RemoveSpheresForIssue (const corvanta::models::Issue& issue);
    // Whether any viewpoint of the issue has a marker in the table.
    bool GetSphereStateForIssue (const corvanta::models::Issue& issue) const;
    void SetGlobalCreateSphereState (bool on);
    bool GetGLobalCreateSphereState () const;
    // Writes the tag into the marker's user data; true when the host kept it.
    bool InsertTracker (long issueId, long viewpointId, API_Guid sphere);
    void AddKnowSphere (long viewpointId, API_Guid sphere);
    GS::Optional<SphereTracking::ViewpointTag> ExtractTag (API_Guid element) const;
    // Rebuilds the table from the markers of the project now open (when a tracker exists).
    static void ResetOnDocumentChange ();
    // Deletes every marker element of the model and empties the table.
    void ResetOnCorvantaProjectChange ();
    void RemoveSphereAsSphereElementIsDeleted (API_Guid element);

private:
    SphereTracker () = default;

    bool globalCreateSphereState = true;
    GS::Array<long> hiddenIssueIds;
    // Keyed by the whole 64-bit viewpoint id: ids that share their low 32 bits keep their own
    // markers.
    GS::HashTable<long, API_Guid> spheresByViewpoint;

    static std::shared_ptr<SphereTracker> instance;
    static std::mutex instanceLock;
};

}  // namespace velmora::services

#endif
