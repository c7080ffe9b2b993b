/*
 * Builds, on the first call to Instance, a map from host element type id to an English category
 * name. The map is filled from a fixed array. The class answers lookups both ways: all ids, id to
 * name, and name to id ignoring case. An entry's id is its index plus one, so the null entry at
 * index 27 holds id 28's place and keeps every later name at its id. After construction the map is
 * only read.
 */
#include "CategoriesSingleton.hpp"

namespace {

// Ids 1-27 and 29-69 (28, the group, has no row).
const char* const Names[] = {"Walls",
                             "Columns",
                             "Beams",
                             "Windows",
                             "Doors",
                             "Objects",
                             "Lamps",
                             "Slabs",
                             "Roofs",
                             "Meshes",
                             "Dimensions",
                             "Radial Dimensions",
                             "Level Dimensions",
                             "Angle Dimensions",
                             "Texts",
                             "Labels",
                             "Zones",
                             "Hatches",
                             "Lines",
                             "PolyLines",
                             "Arcs",
                             "Circles",
                             "Splines",
                             "Hotspots",
                             "Cut Planes",
                             "Cameras",
                             "Camera Sets",
                             nullptr,  // 28
                             "Section Elements",
                             "Drawings",
                             "Pictures",
                             "Details",
                             "Elevations",
                             "Interior Elevations",
                             "Worksheets",
                             "Hotlinks",
                             "Curtain Walls",
                             "Curtain Wall Segments",
                             "Curtain Wall Frames",
                             "Curtain Wall Panels",
                             "Curtain Wall Junctions",
                             "Curtain Wall Accessories",
                             "Shells",
                             "Skylights",
                             "Morphs",
                             "Change Markers",
                             "Stair",
                             "Riser",
                             "Tread",
                             "StairStructure",
                             "Railing",
                             "RailingToprail",
                             "RailingHandrail",
                             "RailingRail",
                             "RailingPost",
                             "RailingInnerPost",
                             "RailingBaluster",
                             "RailingPanel",
                             "RailingSegment",
                             "RailingNode",
                             "RailingBalusterSet",
                             "RailingPattern",
                             "RailingToprailEnd",
                             "RailingHandrailEnd",
                             "RailingRailEnd",
                             "RailingToprailConnection",
                             "RailingHandrailConnection",
                             "RailingRailConnection",
                             "RailingEndFinish"};

}  // namespace

// Returns a pointer to the single static table. It lives until the program ends, and the header
// deletes copying, so no second table can be made.
CategoriesSingleton* CategoriesSingleton::Instance ()
{
    // A function-local static: made once, safely against concurrent first calls.
    static CategoriesSingleton table;
    return &table;
}

// The id advances for every array entry, including the null one. That null entry skips id 28
// without shifting the rest: "Camera Sets" at index 26 gets id 27, and "Section Elements" at index
// 28 gets id 29.
CategoriesSingleton::CategoriesSingleton ()
{
    GS::Int32 id = 1;
    for (const char* name : Names) {
        if (name != nullptr)
            categories.emplace (static_cast<API_ElemTypeID> (id), GS::UniString (name));
        ++id;
    }
}

// The result comes out ascending because std::map keeps its keys ordered; a new array is built on
// each call.
GS::Array<API_ElemTypeID> CategoriesSingleton::GetAllTypes () const
{
    GS::Array<API_ElemTypeID> types;
    for (const auto& row : categories)
        types.Push (row.first);
    return types;
}

// A type that has no row, including 28, gives an empty string rather than failing.
GS::UniString CategoriesSingleton::GetExportName (API_ElemTypeID type) const
{
    const auto found = categories.find (type);
    return found == categories.end () ? GS::UniString () : found->second;
}

// This is a linear scan in id order with no reverse map, and the first case-insensitive match
// wins; for example "walls" matches "Walls" and gives id 1. A name that matches no row gives
// API_ZombieElemID.
API_ElemTypeID CategoriesSingleton::GetTypeID (const GS::UniString& name) const
{
    for (const auto& row : categories)
        if (row.second.Compare (name, GS::CaseInsensitive) == GS::UniString::Equal)
            return row.first;
    return API_ZombieElemID;
}
