// Element descriptions: the host's type names by number, reading an element from the model, and
// the two JSON forms as text.
#include <climits>
#include <string>

#include <gtest/gtest.h>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "ACAPinc.h"
#include "ElementDTO.hpp"
#include "StandIn/Host.hpp"
#include "StandIn/Model.hpp"

namespace {

namespace Model = StandIn::Model;

// A fixed GUID text lets the expected JSON be written out in full, character by character.
constexpr const char* WallGuidText = "0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9";

// Pairs a host element type number with the exact name TypeIdToString must return for it.
struct TypeRow {
    int number;
    const char* name;
};

// Every host element type number with its name.
constexpr TypeRow TypeRows[] = {
    {0, "ZombieElemID"},
    {1, "WallID"},
    {2, "ColumnID"},
    {3, "BeamID"},
    {4, "WindowID"},
    {5, "DoorID"},
    {6, "ObjectID"},
    {7, "LampID"},
    {8, "SlabID"},
    {9, "RoofID"},
    {10, "MeshID"},
    {11, "DimensionID"},
    {12, "RadialDimensionID"},
    {13, "LevelDimensionID"},
    {14, "AngleDimensionID"},
    {15, "TextID"},
    {16, "LabelID"},
    {17, "ZoneID"},
    {18, "HatchID"},
    {19, "LineID"},
    {20, "PolyLineID"},
    {21, "ArcID"},
    {22, "CircleID"},
    {23, "SplineID"},
    {24, "HotspotID"},
    {25, "CutPlaneID"},
    {26, "CameraID"},
    {27, "CamSetID"},
    {28, "GroupID"},
    {29, "SectElemID"},
    {30, "DrawingID"},
    {31, "PictureID"},
    {32, "DetailID"},
    {33, "ElevationID"},
    {34, "InteriorElevationID"},
    {35, "WorksheetID"},
    {36, "HotlinkID"},
    {37, "CurtainWallID"},
    {38, "CurtainWallSegmentID"},
    {39, "CurtainWallFrameID"},
    {40, "CurtainWallPanelID"},
    {41, "CurtainWallJunctionID"},
    {42, "CurtainWallAccessoryID"},
    {43, "ShellID"},
    {44, "SkylightID"},
    {45, "MorphID"},
    {46, "ChangeMarkerID"},
    {47, "StairID"},
    {48, "RiserID"},
    {49, "TreadID"},
    {50, "StairStructureID"},
    {51, "RailingID"},
    {52, "RailingToprailID"},
    {53, "RailingHandrailID"},
    {54, "RailingRailID"},
    {55, "RailingPostID"},
    {56, "RailingInnerPostID"},
    {57, "RailingBalusterID"},
    {58, "RailingPanelID"},
    {59, "RailingSegmentID"},
    {60, "RailingNodeID"},
    {61, "RailingBalusterSetID"},
    {62, "RailingPatternID"},
    {63, "RailingToprailEndID"},
    {64, "RailingHandrailEndID"},
    {65, "RailingRailEndID"},
    {66, "RailingToprailConnectionID"},
    {67, "RailingHandrailConnectionID"},
    {68, "RailingRailConnectionID"},
    {69, "RailingEndFinishID"},
};

// The rapidjson Writer emits no whitespace, so two values compare as exact strings; building the
// result from GetSize keeps the buffer's full length.
std::string Compact (const rapidjson::Value& value)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer (buffer);
    value.Accept (writer);
    return std::string (buffer.GetString (), buffer.GetSize ());
}

// The model is emptied before and after each test and call failures are cleared, so neither
// elements nor failures carry over into the next test.
class ElementDTOTest : public ::testing::Test {
protected:
    void SetUp () override { Model::Reset (); }
    void TearDown () override
    {
        StandIn::ClearFailures ();
        Model::Reset ();
    }

    static API_Guid AddElement (int type, API_Guid guid = {})
    {
        Model::ElementSpec spec;
        spec.type = static_cast<API_ElemTypeID> (type);
        spec.guid = guid;
        return Model::AddElement (spec);
    }
};

TEST_F (ElementDTOTest, EveryHostTypeHasItsName)
{
    // Seventy rows numbered 0 to 69, together with the next test, pin down exactly where the known
    // range begins and ends.
    ASSERT_EQ (std::size (TypeRows), 70u);
    for (const TypeRow& row : TypeRows) {
        SCOPED_TRACE (row.number);
        EXPECT_EQ (ElementDTO::TypeIdToString (row.number), row.name);
    }
}

TEST_F (ElementDTOTest, NumbersOutsideTheHostsTypesAreUnknown)
{
    // 70 is the first number past the last row, and INT_MIN and INT_MAX cover the ends of the int
    // range.
    for (const int number : {-1, 70, 71, 1000, INT_MIN, INT_MAX}) {
        SCOPED_TRACE (number);
        EXPECT_EQ (ElementDTO::TypeIdToString (number), "unknown");
    }
}

