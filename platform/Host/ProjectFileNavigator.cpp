/*
 * Reads and writes the project file's navigator: a list of maps, each with its root's GUID and its
 * items ordered so that a parent comes before its children. Reading takes only the maps whose
 * roots the model already has, each at most once, bounds the items of all maps together, and adds
 * each item under its parent, the map's root when none is named; a layout item also gets its
 * layout record. A story item's number must name one of the model's stories, so these must be read
 * first. Writing walks three maps' trees in pre-order, the order the reader needs to find every
 * parent.
 */
#include "ProjectFileNavigator.hpp"

#include <cstring>
#include <set>
#include <utility>
#include <vector>

#include "ProjectFileRead.hpp"
#include "ProjectFileWrite.hpp"
#include "UniString.hpp"

namespace Host {

using namespace ProjectFileRead;

namespace {

// Counted in GS::UniString units after conversion; the text is first bounded to four bytes per
// unit, the most a UTF-8 character takes.
constexpr std::size_t MaxNameUnits = 255;  // what an item's name holds
constexpr std::size_t MaxUserIdBytes = 255;

// Shared by ItemType for reading and ItemTypeName for writing, so each name reads back as the type
// it was written for.
const std::pair<const char*, API_NavigatorItemTypeID> ItemTypeNames[] = {{"Story", API_StoryNavItem},
                                                                         {"Section", API_SectionNavItem},
                                                                         {"Detail", API_DetailDrawingNavItem},
                                                                         {"Perspective", API_PerspectiveNavItem},
                                                                         {"Axonometry", API_AxonometryNavItem},
                                                                         {"Elevation", API_ElevationNavItem},
                                                                         {"Worksheet", API_WorksheetDrawingNavItem},
                                                                         {"Layout", API_LayoutNavItem},
                                                                         {"SubSet", API_SubSetNavItem},
                                                                         {"Folder", API_FolderNavItem}};

API_NavigatorItemTypeID ItemType (const Value& value, const std::string& where)
{
    // A number from 0 to 63 is kept as it is; this is how a type without a name reads back.
    if (value.IsInt ())
        return static_cast<API_NavigatorItemTypeID> (Whole (value, where, 0, 63));
    const std::string name = Text (value, where, 32);
    for (const auto& entry : ItemTypeNames)
        if (name == entry.first)
            return entry.second;
    Fail (where, "unknown navigator item type \"" + name + "\"");
}

void ReadItem (const Value& value, const std::string& at, API_NavigatorMapID map, ModelState* model)
{
    Object (value, at);
    OnlyMembers (value, at, {"guid", "parent", "type", "name", "id", "story", "camera"});
    NavigatorEntry entry;
    entry.item.mapId = map;
    entry.item.guid = ElementGuid (Required (value, at, "guid"), Member (at, "guid"));
    entry.item.itemType = ItemType (Required (value, at, "type"), Member (at, "type"));
    // For example, 300 ASCII characters pass the 1020-byte bound but fail the 255-unit length.
    const std::string name = Text (Required (value, at, "name"), Member (at, "name"), 4 * MaxNameUnits);
    if (GS::UniString (name).GetLength () > MaxNameUnits)
        Fail (Member (at, "name"), "is longer than " + std::to_string (MaxNameUnits) + " characters");
    std::string userId;
    if (const Value* id = Find (value, "id"))
        userId = Text (*id, Member (at, "id"), MaxUserIdBytes);
    // The host tells both as NUL-ended texts: one holding a NUL would be told cut there.
    const char* const nulInside = "holds a NUL byte, which would end it";
    if (name.find ('\0') != std::string::npos)
        Fail (Member (at, "name"), nulInside);
    if (userId.find ('\0') != std::string::npos)
        Fail (Member (at, "id"), nulInside);
    SetNames (&entry, name, userId);
    if (const Value* story = Find (value, "story")) {
        if (entry.item.itemType != API_StoryNavItem)
            Fail (Member (at, "story"), "only a story item names a story");
        // From -999 to 999, and it must also be one of the model's stories.
        entry.item.floorNum = static_cast<short> (Whole (*story, Member (at, "story"), -999, 999));
        if (!HasStory (model->stories, entry.item.floorNum))
            Fail (Member (at, "story"), "names no story of the project");
    }
    // Only a perspective or axonometry item may have a camera; perspective tells ReadCameraValue
    // which kind to read.
    if (const Value* camera = Find (value, "camera")) {
        const bool perspective = entry.item.itemType == API_PerspectiveNavItem;
        if (!perspective && entry.item.itemType != API_AxonometryNavItem)
            Fail (Member (at, "camera"), "only a 3D view has a camera");
        entry.hasCamera = true;
        ReadCameraValue (*camera, Member (at, "camera"), &entry.camera, perspective);
    }
    // Without "parent" the item goes under its map's root; a named parent must be an item read
    // before it in the same map.
    API_Guid parent = model->navigator.Root (map)->item.guid;
    if (const Value* parentGuid = Find (value, "parent")) {
        parent = ElementGuid (*parentGuid, Member (at, "parent"));
        const NavigatorEntry* found = model->navigator.Find (parent);
        if (found == nullptr || found->item.mapId != map)
            Fail (Member (at, "parent"), "names no item listed before it in this map");
    }
    if (model->navigator.Find (entry.item.guid) != nullptr)
        Fail (Member (at, "guid"), "another navigator item has this GUID");
    const bool layout = entry.item.itemType == API_LayoutNavItem;
    // Kept before the move, since entry is moved into the navigator.
    const API_Guid guid = entry.item.guid;
    model->navigator.Add (parent, std::move (entry));
    if (layout)
        EnsureLayout (model, guid, name);
}

}  // namespace

// A map number must lie from 0 to 64 and name one of the roots the model has; a map listed twice
// is refused.
void ReadNavigator (const Value& list, std::size_t maxItems, ModelState* model)
{
    const std::string where = "navigator";
    if (!list.IsArray ())
        Fail (where, "must be a list");
    std::set<int> maps;
    std::size_t count = 0;
    for (rapidjson::SizeType i = 0; i < list.Size (); ++i) {
        const std::string at = Item (where, i);
        const Value& entry = Object (list[i], at);
        OnlyMembers (entry, at, {"map", "root", "items"});
        const int map = Whole (Required (entry, at, "map"), Member (at, "map"), 0, 64);
        if (model->navigator.Root (static_cast<API_NavigatorMapID> (map)) == nullptr)
            Fail (Member (at, "map"), "this host has maps 1 (project), 2 (views) and 4 (layouts)");
        if (!maps.insert (map).second)
            Fail (Member (at, "map"), "map " + std::to_string (map) + " appears twice");
        const auto mapId = static_cast<API_NavigatorMapID> (map);
        if (const Value* root = Find (entry, "root")) {
            // The root takes the file's GUID before any of its items is read.
            if (!model->navigator.SetRootGuid (mapId, ElementGuid (*root, Member (at, "root"))))
                Fail (Member (at, "root"), "another navigator item has this GUID");
        }
        const Value* items = Find (entry, "items");
        if (items == nullptr)
            continue;
        const std::string itemsAt = Member (at, "items");
        if (!items->IsArray ())
            Fail (itemsAt, "must be a list");
        // The count runs over all maps, so the limit bounds the whole navigator, not each map.
        count += items->Size ();
        if (count > maxItems)
            Fail (itemsAt, "the navigator holds more than " + std::to_string (maxItems) + " items");
        for (rapidjson::SizeType k = 0; k < items->Size (); ++k)
            ReadItem ((*items)[k], Item (itemsAt, k), mapId, model);
    }
}

}  // namespace Host

