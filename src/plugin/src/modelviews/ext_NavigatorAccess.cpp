/*
 * Walks the host's navigator tree to collect (name, GUID) pairs for items of one type, and builds
 * display names from an item's fixed-size name and identifier fields. FindAllWithinTree reads the
 * navigator set at index 1 of the map to find its root. FindRecursive then walks the tree
 * iteratively in pre-order, and a failed query for children counts as having none.
 */
#include "modelviews/ext_NavigatorAccess.hpp"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace velmora {
namespace extensions {

namespace {

GS::Array<API_NavigatorItem> ChildrenOf (API_NavigatorItem& item)
{
    GS::Array<API_NavigatorItem> children;
    // On error the list is cleared, so a partial result from the host is never walked.
    if (ACAPI_Navigator_GetNavigatorChildrenItems (&item, &children) != NoError)
        children.Clear ();
    return children;
}

void AddWhenOfType (const API_NavigatorItem& item, API_NavigatorItemTypeID type, NavigatorAccess::NamedItems* result)
{
    if (item.itemType == type)
        result->Push (GS::Pair<GS::UniString, API_Guid> (NavigatorAccess::GetName (item), item.guid));
}

}  // namespace

NavigatorAccess::NamedItems NavigatorAccess::FindAllWithinTree (API_NavigatorMapID& map, API_NavigatorItemTypeID type)
{
    API_NavigatorSet set {};
    set.mapId = map;
    GS::Int32 index = 1;
    ACAPI_Navigator_GetNavigatorSet (&set, &index);
    API_NavigatorItem root {};
    root.guid = set.rootGuid;
    root.mapId = map;
    return FindRecursive (root, type);
}

NavigatorAccess::NamedItems NavigatorAccess::FindRecursive (API_NavigatorItem& item, API_NavigatorItemTypeID type)
{
    // Pre-order with a stack of the children lists still being walked, so a deep tree of folders
    // costs heap, not call stack; a list is dropped once its last child is taken, so a chain of
    // single children holds one list at a time.
    struct Level {
        GS::Array<API_NavigatorItem> children;
        GS::UIndex next = 0;
    };
    NamedItems result;
    std::vector<Level> levels;
    levels.push_back (Level {ChildrenOf (item), 0});
    // The root is checked before any child, which puts it first in the result when it matches.
    AddWhenOfType (item, type, &result);
    while (!levels.empty ()) {
        // level points into the vector and is not used after pop_back or push_back, either of
        // which can invalidate it. For that reason child is copied out first.
        Level& level = levels.back ();
        if (level.next >= level.children.GetSize ()) {
            levels.pop_back ();
            continue;
        }
        API_NavigatorItem child = level.children[level.next++];
        // The exhausted list is popped before the child's children are pushed. For a root with
        // children A and B, where A has child C, the order comes out root, A, C, B.
        if (level.next >= level.children.GetSize ())
            levels.pop_back ();
        GS::Array<API_NavigatorItem> grandChildren = ChildrenOf (child);
        AddWhenOfType (child, type, &result);
        if (!grandChildren.IsEmpty ())
            levels.push_back (Level {std::move (grandChildren), 0});
    }
    return result;
}

GS::UniString NavigatorAccess::GetName (const API_NavigatorItem& item)
{
    // The search stops at the first NUL or at the field's end, so a name that fills the whole
    // field is not read past it.
    const auto end = std::find (std::begin (item.uName), std::end (item.uName), u'\0');
    return GS::UniString (std::u16string (std::begin (item.uName), end));
}

GS::UniString NavigatorAccess::GetFullName (API_NavigatorItem& item)
{
    // strnlen is bounded by the field size; the identifier is converted with the default code
    // page, and the space is added only when the identifier is not empty. For example, identifier
    // "A1" and name "Ground" give "A1 Ground".
    const std::size_t idLength = strnlen (item.uiId, sizeof item.uiId);
    GS::UniString fullName;
    if (idLength > 0) {
        fullName = GS::UniString (item.uiId, static_cast<USize> (idLength), CC_Default);
        fullName += " ";
    }
    fullName += GetName (item);
    return fullName;
}

}  // namespace extensions
}  // namespace velmora
