/*
 * Keeps the navigator's items in one vector with a GUID index. The constructor seeds the three map
 * roots from fixed specs. Add appends an item under an existing parent of the same map and records
 * it in that parent's child list; SetRootGuid renames a root only while it has no children.
 * Entries are only ever appended, so the parent and child indexes stay valid. SetNames fills an
 * item's fixed-size name buffers, and WindowOfItemType gives each added item its window type.
 */
#include "NavigatorModel.hpp"

#include <algorithm>
#include <cstring>

#include "UniString.hpp"

namespace Host {

namespace {

// One map root: its map, item type, display name and fixed GUID.
struct RootSpec {
    API_NavigatorMapID map;
    API_NavigatorItemTypeID type;
    const char* name;
    API_Guid guid;
};

// Fixed GUIDs, so an empty model's roots are the same in every run.
const RootSpec Roots[] = {
    {API_ProjectMap, API_ProjectNavItem, "Project", {0x6e617601u, 0, 0x4000, 0x80, 0, {0, 0, 0, 0, 0, 1}}},
    {API_PublicViewMap, API_FolderNavItem, "View Map", {0x6e617602u, 0, 0x4000, 0x80, 0, {0, 0, 0, 0, 0, 2}}},
    {API_LayoutMap, API_BookNavItem, "Layout Book", {0x6e617604u, 0, 0x4000, 0x80, 0, {0, 0, 0, 0, 0, 4}}},
};

}  // namespace

// The name is stored in UTF-8 and converted to UTF-16, and the user identifier is stored as bytes.
// Each buffer is zeroed first and keeps its last slot for the terminator, so a long value is cut
// and still terminated.
void SetNames (NavigatorEntry* entry, const std::string& name, const std::string& userId)
{
    entry->name = name;
    entry->userId = userId;
    const std::u16string units = GS::UniString (name).ToUtf16 ();
    const std::size_t count = std::min (units.size (), std::size (entry->item.uName) - 1);
    std::fill (std::begin (entry->item.uName), std::end (entry->item.uName), u'\0');
    std::copy (units.begin (), units.begin () + static_cast<std::ptrdiff_t> (count), entry->item.uName);
    std::fill (std::begin (entry->item.uiId), std::end (entry->item.uiId), '\0');
    std::memcpy (entry->item.uiId, userId.data (), std::min (userId.size (), std::size (entry->item.uiId) - 1));
}

API_WindowTypeID WindowOfItemType (API_NavigatorItemTypeID type)
{
    switch (type) {
    case API_StoryNavItem:
        return APIWind_FloorPlanID;
    case API_SectionNavItem:
        return APIWind_SectionID;
    case API_DetailDrawingNavItem:
        return APIWind_DetailID;
    case API_PerspectiveNavItem:
    case API_AxonometryNavItem:
        return APIWind_3DModelID;
    case API_ElevationNavItem:
        return APIWind_ElevationID;
    case API_WorksheetDrawingNavItem:
        return APIWind_WorksheetID;
    case API_LayoutNavItem:
        return APIWind_LayoutID;
    default:
        // Any other type gets 0, which ACAPI_View_GoToView refuses.
        return static_cast<API_WindowTypeID> (0);
    }
}

Navigator::Navigator ()
{
    for (const RootSpec& spec : Roots) {
        NavigatorEntry root;
        root.item.guid = spec.guid;
        root.item.itemType = spec.type;
        root.item.mapId = spec.map;
        SetNames (&root, spec.name, "");
        // A root is its own parent.
        root.parent = entries.size ();
        byGuid.emplace (spec.guid, entries.size ());
        entries.push_back (root);
    }
}

const NavigatorEntry* Navigator::Root (API_NavigatorMapID map) const
{
    // Roots are the first entries, so only those are searched; a root keeps its map when
    // SetRootGuid renames it.
    for (std::size_t i = 0; i < std::size (Roots); ++i)
        if (entries[i].item.mapId == map)
            return &entries[i];
    return nullptr;
}

const NavigatorEntry* Navigator::Find (const API_Guid& guid) const
{
    const auto found = byGuid.find (guid);
    return found == byGuid.end () ? nullptr : &entries[found->second];
}

bool Navigator::Add (const API_Guid& parent, NavigatorEntry entry)
{
    const auto parentAt = byGuid.find (parent);
    // Refused for a null or taken GUID, a missing parent, or a parent in another map.
    if (entry.item.guid == APINULLGuid || byGuid.count (entry.item.guid) != 0 || parentAt == byGuid.end () ||
        entries[parentAt->second].item.mapId != entry.item.mapId)
        return false;
    const std::size_t index = entries.size ();
    entry.parent = parentAt->second;
    entry.children.clear ();
    // The item's database fields are always derived here, overwriting whatever the caller set.
    entry.item.db.typeID = WindowOfItemType (entry.item.itemType);
    entry.item.db.databaseUnId = entry.item.guid;
    byGuid.emplace (entry.item.guid, index);
    // The parent's child list grows in the order items are added, which is the order listings
    // return.
    entries[parentAt->second].children.push_back (index);
    entries.push_back (std::move (entry));
    return true;
}

bool Navigator::SetRootGuid (API_NavigatorMapID map, const API_Guid& guid)
{
    const NavigatorEntry* root = Root (map);
    if (root == nullptr || guid == APINULLGuid)
        return false;
    // The pointer difference gives the root's index in entries.
    const std::size_t index = static_cast<std::size_t> (root - entries.data ());
    // Setting a root's own GUID again succeeds without change.
    if (guid == root->item.guid)
        return true;
    // Refused when another entry has the GUID or the root already has children.
    if (byGuid.count (guid) != 0 || !entries[index].children.empty ())
        return false;
    byGuid.erase (entries[index].item.guid);
    entries[index].item.guid = guid;
    entries[index].item.db.databaseUnId = guid;
    byGuid.emplace (guid, index);
    return true;
}

}  // namespace Host
