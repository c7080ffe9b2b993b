/*
 * Keeps marker elements in step with issues: one marker per viewpoint pinpoint, recorded in
 * spheresByViewpoint and tagged on the element with its issue, viewpoint and own GUID.
 * ProcessIssuesList creates markers for issues that are not hidden, but only while the global
 * switch is on. RemoveSpheresForIssue deletes an issue's markers and hides the issue until
 * CreateSpheresForIssue shows it again. ResetOnDocumentChange rebuilds the table from the tags of
 * the markers it finds, turning the switch off deletes every marker, and
 * RemoveSphereAsSphereElementIsDeleted drops the entry of a deleted marker.
 */
#include "srv_SphereTracker.hpp"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "srv_RotationProvider.hpp"
#include "srv_SphereLib.hpp"

namespace velmora::services {

std::shared_ptr<SphereTracker> SphereTracker::instance;
std::mutex SphereTracker::instanceLock;

namespace {

// A linear search; each id is pushed onto the hidden list at most once.
bool Contains (const GS::Array<long>& ids, long id)
{
    return std::find (ids.begin (), ids.end (), id) != ids.end ();
}

// The pinpoint's host position: turned by -r about the survey origin (when r is not exactly 0),
// then shifted by the survey offset; the height only shifted.
GS::Optional<API_Coord3D> HostPosition (const corvanta::models::Viewpoint& viewpoint)
{
    // A viewpoint without a pinpoint, or with a pinpoint that has no position, gets no marker.
    if (!viewpoint.Pinpoint.HasValue () || !viewpoint.Pinpoint.GetConstRef ().Position.HasValue ())
        return GS::NoValue;
    const corvanta::models::Xyz& s = viewpoint.Pinpoint.GetConstRef ().Position.GetConstRef ();
    const double sx = s.X.Get ();
    const double sy = s.Y.Get ();
    const double sz = s.Z.Get ();
    const auto frame = RotationProvider::getInstance ();
    const double r = frame->GetRotation ();
    double x = sx;
    double y = sy;
    // Example: r = pi/2 turns survey (1, 0) into (0, -1) before the offset is added.
    if (r != 0.0) {
        const double sinR = std::sin (-r);
        const double cosR = std::cos (-r);
        x = sx * cosR - sy * sinR;
        y = sx * sinR + sy * cosR;
    }
    const API_Coord3D offset = frame->GetSPOffset ();
    return API_Coord3D {x + offset.x, y + offset.y, sz + offset.z};
}

// Every marker element of the model: objects of the marker part on the marker layer. Only
// searches the part: a project without it has no markers. False when the element list cannot be
// read.
bool FindMarkerElements (GS::Array<API_Guid>* markers)
{
    GS::Array<API_Guid> objects;
    if (ACAPI_Element_GetElemList (API_ObjectID, &objects, APIFilt_None, APINULLGuid) != NoError)
        return false;
    const auto lib = SphereLib::getInstance ();
    const int partIndex = lib->GetSphereEntry ();
    // A part index of 0 or less counts as no part.
    if (partIndex <= 0)
        return true;
    const API_AttributeIndex layer = lib->GetLayerIndex ();
    for (const API_Guid& guid : objects) {
        API_Elem_Head header;
        header.guid = guid;
        // The layer test uses only the header, so a full element is loaded only for objects on the
        // marker layer.
        if (ACAPI_Element_GetHeader (&header, 0) != NoError || header.layer != layer)
            continue;
        API_Element element;
        element.header.guid = guid;
        if (ACAPI_Element_Get (&element, 0) != NoError || element.object.libInd != partIndex)
            continue;
        markers->Push (guid);
    }
    return true;
}

}  // namespace

std::shared_ptr<SphereTracker> SphereTracker::getInstance ()
{
    std::lock_guard<std::mutex> lock (instanceLock);
    if (!instance)
        instance.reset (new SphereTracker ());
    return instance;
}

void SphereTracker::ProcessIssuesList (const GS::Array<corvanta::models::Issue>& issues)
{
    // While the switch is off nothing is created. Hidden issues are skipped, so hiding an issue
    // holds across later lists.
    if (!globalCreateSphereState)
        return;
    for (const corvanta::models::Issue& issue : issues)
        if (!Contains (hiddenIssueIds, issue.Id.Get ()))
            CreateSpheresForIssue (issue);
}

void SphereTracker::CreateSpheresForIssue (const corvanta::models::Issue& issue)
{
    const long issueId = issue.Id.Get ();
    // Showing an issue first takes it off the hidden list, so later calls to ProcessIssuesList
    // create its markers too.
    for (GS::UIndex i = 0; i < hiddenIssueIds.GetSize (); ++i) {
        if (hiddenIssueIds[i] == issueId) {
            hiddenIssueIds.Delete (i);
            break;
        }
    }
    for (const corvanta::models::Viewpoint& viewpoint : issue.Viewpoints.Get ()) {
        const GS::Optional<API_Coord3D> position = HostPosition (viewpoint);
        if (!position.HasValue ())
            continue;
        const long viewpointId = viewpoint.Id.Get ();
        // One marker per viewpoint: a viewpoint already in the table is left alone, so repeated
        // lists do not duplicate markers.
        if (spheresByViewpoint.ContainsKey (viewpointId))
            continue;
        const API_Guid sphere = SphereLib::getInstance ()->CreateSphere (position.Get ());
        // No element was made: nothing to tag or to record, so the next fetch tries again.
        if (sphere == APINULLGuid)
            continue;
        // The tag on the element is what lets ResetOnDocumentChange rebuild this table entry after
        // a document change.
        InsertTracker (issueId, viewpointId, sphere);
        spheresByViewpoint.Add (viewpointId, sphere);
    }
}

void SphereTracker::RemoveSpheresForIssue (const corvanta::models::Issue& issue)
{
    GS::Array<API_Guid> markers;
    for (const corvanta::models::Viewpoint& viewpoint : issue.Viewpoints.Get ()) {
        // Uses the same filter as CreateSpheresForIssue. Table entries are removed before the
        // deletion runs.
        if (!viewpoint.Pinpoint.HasValue () || !viewpoint.Pinpoint.GetConstRef ().Position.HasValue ())
            continue;
        const long viewpointId = viewpoint.Id.Get ();
        API_Guid sphere;
        if (spheresByViewpoint.Get (viewpointId, &sphere)) {
            markers.Push (sphere);
            spheresByViewpoint.Delete (viewpointId);
        }
    }
    if (!markers.IsEmpty ())
        ACAPI_CallUndoableCommand ("removing clashpinpoint", [&] () { return ACAPI_Element_Delete (markers); });
    const long issueId = issue.Id.Get ();
    // The issue is hidden even when it had no markers, so ProcessIssuesList skips it until
    // CreateSpheresForIssue is called for it.
    if (!Contains (hiddenIssueIds, issueId))
        hiddenIssueIds.Push (issueId);
}

bool SphereTracker::GetSphereStateForIssue (const corvanta::models::Issue& issue) const
{
    // True when any viewpoint of the issue has a table entry, whether or not it still has a
    // pinpoint.
    for (const corvanta::models::Viewpoint& viewpoint : issue.Viewpoints.Get ())
        if (spheresByViewpoint.ContainsKey (viewpoint.Id.Get ()))
            return true;
    return false;
}

void SphereTracker::SetGlobalCreateSphereState (bool on)
{
    globalCreateSphereState = on;
    // Turning the switch on forgets every hidden issue, so the next list shows them all. Turning
    // it off deletes every marker but keeps the hidden list.
    if (on) {
        hiddenIssueIds.Clear ();
        return;
    }
    ResetOnCorvantaProjectChange ();
}

bool SphereTracker::GetGLobalCreateSphereState () const
{
    return globalCreateSphereState;
}

bool SphereTracker::InsertTracker (long issueId, long viewpointId, API_Guid sphere)
{
    SphereTracking::ViewpointTag tag;
    tag.issue.Set (issueId);
    tag.viewpoint.Set (viewpointId);
    tag.sphere.Set (sphere);
    // The tag is stored as JSON text without a terminator. The version and platform sign are
    // stored with it and handed to ReadTag when it is read back.
    const std::string text = Velmora::Json::Converter<SphereTracking::ViewpointTag>::ToString (tag).ToUtf8 ();
    API_ElementUserData userData;
    userData.dataVersion = SphereTracking::TagDataVersion;
    userData.platformSign = SphereTracking::TagPlatformSign;
    userData.flags = 0;
    // The handle is sized to the text; an empty text gives a zero-size handle and the copy is
    // skipped. Allocation failure returns false, and otherwise the handle is released after the
    // host call whatever it returned.
    userData.dataHdl = BMAllocateHandle (static_cast<GSSize> (text.size ()), 0, 0);
    if (userData.dataHdl == nullptr)
        return false;
    if (!text.empty ())
        std::memcpy (*userData.dataHdl, text.data (), text.size ());
    API_Elem_Head header;
    header.guid = sphere;
    const GSErrCode err = ACAPI_Element_SetUserData (&header, &userData);
    BMKillHandle (&userData.dataHdl);
    return err == NoError;
}

void SphereTracker::AddKnowSphere (long viewpointId, API_Guid sphere)
{
    // A null GUID never enters the table.
    if (sphere == APINULLGuid)
        return;
    spheresByViewpoint.Add (viewpointId, sphere);
}

GS::Optional<SphereTracking::ViewpointTag> SphereTracker::ExtractTag (API_Guid element) const
{
    API_Elem_Head header;
    header.guid = element;
    API_ElementUserData userData;
    if (ACAPI_Element_GetUserData (&header, &userData, 0) != NoError || userData.dataHdl == nullptr)
        return GS::NoValue;
    const GS::Optional<SphereTracking::ViewpointTag> tag =
        SphereTracking::ReadTag (userData.dataVersion, userData.platformSign, *userData.dataHdl,
                                 static_cast<std::size_t> (BMGetHandleSize (userData.dataHdl)));
    BMKillHandle (&userData.dataHdl);
    return tag;
}

void SphereTracker::ResetOnDocumentChange ()
{
    // Takes the instance under the lock without creating it: before the tracker exists there is
    // nothing to reset.
    std::shared_ptr<SphereTracker> tracker;
    {
        std::lock_guard<std::mutex> lock (instanceLock);
        tracker = instance;
    }
    if (!tracker)
        return;
    // Both tables are cleared first, so if the element list cannot be read they stay empty.
    tracker->hiddenIssueIds.Clear ();
    tracker->spheresByViewpoint.Clear ();
    GS::Array<API_Guid> markers;
    if (!FindMarkerElements (&markers))
        return;
    for (const API_Guid& marker : markers) {
        // Every marker found is observed again, tagged or not. Only a tag with a viewpoint and a
        // non-null sphere GUID re-enters the table, and the GUID stored in the tag is used rather
        // than the element's own.
        ACAPI_Element_AttachObserver (marker, APINotifyElement_Observe);
        const GS::Optional<SphereTracking::ViewpointTag> tag = tracker->ExtractTag (marker);
        if (!tag.HasValue ())
            continue;
        const SphereTracking::ViewpointTag& t = tag.Get ();
        if (t.viewpoint.HasValue () && t.sphere.HasValue () && t.sphere.Get () != APINULLGuid)
            tracker->spheresByViewpoint.Add (t.viewpoint.Get (), t.sphere.Get ());
    }
}

void SphereTracker::ResetOnCorvantaProjectChange ()
{
    // Unlike ResetOnDocumentChange, the hidden list is kept, and a failed element list leaves the
    // table untouched.
    GS::Array<API_Guid> markers;
    if (!FindMarkerElements (&markers))
        return;
    // Emptied before the deletion, whose end reports every deleted marker to the element handler:
    // each report then finds an empty table instead of searching (and shrinking) a full one.
    spheresByViewpoint.Clear ();
    if (!markers.IsEmpty ())
        ACAPI_CallUndoableCommand ("deleting clashpinpoint", [&] () { return ACAPI_Element_Delete (markers); });
}

void SphereTracker::RemoveSphereAsSphereElementIsDeleted (API_Guid element)
{
    // A linear scan by value that removes only the first entry holding the GUID; it returns right
    // after the delete, so the loop never continues over the changed table.
    for (const auto& entry : spheresByViewpoint) {
        if (entry.value == element) {
            const long key = entry.key;
            spheresByViewpoint.Delete (key);
            return;
        }
    }
}

}  // namespace velmora::services
