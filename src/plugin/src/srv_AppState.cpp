/*
 * Keeps the process-wide add-on state behind a lazily built shared instance. Fields that
 * image-edit workers touch are read and written only under fieldsLock. Values that need freeing
 * are swapped into locals under the lock and freed after it is released. Network requests for hubs
 * and projects run before the lock is taken, and only their result is stored under it. Everything
 * else is plain main-thread state.
 */
#include "srv_AppState.hpp"

#include <utility>

#include "connection/srv_CorvantaClient.hpp"
#include "modelviews/PngImageGenerator.hpp"
#include "modelviews/lgx_ViewpointLoader.hpp"
#include "modelviews/srv_RotationProvider.hpp"
#include "srv_Config.hpp"
#include "srv_SignedInUser.hpp"

namespace velmora {
namespace services {

namespace {

// The page-size bounds SetPageSize accepts: 0 and 101 are refused, 1 and 100 are kept.
constexpr GS::Int64 kSmallestPageSize = 1;
constexpr GS::Int64 kLargestPageSize = 100;

}  // namespace

std::shared_ptr<AppState> AppState::instance;
std::mutex AppState::lock;

// The first call reads the page size from the configuration service, so that service is built by
// then if it was not already.
std::shared_ptr<AppState> AppState::getInstance ()
{
    std::lock_guard<std::mutex> guard (lock);
    if (!instance) {
        instance = std::make_shared<AppState> (ConfigService::getInstance ()->getPageSize ());
    }
    return instance;
}

void AppState::ReleaseInstance ()
{
    // Declared before the guard, so it is destroyed after the guard unlocks: the old state's
    // destructor runs outside the instance lock.
    std::shared_ptr<AppState> released;
    std::lock_guard<std::mutex> guard (lock);
    std::swap (released, instance);
}

AppState::AppState (GS::Int64 initialPageSize) : pageSize (initialPageSize) {}

// The held snapshot is the state's own, so it is freed with it; a null handle is passed along as
// it stands.
AppState::~AppState ()
{
    BMKillHandle (&viewpointImage);
}

AppState::SharedImage AppState::Share (GSHandle handle)
{
    // A null handle gives an empty pointer with no deleter, so nothing is released for it later.
    if (handle == nullptr) {
        return SharedImage ();
    }
    // The deleter receives the handle itself (a char**) and frees it once, when the last copy of
    // the shared pointer goes.
    return SharedImage (handle, [] (char** owned) { BMKillHandle (&owned); });
}

GS::Optional<corvanta::models::Hub> AppState::getCurrentHub () const
{
    std::lock_guard<std::mutex> guard (fieldsLock);
    return currentHub;
}

GS::Optional<corvanta::models::Project> AppState::getCurrentProject () const
{
    std::lock_guard<std::mutex> guard (fieldsLock);
    return currentProject;
}

bool AppState::SetActiveHub (const GS::UniString& hubId)
{
    // The request runs without the lock: it may take as long as the network allows.
    const GS::Array<corvanta::models::Hub> hubs = CorvantaClient::getInstance ()->GetHubs ();
    GS::Optional<corvanta::models::Hub> found;
    // Hubs without an id are skipped; the first case-insensitive match wins, so later hubs with
    // the same id are ignored.
    for (const auto& hub : hubs) {
        if (hub.Id.HasValue () && hub.Id.Get ().IsEqual (hubId, GS::CaseInsensitive)) {
            found = hub;
            break;
        }
    }
    // Only the result is stored under the lock, so a worker reading the hub waits for the
    // assignment and not for the network.
    std::lock_guard<std::mutex> guard (fieldsLock);
    currentHub = found;
    return found.HasValue ();
}

bool AppState::SetActiveProject (const GS::UniString& hubId, GS::Int64 projectId)
{
    const auto client = CorvantaClient::getInstance ();
    bool listed = false;
    // The listing check comes first, so a project the hub does not list is never requested and the
    // current project ends up cleared.
    for (const auto& project : client->GetProjects (hubId)) {
        if (project.Id.HasValue () && project.Id.Get () == projectId) {
            listed = true;
            break;
        }
    }
    GS::Optional<corvanta::models::Project> chosen;
    if (listed) {
        chosen = client->GetProject (hubId, static_cast<long> (projectId));
    }
    // As with the hub, the lock covers only the store; a failed read clears the current project.
    std::lock_guard<std::mutex> guard (fieldsLock);
    currentProject = chosen;
    return chosen.HasValue ();
}

GS::Int64 AppState::getPageSize () const
{
    return pageSize;
}

bool AppState::SetPageSize (GS::Int64 size)
{
    // Out-of-range sizes leave the earlier page size in place.
    if (size < kSmallestPageSize || size > kLargestPageSize) {
        return false;
    }
    pageSize = size;
    return true;
}

GS::Optional<GS::Int64> AppState::getUserId () const
{
    return SignedInUserId ();
}

bool AppState::getClippingAreaOnlyState () const
{
    return clippingAreaOnly;
}

// Returns the flag just stored, so callers always get back what they passed in.
bool AppState::setClippingAreaOnlyState (bool flag)
{
    clippingAreaOnly = flag;
    return clippingAreaOnly;
}

// Read without the lock: this issue belongs to the main thread alone.
GS::Optional<corvanta::models::Issue> AppState::getCurrentIssueX () const
{
    return currentIssue;
}

void AppState::setCurrentIssue (const corvanta::models::Issue& issue)
{
    currentIssue = issue;
}

GS::Optional<corvanta::models::Issue> AppState::getCurrentIssue () const
{
    std::lock_guard<std::mutex> guard (fieldsLock);
    return activeIssue;
}

bool AppState::SetActiveIssue (const corvanta::models::Issue& issue)
{
    std::lock_guard<std::mutex> guard (fieldsLock);
    activeIssue = issue;
    // Edited images belong to the issue that was open before, so choosing any issue, even the same
    // one again, drops them.
    alteredVpImages.Clear ();
    return true;
}

void AppState::setCurrentIssueIds (GS::Array<GS::Int64> ids)
{
    // The ids are moved in before the lock, since only the edited-image table is shared with the
    // workers.
    currentIssueIds = std::move (ids);
    std::lock_guard<std::mutex> guard (fieldsLock);
    alteredVpImages.Clear ();
}

GS::Array<GS::Int64> AppState::getCurrentIssueIds () const
{
    return currentIssueIds;
}

void AppState::setIsInMultiEditMode (bool flag)
{
    isInMultiEditMode = flag;
}

bool AppState::getIsInMultiEditMode () const
{
    return isInMultiEditMode;
}

void AppState::SetSphereObject (const API_Guid& guid)
{
    // The null GUID names no marker: nothing is pending then.
    if (guid == APINULLGuid)
        sphereObject.Clear ();
    else
        sphereObject = guid;
}

GS::Optional<API_Guid> AppState::get_sphereObject () const
{
    return sphereObject;
}

void AppState::ResetSphereObject ()
{
    sphereObject.Clear ();
}

void AppState::setVPLocation (const API_Coord3D& hostPoint)
{
    // The picked point is converted to survey coordinates once, here, so getVPLocation and
    // extractViewpoint both use survey values.
    const Geometry::Coord3D survey =
        RotationProvider::getInstance ()->HostToSurveyPoint (Geometry::Coord3D (hostPoint.x, hostPoint.y, hostPoint.z));
    vpLocation = API_Coord3D {survey.x, survey.y, survey.z};
}

void AppState::clearVPLocation ()
{
    vpLocation.Clear ();
}

GS::Optional<API_Coord3D> AppState::getVPLocation () const
{
    return vpLocation;
}

bool AppState::extractViewpoint ()
{
    ViewpointImageExtractor snapshot;
    snapshot.CreateViewpointImage ();
    // The new snapshot replaces the old one, which is freed, even when the capture gives a null
    // handle.
    ReplaceViewpointImage (snapshot.getImageHandle ());

    extractedViewpoint = logic::ViewpointLoader::ExtractViewpoint ();
    // The picked location overrides the captured one only when both exist; without a pick the
    // viewpoint body is left as it was captured.
    if (vpLocation.HasValue () && extractedViewpoint.HasValue ()) {
        extractedViewpoint->ManualLocation.Set (corvanta::models::Xyz (vpLocation->x, vpLocation->y, vpLocation->z));
    }
    return true;
}

GS::Optional<corvanta::models::requests::put::Viewpoint> AppState::getExtractedViewpoint () const
{
    return extractedViewpoint;
}

GSHandle AppState::getViewpointImage () const
{
    return viewpointImage;
}

void AppState::ReplaceViewpointImage (GSHandle handle)
{
    // Passing the held handle in again would otherwise free it and then store the freed pointer.
    if (handle == viewpointImage) {
        return;  // handing back the held handle must not free it
    }
    BMKillHandle (&viewpointImage);
    viewpointImage = handle;
}

bool AppState::setImage (GSHandle handle)
{
    ReplaceViewpointImage (handle);
    return true;
}

bool AppState::SetImageLock (GS::Int64 viewpointId)
{
    std::lock_guard<std::mutex> guard (fieldsLock);
    // SetImageLock refuses an id that is already listed, so each id appears at most once.
    if (imageLocks.Contains (viewpointId)) {
        return false;
    }
    imageLocks.Push (viewpointId);
    return true;
}

void AppState::ReleaseImageLock (GS::Int64 viewpointId)
{
    std::lock_guard<std::mutex> guard (fieldsLock);
    const GS::UIndex position = imageLocks.FindFirst (viewpointId);
    // Releasing an id that is not locked finds nothing and changes nothing.
    if (position != GS::MaxUIndex) {
        imageLocks.Delete (position);
    }
}

// The keys are copied under the lock, so the caller can loop over them while the table changes.
GS::Array<GS::Int64> AppState::getAlteredVpImageKeys () const
{
    std::lock_guard<std::mutex> guard (fieldsLock);
    GS::Array<GS::Int64> keys;
    for (const auto& entry : alteredVpImages) {
        keys.Push (entry.key);
    }
    return keys;
}

AppState::EditedImage AppState::GetAlteredVpImage (GS::Int64 viewpointId) const
{
    std::lock_guard<std::mutex> guard (fieldsLock);
    const EditedImage* entry = alteredVpImages.GetPtr (viewpointId);
    // The returned pair copies the shared pointer, so its bytes stay alive even if the entry is
    // replaced right after.
    return entry != nullptr ? *entry : EditedImage (SharedImage (), GS::UniString ());
}

void AppState::SaveVpImage (GS::Int64 viewpointId, GSHandle handle, const GS::UniString& fileName)
{
    // The handle is wrapped before the lock is taken; from here on the shared pointer owns it.
    EditedImage image (Share (handle), fileName);
    EditedImage replaced;
    {
        std::lock_guard<std::mutex> guard (fieldsLock);
        // The old entry is moved out and deleted before Add, so the table holds one image per id.
        if (EditedImage* entry = alteredVpImages.GetPtr (viewpointId)) {
            std::swap (replaced, *entry);
            alteredVpImages.Delete (viewpointId);
        }
        alteredVpImages.Add (viewpointId, image);
    }
    // replaced goes out of scope here, outside the lock: its bytes are freed unless a reader
    // still holds them.
}

void AppState::ReleaseAlteredImages ()
{
    GS::HashTable<GS::Int64, EditedImage> dropped;
    {
        std::lock_guard<std::mutex> guard (fieldsLock);
        imageLocks.Clear ();
        // Swapping empties the table under the lock; the images are freed when dropped goes out of
        // scope, after the lock is released.
        std::swap (dropped, alteredVpImages);
    }
}

void AppState::ResetEditDialogState ()
{
    editDialogStoreState.Clear ();
}

void AppState::ClearState ()
{
    GS::HashTable<GS::Int64, EditedImage> dropped;
    {
        std::lock_guard<std::mutex> guard (fieldsLock);
        currentHub.Clear ();
        activeIssue.Clear ();
        currentProject.Clear ();
        // Edited images are freed after the lock is released, as in ReleaseAlteredImages; locks
        // and the other listed fields stay.
        std::swap (dropped, alteredVpImages);
    }
    // Main-thread fields, cleared outside the lock.
    currentIssueIds.Clear ();
    extractedViewpoint.Clear ();
}

}  // namespace services
}  // namespace velmora
