// A marker placed at a picked point before the service has stored what it marks (a new issue, a
// new viewpoint). Until then no issue owns it: when nothing comes of it, it must go again, or
// the model keeps a sphere that stands for nothing.
#ifndef VELMORA_BRIDGE_TEMPORARYMARKER_HPP
#define VELMORA_BRIDGE_TEMPORARYMARKER_HPP

#include "APIdefs.h"

namespace velmora {
namespace bridge {

// Deletes the marker in one undoable command, "removing temp sphere"; the null GUID deletes nothing
// and adds no command.
void RemoveTemporaryMarker (const API_Guid& marker);

// Gives the marker to a stored viewpoint: its tag names the issue and viewpoint, and the marker is
// recorded as that viewpoint's. False, with nothing recorded, when there is no marker or the host
// did not keep the tag.
bool TieMarker (long issueId, long viewpointId, const API_Guid& marker);

// True when the marker is still in the model and carries no tag: no issue took it.
bool IsUntakenMarker (const API_Guid& marker);

}  // namespace bridge
}  // namespace velmora

#endif