TEST_F (ElementDTOTest, DescribesAnElementOfEveryType)
{
    for (const TypeRow& row : TypeRows) {
        if (row.number == API_ZombieElemID)
            continue;  // no element has the "every type" number
        SCOPED_TRACE (row.number);
        const API_Guid guid = AddElement (row.number);
        ASSERT_NE (guid, APINULLGuid);
        const ElementDTO element (guid);
        // id is the GUID's string form and typeId the decimal text of the number; a group, for
        // example, gives "28".
        EXPECT_EQ (element.id, APIGuidToString (guid).ToCStr ().Get ());
        EXPECT_EQ (element.type, row.name);
        EXPECT_EQ (element.typeId, std::to_string (row.number));
    }
}

TEST_F (ElementDTOTest, BothFormsOfAWallAreTheSameCompactObject)
{
    const API_Guid wall = AddElement (API_WallID, APIGuidFromString (WallGuidText));
    ASSERT_NE (wall, APINULLGuid);
    const ElementDTO element (wall);
    // The keys must come in this order: id, typeId, type.
    const std::string expected = std::string (R"({"id":")") + WallGuidText + R"(","typeId":"1","type":"WallID"})";

    rapidjson::Document document;
    // The document starts as a three-item array; AddToJson must replace the whole root, because
    // the result is the object alone.
    document.Parse (R"([1,{"id":"old"},"dropped"])");
    element.AddToJson (&document);
    EXPECT_EQ (Compact (document), expected);

    rapidjson::Document other;
    // ToJson builds the value with the other document's allocator and yields the same text.
    EXPECT_EQ (Compact (element.ToJson (&other)), expected);
}

TEST_F (ElementDTOTest, DescriptionsAppendToAnArrayRootInOrder)
{
    const API_Guid wall = AddElement (API_WallID, APIGuidFromString (WallGuidText));
    const API_Guid group = AddElement (API_GroupID);
    const std::string groupText = APIGuidToString (group).ToCStr ().Get ();

    rapidjson::Document document;
    document.SetArray ();
    for (const API_Guid& guid : {wall, group})
        document.PushBack (ElementDTO (guid).ToJson (&document), document.GetAllocator ());

    EXPECT_EQ (Compact (document), std::string (R"([{"id":")") + WallGuidText +
                                       R"(","typeId":"1","type":"WallID"},{"id":")" + groupText +
                                       R"(","typeId":"28","type":"GroupID"}])");
}

TEST_F (ElementDTOTest, AnElementTheHostCannotGiveIsDescribedByEmptyTexts)
{
    const API_Guid wall = AddElement (API_WallID);
    const API_Guid removed = AddElement (API_SlabID);
    ASSERT_EQ (
        ACAPI_CallUndoableCommand ("remove", [&] { return ACAPI_Element_Delete (GS::Array<API_Guid> {removed}); }),
        NoError);

    struct Case {
        const char* what;
        API_Guid guid;
        bool hostFails;
    };
    // Four ways of finding no element: a GUID never added, the null GUID, a deleted slab, and a
    // host read made to return an error.
    const Case cases[] = {
        {"unknown GUID", APIGuidFromString ("11111111-2222-3333-4444-555555555555"), false},
        {"null GUID", APINULLGuid, false},
        {"deleted element", removed, false},
        {"host read fails", wall, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.what);
        // The host read fails only while this one description is built; the failures are cleared
        // right after, so later calls in the loop read normally.
        if (c.hostFails)
            StandIn::FailCall ("ACAPI_Element_Get", APIERR_GENERAL);
        const ElementDTO element (c.guid);
        StandIn::ClearFailures ();
        EXPECT_EQ (element.id, "");
        EXPECT_EQ (element.type, "");
        EXPECT_EQ (element.typeId, "");

        rapidjson::Document document;
        element.AddToJson (&document);
        // Even with no element, all three keys are written, each with an empty string.
        EXPECT_EQ (Compact (document), R"({"id":"","typeId":"","type":""})");
    }
}

// Texts that need escapes are written escaped in both forms, NUL included, and the object keeps
// its own copies: changing the description afterwards changes nothing written.
TEST_F (ElementDTOTest, TextsAreEscapedAndCopiedIntoTheDocument)
{
    ElementDTO element (APINULLGuid);
    element.id = "quote\" backslash\\ slash/";
    // The length 22 is needed because the literal holds a NUL; without it, the string would stop
    // after "nul".
    element.type = std::string ("line\nbreak\ttab\x01nul\0end", 22);
    element.typeId = "\xC3\xA9t\xC3\xA9";  // UTF-8, written as it is
    const std::string expected = R"({"id":"quote\" backslash\\ slash/","typeId":")"
                                 "\xC3\xA9t\xC3\xA9"
                                 R"(","type":"line\nbreak\ttab\u0001nul\u0000end"})";

    rapidjson::Document document;
    // The object is taken before the texts are overwritten with 'x' at unchanged lengths, so
    // matching text in both forms shows each holds its own copies.
    const rapidjson::Value object = element.ToJson (&document);
    element.AddToJson (&document);
    element.id.assign (element.id.size (), 'x');
    element.type.assign (element.type.size (), 'x');
    element.typeId.assign (element.typeId.size (), 'x');

    EXPECT_EQ (Compact (object), expected);
    EXPECT_EQ (Compact (document), expected);
}

}  // namespace
