/*
 * Builds the short JSON description of one host element. The constructor reads the element by GUID
 * and fills id, typeId and type as text, taking the type name from a table indexed by the type
 * number. ToJson returns a new object, and AddToJson makes that object the document's root. Both
 * go through AddMembers, so both outputs carry the same three members, with their texts copied
 * into the document's allocator.
 */
#include "ElementDTO.hpp"

#include <array>

namespace {

// Indexed by the host's element type number.
constexpr std::array<const char*, 70> TypeNames {
    "ZombieElemID",
    "WallID",
    "ColumnID",
    "BeamID",
    "WindowID",
    "DoorID",
    "ObjectID",
    "LampID",
    "SlabID",
    "RoofID",
    "MeshID",
    "DimensionID",
    "RadialDimensionID",
    "LevelDimensionID",
    "AngleDimensionID",
    "TextID",
    "LabelID",
    "ZoneID",
    "HatchID",
    "LineID",
    "PolyLineID",
    "ArcID",
    "CircleID",
    "SplineID",
    "HotspotID",
    "CutPlaneID",
    "CameraID",
    "CamSetID",
    "GroupID",
    "SectElemID",
    "DrawingID",
    "PictureID",
    "DetailID",
    "ElevationID",
    "InteriorElevationID",
    "WorksheetID",
    "HotlinkID",
    "CurtainWallID",
    "CurtainWallSegmentID",
    "CurtainWallFrameID",
    "CurtainWallPanelID",
    "CurtainWallJunctionID",
    "CurtainWallAccessoryID",
    "ShellID",
    "SkylightID",
    "MorphID",
    "ChangeMarkerID",
    "StairID",
    "RiserID",
    "TreadID",
    "StairStructureID",
    "RailingID",
    "RailingToprailID",
    "RailingHandrailID",
    "RailingRailID",
    "RailingPostID",
    "RailingInnerPostID",
    "RailingBalusterID",
    "RailingPanelID",
    "RailingSegmentID",
    "RailingNodeID",
    "RailingBalusterSetID",
    "RailingPatternID",
    "RailingToprailEndID",
    "RailingHandrailEndID",
    "RailingRailEndID",
    "RailingToprailConnectionID",
    "RailingHandrailConnectionID",
    "RailingRailConnectionID",
    "RailingEndFinishID",
};

rapidjson::Value CopiedText (const std::string& text, rapidjson::Document::AllocatorType& allocator)
{
    // The text is copied with its explicit length into the document's allocator, so the value
    // stays valid after this DTO and its strings are gone.
    return rapidjson::Value (text.c_str (), static_cast<rapidjson::SizeType> (text.size ()), allocator);
}

}  // namespace

ElementDTO::ElementDTO (API_Guid guid)
{
    API_Element element {};
    element.header.guid = guid;
    // On a failed read all three fields stay empty, and the JSON still carries them as empty
    // strings.
    if (ACAPI_Element_Get (&element, 0) != NoError)
        return;
    id = APIGuidToString (element.header.guid).ToCStr ().Get ();
    // For example, type number 1 gives type "WallID" and typeId "1".
    const int number = static_cast<int> (element.header.type.typeID);
    type = TypeIdToString (number);
    typeId = std::to_string (number);
}

std::string ElementDTO::TypeIdToString (int typeId)
{
    // Negative numbers are rejected before the cast to size_t, which would otherwise wrap them to
    // huge indexes. For example, both -1 and 70 give "unknown".
    if (typeId < 0 || static_cast<std::size_t> (typeId) >= TypeNames.size ())
        return "unknown";
    return TypeNames[static_cast<std::size_t> (typeId)];
}

rapidjson::Value ElementDTO::ToJson (rapidjson::Document* document) const
{
    rapidjson::Value object (rapidjson::kObjectType);
    AddMembers (object, document->GetAllocator ());
    return object;
}

void ElementDTO::AddToJson (rapidjson::Document* document) const
{
    // SetObject discards whatever the root held before, so members never pile up across calls.
    document->SetObject ();
    AddMembers (*document, document->GetAllocator ());
}

// The member order is the description's own, whatever the fields' order.
void ElementDTO::AddMembers (rapidjson::Value& object, rapidjson::Document::AllocatorType& allocator) const
{
    object.AddMember ("id", CopiedText (id, allocator), allocator);
    object.AddMember ("typeId", CopiedText (typeId, allocator), allocator);
    object.AddMember ("type", CopiedText (type, allocator), allocator);
}
