/*
 * Reads and writes the project file's "layouts" and "sectionElements" lists against a model whose
 * navigator is already read, since each layout, each drawing's view and each section element names
 * a navigator item by its GUID. Reading refuses unknown members, GUIDs already taken and values
 * beyond their bounds through Fail, and appends a drawing or section record only after that
 * record's checks have passed. One table bounds a drawing's position, angle, scale and
 * magnification, both when a file is read and through DrawingNumbersOutsideFile when a drawing is
 * made. Writing gives the same shapes the reader takes, with each drawing listed under its layout.
 */
#include "ProjectFileLayouts.hpp"

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <utility>

#include "ProjectFileRead.hpp"
#include "ProjectFileWrite.hpp"

namespace Host {

using namespace ProjectFileRead;

namespace {

// What a drawing's name holds besides its ending NUL.
constexpr std::size_t MaxDrawingNameBytes = sizeof API_DrawingType::name - 1;
// One full turn, about 6.283185, allowed either way, clockwise or counter-clockwise.
constexpr double MaxDrawingAngle = 2.0 * M_PI;  // radians, either way: one turn

// A drawing's numbers that a project file holds, each with its member in the file and its bounds.
// The reader refuses a file's drawing beyond them and the stand-in a new drawing beyond them
// (DrawingOutsideFile), so the host has no drawing that a saved project would not give back.
struct DrawingNumber {
    // The member's name that a failure names; "position[0]" stands for x.
    const char* member;
    // Reads this number out of a drawing.
    double (*of) (const API_DrawingType&);
    double low;
    double high;
};

// The order matters: NumberOutside stops at the first number outside, so a drawing with both a bad
// x and a bad angle is reported for "position[0]". Scale and magnification must lie from 1e-6 to
// 1e3, so neither may be zero or negative.
const DrawingNumber DrawingNumbers[] = {
    {"position[0]", [] (const API_DrawingType& d) { return d.pos.x; }, -MaxCoordinate, MaxCoordinate},
    {"position[1]", [] (const API_DrawingType& d) { return d.pos.y; }, -MaxCoordinate, MaxCoordinate},
    {"angle", [] (const API_DrawingType& d) { return d.angle; }, -MaxDrawingAngle, MaxDrawingAngle},
    {"scale", [] (const API_DrawingType& d) { return d.ratio; }, 1e-6, 1e3},
    {"magnification", [] (const API_DrawingType& d) { return d.magnification; }, 1e-6, 1e3},
};

// The first of the drawing's numbers beyond its bounds, with why; null when all lie within.
const DrawingNumber* NumberOutside (const API_DrawingType& drawing, std::string* why)
{
    // why is overwritten on each turn; OutsideRange gives an empty text for a number inside, so
    // why is empty whenever null is returned.
    for (const DrawingNumber& number : DrawingNumbers) {
        *why = OutsideRange (number.of (drawing), number.low, number.high);
        if (!why->empty ())
            return &number;
    }
    return nullptr;
}

// A number of a drawing, which the table above bounds once the drawing is read.
double AnyNumber (const Value& value, const std::string& where)
{
    // The whole range of doubles: the real bounds come from the table once all of the drawing is
    // read, so that a failure names the table's member.
    return Number (value, where, std::numeric_limits<double>::lowest (), std::numeric_limits<double>::max ());
}

const NavigatorEntry& NavigatorItem (const Value& value, const std::string& where, const ModelState& model)
{
    // The GUID must belong to an item already read into the model's navigator.
    const NavigatorEntry* entry = model.navigator.Find (ElementGuid (value, where));
    if (entry == nullptr)
        Fail (where, "names no navigator item");
    return *entry;
}

// A point [x, y], each coordinate within limit either way.
API_Coord PlanPoint (const Value& value, const std::string& where, double limit = MaxCoordinate)
{
    // Each coordinate is bounded the same way either side; a bad x fails naming item 0 and a bad y
    // item 1.
    if (!value.IsArray () || value.Size () != 2)
        Fail (where, "must be a point [x, y]");
    return {Number (value[0], Item (where, 0), -limit, limit), Number (value[1], Item (where, 1), -limit, limit)};
}

const std::pair<const char*, GS::Int32> ViewTypeNames[] = {{"FloorPlan", APIDrawingLink_FloorPlan},
                                                           {"Section", APIDrawingLink_Section},
                                                           {"Elevation", APIDrawingLink_Elevation}};

// A number from 0 to 63 is kept as it is, so a view type without a name reads back what
// WriteViewType wrote as a number; a text must be one of the three names.
GS::Int32 ViewType (const Value& value, const std::string& where)
{
    if (value.IsInt ())
        return Whole (value, where, 0, 63);
    const std::string name = Text (value, where, 32);
    for (const auto& entry : ViewTypeNames)
        if (name == entry.first)
            return entry.second;
    Fail (where, "unknown view type \"" + name + "\"");
}

// An absent member gives otherwise; a present one must be a JSON bool, so "outside": 1 is refused
// rather than taken as true.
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
    OnlyMembers (
        value, at,
        {"guid", "name", "view", "viewType", "position", "angle", "scale", "magnification", "outside", "upToDate"});
    DrawingRecord drawing;
    drawing.guid = ElementGuid (Required (value, at, "guid"), Member (at, "guid"));
    // Checked against drawings and model elements; ReadSectionElements checks its GUIDs against
    // drawings as well.
    if (model->FindDrawing (drawing.guid) != nullptr || model->elements.Get (drawing.guid) != nullptr)
        Fail (Member (at, "guid"), "another element has this GUID");
    drawing.layout = layout;
    // Text bounds the name to the bytes the drawing can hold; DrawingNameOutsideFile then refuses
    // a NUL inside it or text that is no UTF-8.
    const std::string name = Text (Required (value, at, "name"), Member (at, "name"), MaxDrawingNameBytes);
    const std::string badName = DrawingNameOutsideFile (name);
    if (!badName.empty ())
        Fail (Member (at, "name"), badName);
    // At most MaxDrawingNameBytes bytes are copied, one fewer than the array holds, so the last
    // byte is never written here.
    std::memcpy (drawing.drawing.name, name.c_str (), name.size ());
    // The position is read with the whole double range so that the table decides, and a bad x
    // fails as "position[0]".
    drawing.drawing.pos =
        PlanPoint (Required (value, at, "position"), Member (at, "position"), std::numeric_limits<double>::max ());
    // The model's own numbers, so that each reads back bit for bit (the angle in radians).
    if (const Value* angle = Find (value, "angle"))
        drawing.drawing.angle = AnyNumber (*angle, Member (at, "angle"));
    if (const Value* scale = Find (value, "scale"))
        drawing.drawing.ratio = AnyNumber (*scale, Member (at, "scale"));
    if (const Value* magnification = Find (value, "magnification"))
        drawing.drawing.magnification = AnyNumber (*magnification, Member (at, "magnification"));
    std::string why;
    if (const DrawingNumber* outside = NumberOutside (drawing.drawing, &why))
        Fail (Member (at, outside->member), why);
    drawing.drawing.drawingGuid = drawing.guid;
    const bool outside = Flag (value, "outside", at, false);
    // A file outside the project gets link type 2 and view link 0 and needs no "view"; a view of
    // the project gets 1 and 1. WriteDrawing takes any other pair as outside.
    drawing.link.linkTypeID = outside ? 2 : 1;
    drawing.link.viewLink = outside ? 0 : 1;
    if (!outside)
        drawing.link.viewGuid = NavigatorItem (Required (value, at, "view"), Member (at, "view"), *model).item.guid;
    drawing.link.viewType = ViewType (Required (value, at, "viewType"), Member (at, "viewType"));
    // A drawing without "upToDate" counts as up to date.
    drawing.status = Flag (value, "upToDate", at, true) ? APIDrawingStatus_UpToDate : APIDrawingStatus_NotUpToDate;
    model->drawings.push_back (drawing);
}

}  // namespace