namespace Host {

namespace {

const char* ItemTypeName (API_NavigatorItemTypeID type)
{
    for (const auto& entry : ItemTypeNames)
        if (entry.second == type)
            return entry.first;
    // Null for a type without a name; WriteItem then writes its number.
    return nullptr;
}

// "parent" is left out when the parent is the root, and the reader then puts the item under the
// root. Every story item writes its story number; the camera goes out only when the item has one.
void WriteItem (ProjectWriter& writer, const Navigator& navigator, std::size_t index, std::size_t root)
{
    const NavigatorEntry& entry = navigator.At (index);
    writer.StartObject ();
    writer.Key ("guid");
    WriteGuid (writer, entry.item.guid);
    if (entry.parent != root) {
        writer.Key ("parent");
        WriteGuid (writer, navigator.At (entry.parent).item.guid);
    }
    writer.Key ("type");
    if (const char* name = ItemTypeName (entry.item.itemType))
        writer.String (name);
    else
        writer.Int (entry.item.itemType);
    writer.Key ("name");
    writer.String (entry.name.c_str (), static_cast<rapidjson::SizeType> (entry.name.size ()));
    if (!entry.userId.empty ()) {
        writer.Key ("id");
        writer.String (entry.userId.c_str (), static_cast<rapidjson::SizeType> (entry.userId.size ()));
    }
    if (entry.item.itemType == API_StoryNavItem) {
        writer.Key ("story");
        writer.Int (entry.item.floorNum);
    }
    if (entry.hasCamera) {
        writer.Key ("camera");
        WriteCamera (writer, entry.camera);
    }
    writer.EndObject ();
}

}  // namespace

void WriteNavigator (ProjectWriter& writer, const Navigator& navigator)
{
    writer.Key ("navigator");
    writer.StartArray ();
    // Only these three maps are written, each once, as the reader requires.
    for (const API_NavigatorMapID map : {API_ProjectMap, API_PublicViewMap, API_LayoutMap}) {
        const NavigatorEntry* root = navigator.Root (map);
        const std::size_t rootIndex = root->parent;  // a root is its own parent
        writer.StartObject ();
        writer.Key ("map");
        writer.Int (map);
        writer.Key ("root");
        WriteGuid (writer, root->item.guid);
        writer.Key ("items");
        writer.StartArray ();
        // Pre-order without recursion: every item is written after its parent.
        std::vector<std::size_t> pending (root->children.rbegin (), root->children.rend ());
        while (!pending.empty ()) {
            const std::size_t index = pending.back ();
            pending.pop_back ();
            WriteItem (writer, navigator, index, rootIndex);
            const auto& children = navigator.At (index).children;
            pending.insert (pending.end (), children.rbegin (), children.rend ());
        }
        writer.EndArray ();
        writer.EndObject ();
    }
    writer.EndArray ();
}

}  // namespace Host
