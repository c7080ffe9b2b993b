// The test-facing side of the model's navigator area.
#include "StandIn/Model/Navigator.hpp"

#include "Host/ModelState.hpp"

namespace StandIn::Model {

using Host::Model;

API_Guid NavigatorRoot (API_NavigatorMapID map)
{
    // Root gives null when the map has no root entry, and the null GUID is then returned, so
    // callers can compare the result with APINULLGuid.
    const Host::NavigatorEntry* root = Model ().navigator.Root (map);
    return root != nullptr ? root->item.guid : APINULLGuid;
}

bool AddNavigatorItem (const API_Guid& parent, const NavigatorItemSpec& spec)
{
    // The spec's fields are copied into a host entry, and the navigator's Add alone decides
    // whether the item goes in.
    Host::NavigatorEntry entry;
    entry.item.guid = spec.guid;
    entry.item.mapId = spec.map;
    entry.item.itemType = spec.type;
    entry.item.floorNum = spec.story;
    Host::SetNames (&entry, spec.name, spec.userId);
    entry.hasCamera = spec.hasCamera;
    entry.camera = spec.camera;
    return Model ().navigator.Add (parent, entry);
}

}  // namespace StandIn::Model