// maxDrawings bounds the drawings of all layouts together: with 10 allowed, layouts of 6 and 5
// drawings fail at the second layout's list before any of its drawings is read. EnsureLayout gives
// the layout item its layout record even when the entry has no size or drawings.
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
            // Every layout record with this GUID gets the size, which must be larger than zero
            // both ways; an entry without "size" leaves the record as EnsureLayout made it.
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

// The same check that reading applies to a drawing's name.
std::string DrawingNameOutsideFile (const std::string& name)
{
    return NulEndedNameOutside (name, MaxDrawingNameBytes);
}

// The message starts with the table member that fails, e.g. "angle: ", followed by OutsideRange's
// reason.
std::string DrawingNumbersOutsideFile (const API_DrawingType& drawing)
{
    std::string why;
    if (const DrawingNumber* outside = NumberOutside (drawing, &why))
        return std::string (outside->member) + ": " + why;
    return {};
}

// The element count is checked once against the whole list before any entry is read.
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
        // "Section" becomes a cut plane, "Elevation" an elevation.
        section.type = type == "Section" ? API_CutPlaneID : API_ElevationID;
        const Value& line = Required (entry, at, "line");
        if (!line.IsArray () || line.Size () != 2)
            Fail (Member (at, "line"), "must be two points");
        section.lineStart = PlanPoint (line[0], Item (Member (at, "line"), 0));
        section.lineEnd = PlanPoint (line[1], Item (Member (at, "line"), 1));
        // The view direction is read as a point bounded like a coordinate.
        section.viewDirection = PlanPoint (Required (entry, at, "towards"), Member (at, "towards"));
        // The element and its view's navigator item name each other by the element's GUID.
        const Value& viewValue = Required (entry, at, "view");
        const NavigatorEntry& view = NavigatorItem (viewValue, Member (at, "view"), *model);
        // The navigator item must be of the element's kind: a section element needs a section
        // item, an elevation an elevation item.
        const API_NavigatorItemTypeID wanted =
            section.type == API_CutPlaneID ? API_SectionNavItem : API_ElevationNavItem;
        if (view.item.itemType != wanted)
            Fail (Member (at, "view"), "names no " + type + " item");
        // Find returns the item just found by this GUID. The item's sourceGuid and the record's
        // navItemGuid both take the element's GUID, and viewGuid the item's.
        model->navigator.Find (view.item.guid)->item.sourceGuid = section.guid;
        section.view.navItemGuid = section.guid;
        section.view.viewGuid = view.item.guid;
        model->sections.push_back (section);
    }
}

