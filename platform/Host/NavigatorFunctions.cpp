// The host side of the navigator functions (Functions/Navigator.def).
#include <algorithm>
#include <cstring>

#include "Guid.hpp"
#include "HostFunctions.hpp"
#include "HostState.hpp"
#include "ModelState.hpp"

using Host::Model;

namespace Host {

GSErrCode ACAPI_Navigator_GetNavigatorSet (API_NavigatorSet* navigatorSet, GS::Int32* index)
{
    // The call is logged through EnterCall first; its error comes back before any argument is
    // checked.
    if (const GSErrCode err = EnterCall ("ACAPI_Navigator_GetNavigatorSet"); err != NoError)
        return err;
    // Each map has one set, so only index 1, or no index at all, is accepted.
    if (navigatorSet == nullptr || (index != nullptr && *index != 1))
        return APIERR_BADPARS;
    const NavigatorEntry* root = Model ().navigator.Root (navigatorSet->mapId);
    if (root == nullptr)
        return APIERR_BADPARS;
    // Copies the root's whole name buffer, terminator included.
    std::copy (std::begin (root->item.uName), std::end (root->item.uName), navigatorSet->name);
    navigatorSet->rootGuid = root->item.guid;
    return NoError;
}

GSErrCode ACAPI_Navigator_GetNavigatorItem (const API_Guid* guid, API_NavigatorItem* item)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Navigator_GetNavigatorItem"); err != NoError)
        return err;
    if (guid == nullptr || item == nullptr)
        return APIERR_BADPARS;
    const NavigatorEntry* entry = Model ().navigator.Find (*guid);
    // A caller's map of API_UndefinedMap matches an item in any map; any other map must be the
    // item's own.
    if (entry == nullptr || (item->mapId != API_UndefinedMap && item->mapId != entry->item.mapId))
        return APIERR_BADID;
    *item = entry->item;
    return NoError;
}

GSErrCode ACAPI_Navigator_GetNavigatorChildrenItems (API_NavigatorItem* parent, GS::Array<API_NavigatorItem>* items)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Navigator_GetNavigatorChildrenItems"); err != NoError)
        return err;
    if (parent == nullptr || items == nullptr)
        return APIERR_BADPARS;
    const Navigator& navigator = Model ().navigator;
    const NavigatorEntry* entry = navigator.Find (parent->guid);
    if (entry == nullptr)
        return APIERR_BADID;
    // The list is cleared first, then filled in the order the children were added.
    items->Clear ();
    for (const std::size_t child : entry->children)
        items->Push (navigator.At (child).item);
    return NoError;
}

GSErrCode ACAPI_View_GoToView (const char* viewGuid)
{
    if (const GSErrCode err = EnterCall ("ACAPI_View_GoToView", viewGuid != nullptr ? viewGuid : ""); err != NoError)
        return err;
    if (viewGuid == nullptr)
        return APIERR_BADPARS;
    // A null GUID is rejected before any lookup.
    const GS::Guid guid (viewGuid);
    if (guid.IsNull ())
        return APIERR_BADPARS;
    API_Guid apiGuid;
    std::memcpy (&apiGuid, guid.GetBytes ().data (), sizeof apiGuid);
    auto& model = Model ();
    const NavigatorEntry* entry = model.navigator.Find (apiGuid);
    if (entry == nullptr)
        return APIERR_BADID;
    // Type 0 comes from WindowOfItemType for items without a view.
    if (entry->item.db.typeID == 0)
        return APIERR_BADPARS;  // a folder or a root has no view
    model.currentWindow = entry->item.db.typeID;
    // The camera replaces the projection only when the item holds one, and a story item also makes
    // its floor the current story.
    if (entry->hasCamera)
        model.projection = entry->camera;
    if (entry->item.itemType == API_StoryNavItem)
        model.currentStory = entry->item.floorNum;
    return NoError;
}

}  // namespace Host
