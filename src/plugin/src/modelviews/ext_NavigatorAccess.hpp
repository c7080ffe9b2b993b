// The host's navigator as lists: the items of one type below the root of a map, in the
// navigator's order, and an item's full display name.
#ifndef VELMORA_EXTENSIONS_NAVIGATORACCESS_HPP
#define VELMORA_EXTENSIONS_NAVIGATORACCESS_HPP

#include "ACAPinc.h"
#include "Array.hpp"
#include "Pair.hpp"
#include "UniString.hpp"

namespace velmora {
namespace extensions {

class NavigatorAccess {
public:
    using NamedItems = GS::Array<GS::Pair<GS::UniString, API_Guid>>;

    NavigatorAccess () = delete;

    // (name, GUID) of every item of the type anywhere below the map's root, in pre-order; empty
    // when nothing matches or the map cannot be read.
    static NamedItems FindAllWithinTree (API_NavigatorMapID& map, API_NavigatorItemTypeID type);
    // The same for the item and everything below it: an item comes before the items below it, and
    // children follow the host's order. A list of children the host cannot give counts as none.
    static NamedItems FindRecursive (API_NavigatorItem& item, API_NavigatorItemTypeID type);
    // "<user identifier> <name>", or the name alone when the item has no user identifier.
    static GS::UniString GetFullName (API_NavigatorItem& item);
    // The item's name, read no further than its field.
    static GS::UniString GetName (const API_NavigatorItem& item);
};

}  // namespace extensions
}  // namespace velmora

#endif
