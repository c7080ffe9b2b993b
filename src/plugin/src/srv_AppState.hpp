// The process-wide memory that the page handlers, the publish flow and the dialogs share between
// calls: the hub and project the user works in, the issue being edited, the last capture with its
// snapshot, a picked location, the edited viewpoint images and their locks, the pending marker, the
// issue-list page size and a few flags. Nothing of it outlives the add-on or reaches the disk.
#ifndef VELMORA_SERVICES_APPSTATE_HPP
#define VELMORA_SERVICES_APPSTATE_HPP

#include <memory>
#include <mutex>

#include "APIdefs.h"
#include "Array.hpp"
#include "BM.hpp"
#include "HashTable.hpp"
#include "Optional.hpp"
#include "Pair.hpp"
#include "UniString.hpp"
#include "models/IssueForms.hpp"
#include "models/ServiceModels.hpp"

namespace velmora {
namespace services {

// Image-edit worker threads read the hub, project and active issue and use the edited-image table
// and its locks while the main thread may clear them: those fields are guarded by one mutex. All
// other operations belong to the main thread.
class AppState {
public:
    // An edited image's bytes. Shared, so that a worker still writing them to a file keeps them
    // alive when the table entry is replaced or dropped; the last holder releases the handle.
    using SharedImage = std::shared_ptr<char*>;
    using EditedImage = GS::Pair<SharedImage, GS::UniString>;  // (bytes, file name)

    // Takes ownership of a host handle; null stays null. The last holder releases it.
    static SharedImage Share (GSHandle handle);

    static std::shared_ptr<AppState> getInstance ();
    // Unload: forgets the process-wide state, so that the add-on's next start begins empty.
    static void ReleaseInstance ();

    // A state of its own (tests), with the given page size.
    explicit AppState (GS::Int64 initialPageSize);
    ~AppState ();

    AppState (const AppState&) = delete;
    AppState& operator= (const AppState&) = delete;

    GS::Optional<corvanta::models::Hub> getCurrentHub () const;
    GS::Optional<corvanta::models::Project> getCurrentProject () const;

    // Asks the service for the user's hubs and keeps the first whose id equals hubId ignoring case;
    // clears the current hub and answers false when none has it.
    bool SetActiveHub (const GS::UniString& hubId);
    // Asks for the hub's projects; when one has projectId, keeps the full project. Answers whether
    // a project is now current: false when the hub does not list it (the current project is then
    // cleared and the project itself not asked for) and false when the project cannot be read.
    bool SetActiveProject (const GS::UniString& hubId, GS::Int64 projectId);

    GS::Int64 getPageSize () const;
    // 1 to 100: stored, true; anything else: unchanged, false.
    bool SetPageSize (GS::Int64 size);

    // The signed-in user's id: the numeric subject of the sign-in's ID token; none when signed out
    // or when the subject is not a number.
    GS::Optional<GS::Int64> getUserId () const;

    bool getClippingAreaOnlyState () const;
    bool setClippingAreaOnlyState (bool flag);

    // The issue last handed to an issue-level page operation.
    GS::Optional<corvanta::models::Issue> getCurrentIssueX () const;
    void setCurrentIssue (const corvanta::models::Issue& issue);
    // Drops the issue above when it is issueId: the add-on changed that issue, so the copy is stale.
    void ForgetCurrentIssue (GS::Int64 issueId);

    // The issue opened for editing; choosing one starts with no edited images.
    GS::Optional<corvanta::models::Issue> getCurrentIssue () const;
    bool SetActiveIssue (const corvanta::models::Issue& issue);

    // The issues edited together; choosing them starts with no edited images.
    void setCurrentIssueIds (GS::Array<GS::Int64> ids);
    GS::Array<GS::Int64> getCurrentIssueIds () const;
    void setIsInMultiEditMode (bool flag);
    bool getIsInMultiEditMode () const;

    void SetSphereObject (const API_Guid& guid);
    GS::Optional<API_Guid> get_sphereObject () const;
    void ResetSphereObject ();  // forgets the GUID; the element stays

    // The location the user picked, given in host coordinates and kept in survey coordinates.
    void setVPLocation (const API_Coord3D& hostPoint);
    void clearVPLocation ();
    GS::Optional<API_Coord3D> getVPLocation () const;

    // Captures the current view: its snapshot (null when no picture was made) replaces the held
    // one, its viewpoint body (empty when the capture failed) the held body, which carries the
    // picked location when there is one. Always true; callers test what they read.
    bool extractViewpoint ();
    GS::Optional<corvanta::models::requests::put::Viewpoint> getExtractedViewpoint () const;
    // The snapshot of the last capture or the image the page set; stays the state's (may be null).
    GSHandle getViewpointImage () const;
    // Takes ownership of handle; the replaced one is released.
    bool setImage (GSHandle handle);
    // Forgets the last capture and its image (released): a new dialog starts without them.
    void ForgetCapture ();

    // One editor per viewpoint: true when the id was not locked yet (and is now).
    bool SetImageLock (GS::Int64 viewpointId);
    void ReleaseImageLock (GS::Int64 viewpointId);

    GS::Array<GS::Int64> getAlteredVpImageKeys () const;
    // The entry for the id, or (null, "") when there is none.
    EditedImage GetAlteredVpImage (GS::Int64 viewpointId) const;
    // Takes ownership of handle, replacing any earlier image of the id.
    void SaveVpImage (GS::Int64 viewpointId, GSHandle handle, const GS::UniString& fileName);
    void SaveVpImage (GS::Int64 viewpointId, const EditedImage& image);
    // Drops every lock and edited image.
    void ReleaseAlteredImages ();

    void ResetEditDialogState ();

    // Sign-out: forgets the hub, active issue, issue selection, project, capture and edited images;
    // the picked location, snapshot, pending marker, page size, flags, locks and the issue of the
    // issue-level operations stay.
    void ClearState ();

private:
    void ReplaceViewpointImage (GSHandle handle);

    // Guarded by fieldsLock: what the image-edit workers touch.
    mutable std::mutex fieldsLock;
    GS::Optional<corvanta::models::Hub> currentHub;
    GS::Optional<corvanta::models::Project> currentProject;
    GS::Optional<corvanta::models::Issue> activeIssue;
    GS::HashTable<GS::Int64, EditedImage> alteredVpImages;
    GS::Array<GS::Int64> imageLocks;

    // Main thread only.
    GS::Optional<corvanta::models::requests::put::Viewpoint> extractedViewpoint;
    GS::Optional<API_Coord3D> vpLocation;
    GSHandle viewpointImage = nullptr;
    GS::Optional<API_Guid> sphereObject;
    GS::Int64 pageSize;
    bool clippingAreaOnly = false;
    bool isInMultiEditMode = false;
    GS::Array<GS::Int64> currentIssueIds;
    GS::Optional<corvanta::models::Issue> currentIssue;
    GS::Optional<velmora::webmodels::requests::EditIssueStoreState> editDialogStoreState;

    static std::shared_ptr<AppState> instance;
    static std::mutex lock;
};

}  // namespace services
}  // namespace velmora

#endif
