#include "ProjectFileLayouts.hpp"

#include <cstring>
#include <string>

#include "ProjectFileRead.hpp"

namespace Host {

using namespace ProjectFileRead;

namespace {

constexpr double Pi = 3.14159265358979323846;
constexpr std::size_t MaxDrawingNameBytes = 255;  // what a drawing's name holds

const NavigatorEntry& NavigatorItem (const Value& value, const std::string& where, const ModelState& model)
{
    const NavigatorEntry* entry = model.navigator.Find (ElementGuid (value, where));
    if (entry == nullptr)
        Fail (where, "names no navigator item");
    return *entry;
}

API_Coord PlanPoint (const Value& value, const std::string& where)
{
    if (!value.IsArray () || value.Size () != 2)
        Fail (where, "must be a point [x, y]");
    return {Number (value[0], Item (where, 0), -MaxCoordinate, MaxCoordinate),
            Number (value[1], Item (where, 1), -MaxCoordinate, MaxCoordinate)};
}

GS::Int32 ViewType (const Value& value, const std::string& where)
{
    if (value.IsInt ())
        return Whole (value, where, 0, 63);
    const std::string name = Text (value, where, 32);
    if (name == "FloorPlan")
        return APIDrawingLink_FloorPlan;
    if (name == "Section")
        return APIDrawingLink_Section;
    if (name == "Elevation")
        return APIDrawingLink_Elevation;
    Fail (where, "unknown view type \"" + name + "\"");
}

bool Flag (const Value& object, const char* name, const std::string& where, bool otherwise)
{
    const Value* value = Find (object, name);
    if (value == nullptr)
        return otherwise;
    if (!value->IsBool ())
        Fail (Member (where, name), "must be true or false");
    return value->GetBool ();
}

void ReadDrawing (const Value& value, const std::string& at, const API_Guid& layout, ModelState* model)
{
    Object (value, at);
    OnlyMembers (value, at, {"guid", "name", "view", "viewType", "position", "angle", "scale", "outside", "upToDate"});
    DrawingRecord drawing;
    drawing.guid = ElementGuid (Required (value, at, "guid"), Member (at, "guid"));
    if (model->FindDrawing (drawing.guid) != nullptr || model->elements.Get (drawing.guid) != nullptr)
        Fail (Member (at, "guid"), "another element has this GUID");
    drawing.layout = layout;
    const std::string name = Text (Required (value, at, "name"), Member (at, "name"), MaxDrawingNameBytes);
    std::memcpy (drawing.drawing.name, name.c_str (), name.size ());
    drawing.drawing.pos = PlanPoint (Required (value, at, "position"), Member (at, "position"));
    if (const Value* angle = Find (value, "angle"))
        drawing.drawing.angle = Number (*angle, Member (at, "angle"), -360.0, 360.0) * Pi / 180.0;
    if (const Value* scale = Find (value, "scale"))
        drawing.drawing.ratio = Number (*scale, Member (at, "scale"), 1e-6, 1e3);
    drawing.drawing.drawingGuid = drawing.guid;
    const bool outside = Flag (value, "outside", at, false);
    drawing.link.linkTypeID = outside ? 2 : 1;
    drawing.link.viewLink = outside ? 0 : 1;
    if (!outside)
        drawing.link.viewGuid = NavigatorItem (Required (value, at, "view"), Member (at, "view"), *model).item.guid;
    drawing.link.viewType = ViewType (Required (value, at, "viewType"), Member (at, "viewType"));
    drawing.status = Flag (value, "upToDate", at, true) ? APIDrawingStatus_UpToDate : APIDrawingStatus_NotUpToDate;
    model->drawings.push_back (drawing);
}

}  // namespace

void ReadLayouts (const Value& list, std::size_t maxDrawings, ModelState* model)
{
    const std::string where = "layouts";
    if (!list.IsArray ())
        Fail (where, "must be a list");
    std::size_t count = 0;
    for (rapidjson::SizeType i = 0; i < list.Size (); ++i) {
        const std::string at = Item (where, i);
        const Value& entry = Object (list[i], at);
        OnlyMembers (entry, at, {"layout", "size", "drawings"});
        const NavigatorEntry& item = NavigatorItem (Required (entry, at, "layout"), Member (at, "layout"), *model);
        if (item.item.itemType != API_LayoutNavItem)
            Fail (Member (at, "layout"), "names no layout");
        EnsureLayout (model, item.item.guid, item.name);
        if (const Value* size = Find (entry, "size")) {
            const API_Coord mm = PlanPoint (*size, Member (at, "size"));
            if (mm.x <= 0.0 || mm.y <= 0.0)
                Fail (Member (at, "size"), "must be larger than 0");
            for (LayoutRecord& layout : model->layouts) {
                if (layout.database == item.item.guid) {
                    layout.width = mm.x;
                    layout.height = mm.y;
                }
            }
        }
        const Value* drawings = Find (entry, "drawings");
        if (drawings == nullptr)
            continue;
        const std::string drawingsAt = Member (at, "drawings");
        if (!drawings->IsArray ())
            Fail (drawingsAt, "must be a list");
        count += drawings->Size ();
        if (count > maxDrawings)
            Fail (drawingsAt, "the layouts hold more than " + std::to_string (maxDrawings) + " drawings");
        for (rapidjson::SizeType k = 0; k < drawings->Size (); ++k)
            ReadDrawing ((*drawings)[k], Item (drawingsAt, k), item.item.guid, model);
    }
}

void ReadSectionElements (const Value& list, std::size_t maxElements, ModelState* model)
{
    const std::string where = "sectionElements";
    if (!list.IsArray ())
        Fail (where, "must be a list");
    if (list.Size () > maxElements)
        Fail (where, "holds more than " + std::to_string (maxElements) + " elements");
    for (rapidjson::SizeType i = 0; i < list.Size (); ++i) {
        const std::string at = Item (where, i);
        const Value& entry = Object (list[i], at);
        OnlyMembers (entry, at, {"guid", "type", "view", "line", "towards"});
        SectionRecord section;
        section.guid = ElementGuid (Required (entry, at, "guid"), Member (at, "guid"));
        if (model->FindSection (section.guid) != nullptr || model->FindDrawing (section.guid) != nullptr ||
            model->elements.Get (section.guid) != nullptr)
            Fail (Member (at, "guid"), "another element has this GUID");
        const std::string type = Text (Required (entry, at, "type"), Member (at, "type"), 16);
        if (type != "Section" && type != "Elevation")
            Fail (Member (at, "type"), "must be \"Section\" or \"Elevation\"");
        section.type = type == "Section" ? API_CutPlaneID : API_ElevationID;
        const Value& line = Required (entry, at, "line");
        if (!line.IsArray () || line.Size () != 2)
            Fail (Member (at, "line"), "must be two points");
        section.lineStart = PlanPoint (line[0], Item (Member (at, "line"), 0));
        section.lineEnd = PlanPoint (line[1], Item (Member (at, "line"), 1));
        section.viewDirection = PlanPoint (Required (entry, at, "towards"), Member (at, "towards"));
        // The element and its view's navigator item name each other by the element's GUID.
        const Value& viewValue = Required (entry, at, "view");
        const NavigatorEntry& view = NavigatorItem (viewValue, Member (at, "view"), *model);
        const API_NavigatorItemTypeID wanted =
            section.type == API_CutPlaneID ? API_SectionNavItem : API_ElevationNavItem;
        if (view.item.itemType != wanted)
            Fail (Member (at, "view"), "names no " + type + " item");
        model->navigator.Find (view.item.guid)->item.sourceGuid = section.guid;
        section.view.navItemGuid = section.guid;
        section.view.viewGuid = view.item.guid;
        model->sections.push_back (section);
    }
}

}  // namespace Host
