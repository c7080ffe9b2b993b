// Test-facing access to the navigator area of the stand-in host's model: the maps' roots and
// their items.
#ifndef STANDIN_MODEL_NAVIGATOR_HPP
#define STANDIN_MODEL_NAVIGATOR_HPP

#include <string>

#include "APINavigator.h"

namespace StandIn::Model {

struct NavigatorItemSpec {
    API_Guid guid {};
    API_NavigatorMapID map = API_PublicViewMap;
    API_NavigatorItemTypeID type = API_FolderNavItem;
    std::string name;    // UTF-8
    std::string userId;  // "" for none
    short story = 0;     // a story item's story
    bool hasCamera = false;
    API_3DProjectionInfo camera;  // a 3D view's camera
};

// The GUID of the root of a map's set.
API_Guid NavigatorRoot (API_NavigatorMapID map);
// Adds the item as the last child of parent (a root or an item of the same map). False when its
// GUID is null or taken, or the parent is none of that map.
bool AddNavigatorItem (const API_Guid& parent, const NavigatorItemSpec& item);

}  // namespace StandIn::Model

#endif
