/*
 * Handles markers placed before the service stores what they mark. It deletes one in an undoable
 * command, ties one to a stored viewpoint through the sphere tracker, or tests whether one is
 * still in the model without a tag.
 */
#include "bridge/TemporaryMarker.hpp"

#include "ACAPinc.h"
#include "modelviews/srv_SphereTracker.hpp"

namespace velmora {
namespace bridge {

void RemoveTemporaryMarker (const API_Guid& marker)
{
    if (marker == APINULLGuid)
        return;
    ACAPI_CallUndoableCommand ("removing temp sphere",
                               [&] () -> GSErrCode { return ACAPI_Element_Delete (GS::Array<API_Guid> {marker}); });
}

bool TieMarker (long issueId, long viewpointId, const API_Guid& marker)
{
    if (marker == APINULLGuid)
        return false;
    const auto tracker = services::SphereTracker::getInstance ();
    // The known-sphere record is added only after the tracker accepts the tag, so a failed tag
    // leaves nothing recorded.
    if (!tracker->InsertTracker (issueId, viewpointId, marker))
        return false;
    tracker->AddKnowSphere (viewpointId, marker);
    return true;
}

bool IsUntakenMarker (const API_Guid& marker)
{
    if (marker == APINULLGuid)
        return false;
    API_Element element {};
    element.header.guid = marker;
    // A marker the host can no longer read gives false, as does one with a tag.
    if (ACAPI_Element_Get (&element, 0) != NoError)
        return false;
    return !services::SphereTracker::getInstance ()->ExtractTag (marker).HasValue ();
}

}  // namespace bridge
}  // namespace velmora