namespace {

// Two doubles, unbounded on writing.
void WritePlanPoint (ProjectWriter& writer, const API_Coord& point)
{
    writer.StartArray ();
    writer.Double (point.x);
    writer.Double (point.y);
    writer.EndArray ();
}

// A named type goes out as its name, any other as its number, which ViewType reads back when it
// lies from 0 to 63.
void WriteViewType (ProjectWriter& writer, GS::Int32 type)
{
    for (const auto& entry : ViewTypeNames) {
        if (entry.second == type) {
            writer.String (entry.first);
            return;
        }
    }
    writer.Int (type);
}

void WriteDrawing (ProjectWriter& writer, const DrawingRecord& drawing)
{
    writer.StartObject ();
    writer.Key ("guid");
    WriteGuid (writer, drawing.guid);
    writer.Key ("name");
    writer.String (drawing.drawing.name,
                   static_cast<rapidjson::SizeType> (strnlen (drawing.drawing.name, sizeof drawing.drawing.name)));
    // Outside unless the link is the 1 and 1 pair that the reader sets for a view of the project.
    const bool outside = drawing.link.linkTypeID != 1 || drawing.link.viewLink != 1;
    if (outside) {
        writer.Key ("outside");
        writer.Bool (true);
    } else {
        writer.Key ("view");
        WriteGuid (writer, drawing.link.viewGuid);
    }
    writer.Key ("viewType");
    WriteViewType (writer, drawing.link.viewType);
    writer.Key ("position");
    WritePlanPoint (writer, drawing.drawing.pos);
    writer.Key ("angle");
    writer.Double (drawing.drawing.angle);
    writer.Key ("scale");
    writer.Double (drawing.drawing.ratio);
    writer.Key ("magnification");
    writer.Double (drawing.drawing.magnification);
    writer.Key ("upToDate");
    writer.Bool (drawing.status == APIDrawingStatus_UpToDate);
    writer.EndObject ();
}

}  // namespace

// Each layout's drawings are found by scanning every drawing for its layout's GUID, so a drawing
// whose layout is not written is not written either.
void WriteLayouts (ProjectWriter& writer, const ModelState& model)
{
    writer.Key ("layouts");
    writer.StartArray ();
    for (const LayoutRecord& layout : model.layouts) {
        // A layout is read back through its item of the layout map; one without is no user's.
        const NavigatorEntry* item = model.navigator.Find (layout.database);
        if (item == nullptr || item->item.itemType != API_LayoutNavItem)
            continue;
        writer.StartObject ();
        writer.Key ("layout");
        WriteGuid (writer, layout.database);
        writer.Key ("size");
        WritePlanPoint (writer, {layout.width, layout.height});
        writer.Key ("drawings");
        writer.StartArray ();
        for (const DrawingRecord& drawing : model.drawings) {
            if (drawing.layout == layout.database)
                WriteDrawing (writer, drawing);
        }
        writer.EndArray ();
        writer.EndObject ();
    }
    writer.EndArray ();
}

// Any type other than a cut plane goes out as "Elevation". The view's GUID is written so that
// reading links the element and its navigator item again.
void WriteSectionElements (ProjectWriter& writer, const ModelState& model)
{
    writer.Key ("sectionElements");
    writer.StartArray ();
    for (const SectionRecord& section : model.sections) {
        writer.StartObject ();
        writer.Key ("guid");
        WriteGuid (writer, section.guid);
        writer.Key ("type");
        writer.String (section.type == API_CutPlaneID ? "Section" : "Elevation");
        writer.Key ("view");
        WriteGuid (writer, section.view.viewGuid);
        writer.Key ("line");
        writer.StartArray ();
        WritePlanPoint (writer, section.lineStart);
        WritePlanPoint (writer, section.lineEnd);
        writer.EndArray ();
        writer.Key ("towards");
        WritePlanPoint (writer, section.viewDirection);
        writer.EndObject ();
    }
    writer.EndArray ();
}

}  // namespace Host
