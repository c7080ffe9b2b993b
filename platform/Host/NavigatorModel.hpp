// The navigator area of the stand-in host's model: the project, view and layout maps as trees of
// items. Items are kept in one list in the order they were added; each knows its children in the
// navigator's order, so nothing walks the tree to answer a call.
#ifndef HOST_NAVIGATORMODEL_HPP
#define HOST_NAVIGATORMODEL_HPP

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

#include "APINavigator.h"

namespace Host {

struct NavigatorEntry {
    API_NavigatorItem item;
    std::string name;  // UTF-8, as the project file holds it
    std::string userId;
    bool hasCamera = false;  // a 3D view's camera
    API_3DProjectionInfo camera;
    std::size_t parent = 0;  // index of the parent entry; a set's root is its own parent
    std::vector<std::size_t> children;
};

class Navigator {
public:
    Navigator ();

    // The root of a map's one set; null for a map this host does not have.
    const NavigatorEntry* Root (API_NavigatorMapID map) const;
    const NavigatorEntry* Find (const API_Guid& guid) const;
    const NavigatorEntry& At (std::size_t index) const { return entries[index]; }
    std::size_t Count () const { return entries.size (); }

    // Adds an item below parent (a root or an item, of the entry's map). False when the GUID is
    // taken or null, or the parent is no entry of that map.
    bool Add (const API_Guid& parent, NavigatorEntry entry);
    // The maps' roots take these GUIDs (read from a project file); false when one is taken.
    bool SetRootGuid (API_NavigatorMapID map, const API_Guid& guid);

private:
    std::vector<NavigatorEntry> entries;  // the three roots first
    std::unordered_map<API_Guid, std::size_t> byGuid;
};

struct NavigatorModel {
    Navigator navigator;
};

// Sets the entry's name (UTF-8) and user identifier in its item, cut to what the item holds.
void SetNames (NavigatorEntry* entry, const std::string& name, const std::string& userId);

// The window an item of this type opens in; type 0 for items without a view (folders, roots).
API_WindowTypeID WindowOfItemType (API_NavigatorItemTypeID type);

}  // namespace Host

#endif
