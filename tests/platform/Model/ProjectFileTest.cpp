// Project files: what a good file gives the model, the clear refusal of bad files (the model and
// the open project untouched) and the project events of opening and closing.
#include <algorithm>
#include <array>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "ACAPinc.h"
#include "StandIn/Host.hpp"
#include "StandIn/Model.hpp"
#include "TempDir.hpp"

namespace {

namespace Model = StandIn::Model;

// The sample project under the folder the build passes in as STANDIN_SAMPLES_DIR. Several tests
// rely on its 44 elements, three stories, two layouts and navigator.
const std::string SampleProject = std::string (STANDIN_SAMPLES_DIR) + "/harbour-office.json";

// Filled by RecordProjectEvent in the order the host fires events; SetUp and the tests clear it.
// The two values below it are written only on a close.
std::vector<API_NotifyEventID> events;
bool openDuringClose = false;
std::size_t elementsDuringClose = 0;

// Records each event. On a close it also notes whether the project still counts as open and how
// many elements the model holds at that moment, so a test can check what an add-on sees while a
// project closes. It always answers NoError.
GSErrCode RecordProjectEvent (API_NotifyEventID event, GS::Int32)
{
    events.push_back (event);
    if (event == APINotify_Close) {
        openDuringClose = Model::ProjectOpen ();
        elementsDuringClose = Model::ElementCount ();
    }
    return NoError;
}

// Each test starts with no project, an empty model and the recorder catching open and close.
// TearDown unregisters the recorder (0 and null) before closing, so the close there records
// nothing.
class ProjectFileTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        Model::CloseProject ();
        Model::Reset ();
        events.clear ();
        ASSERT_EQ (NoError,
                   ACAPI_ProjectOperation_CatchProjectEvent (APINotify_Open | APINotify_Close, &RecordProjectEvent));
    }
    void TearDown () override
    {
        ACAPI_ProjectOperation_CatchProjectEvent (0, nullptr);
        Model::CloseProject ();
        Model::Reset ();
    }

    // Writes the text byte for byte, in binary with no newline translation, and returns its path.
    // The stream is a temporary, so it is flushed and closed before the path is returned.
    std::string Write (const std::string& name, const std::string& text)
    {
        const std::string path = dir.File (name);
        std::ofstream (path, std::ios::binary) << text;
        return path;
    }

    testsupport::TempDir dir;
};

// Wraps members in the top-level object with the format and version the reader needs. Project("")
// gives {"format": "addon-host-project", "version": 1}, and non-empty members follow after a
// comma.
std::string Project (const std::string& members)
{
    return R"({"format": "addon-host-project", "version": 1)" + (members.empty () ? "" : ", " + members) + "}";
}

// One element with a fixed GUID; the members follow the GUID and must not end with a comma.
std::string OneElement (const std::string& members)
{
    return Project (R"("elements": [{"guid": "0F3C3B12-8A4D-4C6E-9B1F-2D3E4F5A6B7C", )" + members + "}]");
}

// A view map of the items given.
std::string NavigatorItems (const std::string& items)
{
    // The items go into the array as given, so the caller supplies the commas between them.
    return Project (R"("navigator": [{"map": 2, "items": [)" + items + "]}]");
}

// A unit box, so each element case is otherwise complete and fails only on the one thing it
// breaks.
const std::string Box = R"("box": {"min": [0, 0, 0], "max": [1, 1, 1]})";

// A file the reader must refuse: a name used for the trace and the file name, the text, and a part
// the error message must contain.
struct BadFile {
    const char* name;
    std::string text;
    const char* error;  // a part of the message
};

// One outside drawing on a layout, with the members given beside its GUID, name and view type.
std::string Drawing (const std::string& members)
{
    // The layout entry names the navigator item listed just before it, so only the members given
    // can make the file bad. They follow "outside": true and must not start with a comma.
    return Project (
        R"("navigator": [{"map": 4, "items": [{"guid": "0F3C3B12-8A4D-4C6E-9B1F-2D3E4F5A6B7C",)"
        R"( "type": "Layout", "name": "L"}]}], "layouts": [{"layout": "0F3C3B12-8A4D-4C6E-9B1F-2D3E4F5A6B7C",)"
        R"( "drawings": [{"guid": "1A3C3B12-8A4D-4C6E-9B1F-2D3E4F5A6B7C", "name": "d", "viewType": 1,)"
        R"( "outside": true, )" +
        members + "}]}]");
}

TEST_F (ProjectFileTest, BadFilesAreRefusedWithTheirPlaceAndLeaveTheModelAsItWas)
{
    // 100000 opening brackets then as many closing ones: well-formed JSON nested far beyond the
    // limit of 8 levels.
    const std::string deep = std::string (100000, '[') + std::string (100000, ']');
    // 17u << 20 is 17825792 spaces inside an otherwise valid project, more than the 16777216-byte
    // limit.
    const std::string huge = Project (R"("elements": [)" + std::string (17u << 20, ' ') + "]");
    // Each part is found anywhere in the message, so short endings such as "is no JSON" suffice.
    // 1e400 is refused by the parser as no JSON, while 1.8e308 parses and then overflows when
    // rounded to a double. "0E98" is a valid number but no object. The lower-case GUID repeats the
    // first, so case does not tell GUIDs apart. With no library parts the allowed libInd range is
    // 1 to 0, and with one layer the layer range is 1 to 1.
    const std::vector<BadFile> cases = {
        {"NotJson", "{\"format\": ", "is no JSON (byte"},
        {"NoObject", "[1, 2]", "must be an object"},
        {"DeepNesting", deep, "nests deeper than 8 levels"},
        {"TooLarge", huge, "is larger than 16777216 bytes"},
        {"NulByte", Project ("") + std::string (1, '\0') + "junk", "holds a NUL byte"},
        {"CutCharacter", "{\"format\": \"\xE6", "is no JSON"},
        {"BadUtf8", Project ("\"stories\": [{\"index\": 0, \"level\": 0, \"name\": \"\xC3\x28\"}]"), "is no JSON"},
        // A lone surrogate is no character: it was read as bytes that are no UTF-8, so the project
        // opened and saved, and did not open again.
        {"LoneSurrogate", Project (R"("stories": [{"index": 0, "level": 0, "name": "Erdgeschoss \udedf"}])"),
         "holds a lone surrogate, which is no character (byte 105)"},
        {"OtherFormat", R"({"format": "drawing", "version": 1})", "format: must be \"addon-host-project\""},
        {"NoVersion", R"({"format": "addon-host-project"})", "the member \"version\" is missing"},
        {"NewerVersion", R"({"format": "addon-host-project", "version": 2})", "version: this host reads version 1"},
        {"UnknownMember", Project (R"("colour": "red")"), "unknown member \"colour\""},
        {"LayoutOfNoItem", Project (R"("layouts": [{"layout": "0F3C3B12-8A4D-4C6E-9B1F-2D3E4F5A6B7C"}])"),
         "layouts[0].layout: names no navigator item"},
        {"UnknownDrawingViewType",
         Project (
             R"("navigator": [{"map": 4, "items": [{"guid": "0F3C3B12-8A4D-4C6E-9B1F-2D3E4F5A6B7C",)"
             R"( "type": "Layout", "name": "L"}]}], "layouts": [{"layout": "0F3C3B12-8A4D-4C6E-9B1F-2D3E4F5A6B7C",)"
             R"( "drawings": [{"guid": "1A3C3B12-8A4D-4C6E-9B1F-2D3E4F5A6B7C", "name": "d", "viewType": "Plan",)"
             R"( "position": [0, 0], "outside": true}]}])"),
         "layouts[0].drawings[0].viewType: unknown view type \"Plan\""},
        // A drawing's name ends at its first NUL: one inside would cut the name, not keep it.
        {"DrawingNameWithNul",
         Project (
             R"("navigator": [{"map": 4, "items": [{"guid": "0F3C3B12-8A4D-4C6E-9B1F-2D3E4F5A6B7C",)"
             R"( "type": "Layout", "name": "L"}]}], "layouts": [{"layout": "0F3C3B12-8A4D-4C6E-9B1F-2D3E4F5A6B7C",)"
             R"( "drawings": [{"guid": "1A3C3B12-8A4D-4C6E-9B1F-2D3E4F5A6B7C", "name": "Plan\u0000B",)"
             R"( "viewType": 1, "position": [0, 0], "outside": true}]}])"),
         "layouts[0].drawings[0].name: holds a NUL byte"},
        {"DrawingOfZeroScale", Drawing (R"("position": [0, 0], "scale": 0)"),
         "layouts[0].drawings[0].scale: must lie between"},
        {"DrawingFarAway", Drawing (R"("position": [0, -1000000.001])"),
         "layouts[0].drawings[0].position[1]: must lie between"},
        {"DrawingPositionOfText", Drawing (R"("position": [0, "1"])"),
         "layouts[0].drawings[0].position[1]: must be a number"},
        {"DrawingPositionOfThree", Drawing (R"("position": [0, 1, 2])"),
         "layouts[0].drawings[0].position: must be a point [x, y]"},
        {"NoGuid", Project (R"("elements": [{"type": "Wall", )" + Box + "}]"),
         "elements[0]: the member \"guid\" is missing"},
        {"BadGuid", Project (R"("elements": [{"guid": "nope", "type": "Wall", )" + Box + "}]"),
         "elements[0].guid: \"nope\" is no GUID"},
        {"NullGuid",
         Project (R"("elements": [{"guid": "00000000-0000-0000-0000-000000000000", "type": "Wall", )" + Box + "}]"),
         "is no GUID (or the null GUID)"},
        {"SameGuidTwice",
         Project (R"("elements": [{"guid": "0F3C3B12-8A4D-4C6E-9B1F-2D3E4F5A6B7C", "type": "Wall", )" + Box +
                  R"(}, {"guid": "0f3c3b12-8a4d-4c6e-9b1f-2d3e4f5a6b7c", "type": "Slab", )" + Box + "}]"),
         "elements[1].guid: another element has this GUID"},
        {"UnknownType", OneElement (R"("type": "Tower", )" + Box), "unknown element type \"Tower\""},
        {"TypeNumberTooLarge", OneElement (R"("type": 70, )" + Box), "elements[0].type: must be a whole number"},
        {"NoBox", OneElement (R"("type": "Wall")"), "the member \"box\" is missing"},
        {"BoxUpsideDown", OneElement (R"("type": "Wall", "box": {"min": [0, 0, 2], "max": [1, 1, 1]})"),
         "elements[0].box: min lies above max"},
        {"PointOfTwo", OneElement (R"("type": "Wall", "box": {"min": [0, 0], "max": [1, 1, 1]})"),
         "elements[0].box.min: must be a point [x, y, z]"},
        {"FarAway", OneElement (R"("type": "Wall", "box": {"min": [0, 0, 0], "max": [1e7, 1, 1]})"),
         "elements[0].box.max[0]: must lie between"},
        {"NumberOverflows", OneElement (R"("type": "Wall", "box": {"min": [0, 0, 0], "max": [1e400, 1, 1]})"),
         "is no JSON"},
        {"NumberOverflowsWhenRounded",
         OneElement (R"("type": "Wall", "box": {"min": [0, 0, 0], "max": [1.8e308, 1, 1]})"),
         "holds a number no double holds (byte"},
        {"NumberUnderflows", Project (R"("stories": [{"index": 0, "level": 1e-400}])"),
         "holds a number no double holds"},
        {"ZeroWithLargeExponent", "0E98", "the project: must be an object"},
        {"ShownAsText", OneElement (R"("type": "Wall", "shownIn3D": "yes", )" + Box),
         "elements[0].shownIn3D: must be true or false"},
        {"IfcGuidTooLong", OneElement (R"("type": "Wall", "ifcGuid": "0123456789012345678901X", )" + Box),
         "elements[0].ifcGuid: is longer than 22 bytes"},
        {"IfcGuidFirstDigit", OneElement (R"("type": "Wall", "ifcGuid": "4zzzzzzzzzzzzzzzzzzzzz", )" + Box),
         "is no IFC GUID"},
        {"StoryNotInProject",
         Project (
             R"("stories": [{"index": 0, "level": 0}], "elements": [{"guid": "0F3C3B12-8A4D-4C6E-9B1F-2D3E4F5A6B7C", "type": "Wall", "story": 3, )" +
             Box + "}]"),
         "elements[0].story: names no story of the project"},
        // Saved, it would name story 0, and the project would not open again.
        {"ElementWithoutStoryOfAProjectWithoutStory0",
         Project (
             R"("stories": [{"index": 1, "level": 0}], "elements": [{"guid": "0F3C3B12-8A4D-4C6E-9B1F-2D3E4F5A6B7C", "type": "Wall", )" +
             Box + "}]"),
         "elements[0].story: is missing, and the project has no story 0"},
        {"StoryTwice", Project (R"("stories": [{"index": 1, "level": 0}, {"index": 1, "level": 3}])"),
         "stories[1].index: story 1 appears twice"},
        {"StoryNameTooLong",
         Project (R"("stories": [{"index": 0, "level": 0, "name": ")" + std::string (64, 'n') + "\"}]"),
         "stories[0].name: is longer than 63 bytes"},
        // A story's name ends at its first NUL, as a drawing's does: "Ground" would be saved.
        {"StoryNameWithNul", Project (R"("stories": [{"index": 0, "level": 0, "name": "Ground\u0000 Floor"}])"),
         "stories[0].name: holds a NUL byte"},
        {"CurrentStoryMissing", Project (R"("stories": [{"index": 0, "level": 0}], "currentStory": 2)"),
         "currentStory: names no story"},
        {"CameraOnTarget", Project (R"("camera": {"position": [1, 2, 3], "target": [1, 2, 3]})"),
         "camera: the position and the target are one point"},
        // Apart in the file, one point once a difference, turn or offset rounds them.
        {"CameraOnTargetAfterRounding", Project (R"("camera": {"position": [0, 0, 0], "target": [0, 0, 1e-300]})"),
         "camera: the position and the target are one point"},
        {"CameraOnTargetFarOut",
         Project (R"("camera": {"position": [1000, 2000, 10], "target": [1000.0000000001, 2000, 10]})"),
         "camera: the position and the target are one point"},
        // What saving keeps: objects, layers, user data and library parts.
        {"ObjectOfNoPart",
         OneElement (
             R"("type": "Object", "object": {"libInd": 1, "position": [0, 0, 0], "a": 1, "b": 1, "material": 1}, )" +
             Box),
         "elements[0].object.libInd: must be a whole number from 1 to 0"},
        {"LayerNotInProject", OneElement (R"("type": "Wall", "layer": 2, )" + Box),
         "elements[0].layer: must be a whole number from 1 to 1"},
        {"UserDataOddHex",
         OneElement (R"("type": "Wall", "userData": {"version": 10, "platformSign": 1, "hex": "abc"}, )" + Box),
         "elements[0].userData.hex: must hold an even number of hexadecimal digits"},
        {"UserDataNotHex",
         OneElement (R"("type": "Wall", "userData": {"version": 10, "platformSign": 1, "hex": "zz"}, )" + Box),
         "elements[0].userData.hex: must hold lower-case hexadecimal digits only"},
        {"SectionTypeOfThree",
         Project (R"("libraryParts": [{"name": "P", "type": 4, "sections": [{"type": "3DS", "hex": ""}]}])"),
         "libraryParts[0].sections[0].type: must be four characters"},
        {"ConeClosed", Project (R"("camera": {"position": [0, 0, 0], "target": [1, 0, 0], "viewCone": 0})"),
         "camera.viewCone: must lie between"},
        {"NavigatorMapUnknown", Project (R"("navigator": [{"map": 3}])"), "navigator[0].map: this host has maps"},
        {"NavigatorMapTwice", Project (R"("navigator": [{"map": 2}, {"map": 2}])"), "map 2 appears twice"},
        {"NavigatorParentAfterItsChild",
         NavigatorItems (
             R"({"guid": "11111111-0000-4000-8000-000000000001", "parent": "11111111-0000-4000-8000-000000000002", "type": "Perspective", "name": "v"},
                            {"guid": "11111111-0000-4000-8000-000000000002", "type": "Folder", "name": "f"})"),
         "navigator[0].items[0].parent: names no item listed before it in this map"},
        {"NavigatorItemIsItsOwnParent",
         NavigatorItems (
             R"({"guid": "11111111-0000-4000-8000-000000000001", "parent": "11111111-0000-4000-8000-000000000001", "type": "Folder", "name": "f"})"),
         "names no item listed before it"},
        {"NavigatorGuidTwice",
         NavigatorItems (R"({"guid": "11111111-0000-4000-8000-000000000001", "type": "Folder", "name": "f"},
                            {"guid": "11111111-0000-4000-8000-000000000001", "type": "Folder", "name": "g"})"),
         "navigator[0].items[1].guid: another navigator item has this GUID"},
        {"NavigatorCameraOnAFolder",
         NavigatorItems (
             R"({"guid": "11111111-0000-4000-8000-000000000001", "type": "Folder", "name": "f", "camera": {"position": [0, 0, 0], "target": [1, 0, 0]}})"),
         "only a 3D view has a camera"},
        {"NavigatorNameTooLong",
         NavigatorItems (R"({"guid": "11111111-0000-4000-8000-000000000001", "type": "Folder", "name": ")" +
                         std::string (256, 'n') + "\"}"),
         "items[0].name: is longer than 255 characters"},
        // The host tells an item's name and identifier up to their first NUL.
        {"NavigatorNameWithNul",
         NavigatorItems (R"({"guid": "11111111-0000-4000-8000-000000000001", "type": "Folder", "name": "f\u0000g"})"),
         "navigator[0].items[0].name: holds a NUL byte"},
        {"NavigatorIdWithNul",
         NavigatorItems (
             R"({"guid": "11111111-0000-4000-8000-000000000001", "type": "Folder", "name": "f", "id": "\u0000F-1"})"),
         "navigator[0].items[0].id: holds a NUL byte"},
        {"NavigatorUnknownType",
         NavigatorItems (R"({"guid": "11111111-0000-4000-8000-000000000001", "type": "Tower", "name": "t"})"),
         "unknown navigator item type \"Tower\""},
    };

    // An element added before any file is tried; after each refusal it must still be the only
    // element and still shown, so a refused file changes nothing.
    Model::ElementSpec spec;
    const API_Guid kept = Model::AddElement (spec);
    // A location is set but nothing is opened: the final checks expect no open project and no
    // events, so refusals neither open nor close anything.
    Model::SetProjectLocation ("/projects/current.json");
    for (const BadFile& c : cases) {
        SCOPED_TRACE (c.name);
        std::string error;
        const std::string path = Write (std::string (c.name) + ".json", c.text);
        EXPECT_FALSE (Model::OpenProject (path, &error));
        // The message must contain the case's part and begin with the file's path, since find must
        // return 0.
        EXPECT_NE (std::string::npos, error.find (c.error)) << error;
        EXPECT_EQ (0u, error.find (path)) << "the message names the file: " << error;
        EXPECT_EQ (1u, Model::ElementCount ());
        EXPECT_TRUE (Model::IsShownIn3D (kept));
    }
    // A missing file and a folder are both unreadable and give exactly this message, with nothing
    // after the path.
    for (const std::string& unreadable : {dir.File ("missing.json"), dir.Path ()}) {
        std::string error;
        EXPECT_FALSE (Model::OpenProject (unreadable, &error));
        EXPECT_EQ ("cannot read the project file " + unreadable, error);
    }
    EXPECT_TRUE (events.empty ());
    EXPECT_FALSE (Model::ProjectOpen ());
}

TEST_F (ProjectFileTest, TheSampleProjectGivesTheHostItsModel)
{
    std::string error;
    ASSERT_TRUE (Model::OpenProject (SampleProject, &error)) << error;
    EXPECT_EQ (44u, Model::ElementCount ());

    API_StoryInfo stories;
    // Stories 0 to 2, three in all; data is a handle indexed by story, so [1] is the first floor
    // at 3.2.
    ASSERT_EQ (NoError, ACAPI_ProjectSetting_GetStorySettings (&stories, 0));
    EXPECT_EQ (0, stories.firstStory);
    EXPECT_EQ (2, stories.lastStory);
    EXPECT_STREQ ("First Floor", (*stories.data)[1].uName);
    EXPECT_DOUBLE_EQ (3.2, (*stories.data)[1].level);
    // The story data handle is the caller's to free.
    BMKillHandle (reinterpret_cast<GSHandle*> (&stories.data));

    // The slab of the ground floor, found by the 22-character identifier the file gives it.
    API_Guid ifcId;
    // The 22-character identifier is converted to an API GUID and then looked up like any IFC
    // identifier; exactly one element holds it.
    ASSERT_EQ (NoError, ACAPI_IFC_IFCGuidToAPIGuid (GS::UniString ("2vnxz$5O1KqBRcEg5yFVXd"), &ifcId));
    GS::Array<API_Guid> found;
    ASSERT_EQ (NoError, ACAPI_Element_GetElemListByIFCIdentifier (&ifcId, nullptr, &found));
    ASSERT_EQ (1u, found.GetSize ());
    EXPECT_EQ (APIGuidFromString ("B9C7BF7F-1580-54D0-B6E6-3AA17C3DF867"), found[0]);

    GS::Array<API_Guid> hidden;
    // With the hidden filter 0xa2, one zone of the sample is hidden.
    ASSERT_EQ (NoError, ACAPI_Element_GetElemList (API_ElemType (API_ZoneID), &hidden, 0xa2, APINULLGuid));
    EXPECT_EQ (1u, hidden.GetSize ());
    GS::Array<API_Guid> columns;
    ASSERT_EQ (NoError, ACAPI_Element_GetElemList (API_ElemType (API_ColumnID), &columns, 0, APINULLGuid));
    ASSERT_EQ (12u, columns.GetSize ());
    API_Guid external {};
    // A null IFC identifier argument is allowed; only the external one is asked for.
    ASSERT_EQ (NoError, ACAPI_Element_GetIFCIdentifier (columns[0], nullptr, &external));
    EXPECT_NE (APINULLGuid, external);  // the columns came from an imported structural model

    API_GeoLocation geo;
    ASSERT_EQ (NoError, ACAPI_GeoLocation_GetGeoLocation (&geo));
    EXPECT_DOUBLE_EQ (1.3089969389957472, geo.placeInfo.north);
    EXPECT_DOUBLE_EQ (-48.25, geo.placeInfo.surveyPointY);

    API_ProjectInfo project;
    ASSERT_EQ (NoError, ACAPI_ProjectOperation_Project (&project));
    EXPECT_FALSE (project.untitled);
    ASSERT_NE (nullptr, project.location);
    // The project reports the path it was opened from and is not untitled.
    EXPECT_EQ (SampleProject, project.location->ToDisplayText ().ToUtf8 ());

    const API_3DProjectionInfo camera = Model::Projection ();
    EXPECT_TRUE (camera.isPersp);
    EXPECT_DOUBLE_EQ (-22.0, camera.persp.cameraY);
    EXPECT_DOUBLE_EQ (55.0, camera.persp.viewCone);

    // The camera sees the building: most of the picture is the model, not the background.
    const Model::Picture picture = Model::Render ();
    ASSERT_GT (picture.width * picture.height, 0);
    std::size_t drawn = 0;
    // Counts pixels whose colour differs from the first pixel, which is taken as the background; i
    // + 2 < size leaves out any partial pixel at the end.
    for (std::size_t i = 0; i + 2 < picture.rgb.size (); i += 3)
        drawn += picture.rgb[i] != picture.rgb[0] || picture.rgb[i + 1] != picture.rgb[1] ||
                 picture.rgb[i + 2] != picture.rgb[2];
    EXPECT_GT (drawn, static_cast<std::size_t> (picture.width * picture.height) / 10);
}

// A map's items below its root, walked as the host hands out children.
std::vector<API_NavigatorItem> MapItems (API_NavigatorMapID map)
{
    // Depth first with parents before children: children are pushed in reverse, so the first child
    // is popped next and the walk follows the map's listed order.
    std::vector<API_NavigatorItem> walked;
    std::vector<API_NavigatorItem> stack (1);
    // The seed carries only the root's GUID. It is asked for its children like any item but is not
    // recorded itself.
    stack[0].guid = Model::NavigatorRoot (map);
    while (!stack.empty ()) {
        API_NavigatorItem item = stack.back ();
        stack.pop_back ();
        GS::Array<API_NavigatorItem> children;
        EXPECT_EQ (NoError, ACAPI_Navigator_GetNavigatorChildrenItems (&item, &children));
        for (GS::UIndex i = children.GetSize (); i > 0; --i)
            stack.push_back (children[i - 1]);
        // Only items of a defined type are recorded, which leaves out the seed.
        if (item.itemType != API_UndefinedNavItem)
            walked.push_back (item);
    }
    return walked;
}

// The view map's items as "<user identifier>|<name>".
std::vector<std::string> ViewMap ()
{
    std::vector<std::string> walked;
    for (const API_NavigatorItem& item : MapItems (API_PublicViewMap))
        walked.push_back (std::string (item.uiId) + "|" + GS::UniString (item.uName).ToUtf8 ());
    return walked;
}

TEST_F (ProjectFileTest, TheSampleProjectsNavigatorHoldsViewsInFoldersAndLayouts)
{
    std::string error;
    ASSERT_TRUE (Model::OpenProject (SampleProject, &error)) << error;
    const std::vector<std::string> walked = ViewMap ();
    // In walk order, each folder comes just before the items inside it.
    const std::vector<std::string> views = {
        "|3D Views",     "3D-01|Entrance", "3D-02|Bird's Eye",         "|South-West Axonometry",
        "|Coordination", "|Stair core",    "C-01|Stair from the hall", "P-00|Ground Floor Plan"};
    EXPECT_EQ (views, walked);

    API_NavigatorSet layouts {};
    layouts.mapId = API_LayoutMap;
    // Asked once with an index and, in the save test, with none; both give the same layout root.
    GS::Int32 index = 1;
    ASSERT_EQ (NoError, ACAPI_Navigator_GetNavigatorSet (&layouts, &index));
    EXPECT_EQ (APIGuidFromString ("513695E0-B627-4C10-B8F0-58DE26668EFE"), layouts.rootGuid);
    API_NavigatorItem layout {};
    const API_Guid sections = APIGuidFromString ("97825E7B-3AE4-4D38-A1A5-A7025CC5C5FB");
    // Found with the item left zero-initialised. Naming the public view map makes the same GUID
    // unknown, so the lookup keeps to the map it is given.
    ASSERT_EQ (NoError, ACAPI_Navigator_GetNavigatorItem (&sections, &layout));
    EXPECT_EQ (API_LayoutNavItem, layout.itemType);
    EXPECT_EQ (API_LayoutMap, layout.mapId);
    EXPECT_EQ (APIWind_LayoutID, layout.db.typeID);
    EXPECT_STREQ ("A-201", layout.uiId);
    API_NavigatorItem inViewMap {};
    inViewMap.mapId = API_PublicViewMap;
    EXPECT_EQ (APIERR_BADID, ACAPI_Navigator_GetNavigatorItem (&sections, &inViewMap));

    // Going to the axonometry: the 3D window looks along it without perspective.
    ASSERT_EQ (NoError, ACAPI_View_GoToView ("4519B9F4-FFB4-4AAD-995B-08097DB48DEF"));
    EXPECT_EQ (APIWind_3DModelID, Model::CurrentWindow ());
    const Model::DrawnView drawn = Model::CurrentView ();
    EXPECT_FALSE (drawn.perspective);
    // The axonometry looks along (20, 17, -7); forward must match its unit vector to 1e-9.
    const Geometry::Coord3D along = Geometry::Coord3D (20.0, 17.0, -7.0).NormalizeVector ();
    EXPECT_NEAR (1.0, Geometry::MulsVectors3D (along, drawn.forward), 1e-9);
    // A well-formed GUID of no item gives APIERR_BADID, while text that is no GUID gives
    // APIERR_BADPARS.
    EXPECT_EQ (APIERR_BADID, ACAPI_View_GoToView ("4519B9F4-FFB4-4AAD-995B-08097DB48DEE"));
    EXPECT_EQ (APIERR_BADPARS, ACAPI_View_GoToView ("not a guid"));
}

TEST_F (ProjectFileTest, ASavedProjectOpensAsTheSameModelAndNavigator)
{
    std::string error;
    ASSERT_TRUE (Model::OpenProject (SampleProject, &error)) << error;
    // A folder added below a nested one, holding a view: the saved file keeps parents first.
    Model::NavigatorItemSpec folder;
    folder.guid = APIGuidFromString ("22222222-0000-4000-8000-000000000001");
    folder.name = "Added";
    // The parent is a folder nested inside the sample's view map.
    ASSERT_TRUE (Model::AddNavigatorItem (APIGuidFromString ("B0943D7B-38FB-4A5D-AFC2-D8B6A9E1A13B"), folder));
    Model::NavigatorItemSpec view;
    view.guid = APIGuidFromString ("22222222-0000-4000-8000-000000000002");
    view.type = API_PerspectiveNavItem;
    // A name beyond ASCII, and a cameraX of 1/3 that only text with enough digits brings back
    // exactly.
    view.name = "Nachträglich";
    view.userId = "N-1";
    view.hasCamera = true;
    view.camera.isPersp = true;
    view.camera.persp = API_PerspectivePars {1.0 / 3.0, 2.0, 3.0, 4.0, 5.0, 6.0, 45.5, 10.0};
    ASSERT_TRUE (Model::AddNavigatorItem (folder.guid, view));
    // The walk and the element count are taken before saving, to compare after reopening.
    const std::vector<std::string> views = ViewMap ();
    const std::size_t elements = Model::ElementCount ();

    const std::string saved = dir.File ("saved.json");
    ASSERT_TRUE (Model::SaveProject (saved, &error)) << error;
    // Opening the saved file replaces the model; saving that again must give the same bytes.
    ASSERT_TRUE (Model::OpenProject (saved, &error)) << error;
    // Saved again, the file is the same text: nothing was lost or moved on the way.
    std::ifstream first (saved, std::ios::binary);
    const std::string firstText ((std::istreambuf_iterator<char> (first)), std::istreambuf_iterator<char> ());
    const std::string again = dir.File ("again.json");
    ASSERT_TRUE (Model::SaveProject (again, &error)) << error;
    std::ifstream second (again, std::ios::binary);
    EXPECT_EQ (firstText, std::string ((std::istreambuf_iterator<char> (second)), std::istreambuf_iterator<char> ()));
    EXPECT_EQ (views, ViewMap ());
    EXPECT_EQ (elements, Model::ElementCount ());
    ASSERT_EQ (NoError, ACAPI_View_GoToView ("22222222-0000-4000-8000-000000000002"));
    const API_3DProjectionInfo camera = Model::Projection ();
    // Compared exactly, not within a tolerance: the save must keep 1/3 bit for bit.
    EXPECT_EQ (1.0 / 3.0, camera.persp.cameraX);
    EXPECT_EQ (45.5, camera.persp.viewCone);
    API_NavigatorSet layouts {};
    layouts.mapId = API_LayoutMap;
    ASSERT_EQ (NoError, ACAPI_Navigator_GetNavigatorSet (&layouts, nullptr));
    EXPECT_EQ (APIGuidFromString ("513695E0-B627-4C10-B8F0-58DE26668EFE"), layouts.rootGuid);

    // A path in a folder that does not exist fails with exactly this message.
    EXPECT_FALSE (Model::SaveProject (dir.File ("no-folder/x.json"), &error));
    EXPECT_EQ ("cannot write the project file " + dir.File ("no-folder/x.json"), error);
}

TEST_F (ProjectFileTest, TheSampleProjectsLayoutsHoldPlanSectionAndElevationDrawings)
{
    std::string error;
    ASSERT_TRUE (Model::OpenProject (SampleProject, &error)) << error;
    // A layout's GUID, its width and the view types of its drawings in list order.
    struct Expected {
        const char* layout;
        double width;
        std::vector<GS::Int32> viewTypes;
    };
    const Expected layouts[] = {
        {"8961D2A6-AB58-4F9B-90F3-DCFFB15A7CEF", 594.0, {APIDrawingLink_FloorPlan}},
        {"97825E7B-3AE4-4D38-A1A5-A7025CC5C5FB", 420.0, {APIDrawingLink_Section, APIDrawingLink_Elevation}}};
    for (const Expected& expected : layouts) {
        SCOPED_TRACE (expected.layout);
        const API_Guid layout = APIGuidFromString (expected.layout);
        API_LayoutInfo info {};
        ASSERT_EQ (NoError, ACAPI_Navigator_GetLayoutSets (&info, &layout));
        EXPECT_EQ (expected.width, info.sizeX);
        // Going to a layout makes it the current database, so the drawing list below is that
        // layout's.
        ASSERT_EQ (NoError, ACAPI_View_GoToView (expected.layout));
        EXPECT_EQ (layout, Model::CurrentDatabase ());
        GS::Array<API_Guid> drawings;
        ASSERT_EQ (NoError, ACAPI_Element_GetElemList (API_DrawingID, &drawings, APIFilt_None, APINULLGuid));
        std::vector<GS::Int32> viewTypes;
        for (const API_Guid& drawing : drawings) {
            API_DrawingLinkInfo link {};
            ASSERT_EQ (NoError, ACAPI_Drawing_GetDrawingLink (&drawing, &link));
            viewTypes.push_back (link.viewType);
        }
        EXPECT_EQ (expected.viewTypes, viewTypes);
    }
    // The section's element and its navigator item name each other.
    API_DatabaseInfo model {};
    model.typeID = APIWind_3DModelID;
    // Back to the 3D model database before listing cut planes, where the sample has exactly one.
    ASSERT_EQ (NoError, ACAPI_Database_ChangeCurrentDatabase (&model));
    GS::Array<API_Guid> sections;
    ASSERT_EQ (NoError, ACAPI_Element_GetElemList (API_CutPlaneID, &sections, APIFilt_None, APINULLGuid));
    ASSERT_EQ (1u, sections.GetSize ());
    API_NavigatorItem item {};
    const API_Guid sectionView = APIGuidFromString ("C5CCE5D8-943E-4F8B-862A-9EEE8E49FD33");
    ASSERT_EQ (NoError, ACAPI_Navigator_GetNavigatorItem (&sectionView, &item));
    // The section's navigator item names the element as its source, and the element's memo line
    // ends at x 22.
    EXPECT_EQ (sections[0], item.sourceGuid);
    API_ElementMemo memo {};
    ASSERT_EQ (NoError, ACAPI_Element_GetMemo (sections[0], &memo, APIMemoMask_All));
    EXPECT_EQ (22.0, (*memo.lineEndCoords)[0].x);
    // The memo handles are the caller's to dispose.
    ACAPI_DisposeElemMemoHdls (&memo);
}

// Everything the host tells of its layouts, drawings, sections and elevations, one line each,
// numbers in hexadecimal so that a value that moved by its last bit shows.
std::vector<std::string> LayoutsAsTheHostTellsThem ()
{
    // Every layout item of the layout map in walk order; folders and other item types are skipped.
    std::vector<std::string> lines;
    std::vector<API_NavigatorItem> layouts;
    for (const API_NavigatorItem& item : MapItems (API_LayoutMap))
        if (item.itemType == API_LayoutNavItem)
            layouts.push_back (item);
    for (const API_NavigatorItem& layout : layouts) {
        API_LayoutInfo info {};
        EXPECT_EQ (NoError, ACAPI_Navigator_GetLayoutSets (&info, &layout.guid));
        // %a prints each double in hexadecimal exactly, so two listings differ if any value
        // differs in any bit.
        lines.push_back (GS::UniString::Printf ("layout %s %s %a x %a", APIGuidToString (layout.guid).ToCStr ().Get (),
                                                info.layoutName, info.sizeX, info.sizeY)
                             .ToUtf8 ());
        // Switches the current database to each layout in turn, and to the floor plan at the end,
        // so calling this changes which database is current.
        API_DatabaseInfo database = layout.db;
        EXPECT_EQ (NoError, ACAPI_Database_ChangeCurrentDatabase (&database));
        GS::Array<API_Guid> drawings;
        EXPECT_EQ (NoError, ACAPI_Element_GetElemList (API_DrawingID, &drawings, APIFilt_None, APINULLGuid));
        for (const API_Guid& guid : drawings) {
            API_Element element {};
            element.header.guid = guid;
            EXPECT_EQ (NoError, ACAPI_Element_Get (&element, 0));
            const API_DrawingType& d = element.drawing;
            API_DrawingLinkInfo link {};
            EXPECT_EQ (NoError, ACAPI_Drawing_GetDrawingLink (&guid, &link));
            // status starts at -1 so a call that writes nothing shows in the line.
            GS::Int32 status = -1;
            EXPECT_EQ (NoError, ACAPI_Drawing_CheckDrawingStatus (&guid, &status));
            lines.push_back (
                GS::UniString::Printf (
                    " drawing %s \"%s\" at %a %a turned %a scale %a magnified %a link %d %d %s type %d status %d",
                    APIGuidToString (guid).ToCStr ().Get (), d.name, d.pos.x, d.pos.y, d.angle, d.ratio,
                    d.magnification, static_cast<int> (link.linkTypeID), static_cast<int> (link.viewLink),
                    APIGuidToString (link.viewGuid).ToCStr ().Get (), static_cast<int> (link.viewType),
                    static_cast<int> (status))
                    .ToUtf8 ());
        }
    }
    API_DatabaseInfo model {};
    model.typeID = APIWind_FloorPlanID;
    EXPECT_EQ (NoError, ACAPI_Database_ChangeCurrentDatabase (&model));
    // Sections, then elevations, listed in the floor plan database. Each line holds the element,
    // its view and navigator item GUIDs, and the first point of its start, end and direction memo
    // arrays.
    for (const API_ElemTypeID type : {API_CutPlaneID, API_ElevationID}) {
        GS::Array<API_Guid> sections;
        EXPECT_EQ (NoError, ACAPI_Element_GetElemList (type, &sections, APIFilt_None, APINULLGuid));
        for (const API_Guid& guid : sections) {
            API_Element element {};
            element.header.guid = guid;
            EXPECT_EQ (NoError, ACAPI_Element_Get (&element, 0));
            const API_SectionViewType& view = type == API_CutPlaneID ? element.cutPlane : element.elevation;
            API_ElementMemo memo {};
            EXPECT_EQ (NoError, ACAPI_Element_GetMemo (guid, &memo, APIMemoMask_All));
            // Only the first coordinate of each memo array goes into the line.
            const API_Coord start = **memo.lineStartCoords;
            const API_Coord end = **memo.lineEndCoords;
            const API_Coord towards = **memo.viewDirectionCoords;
            lines.push_back (GS::UniString::Printf ("section %d %s view %s item %s line %a %a %a %a towards %a %a",
                                                    static_cast<int> (type), APIGuidToString (guid).ToCStr ().Get (),
                                                    APIGuidToString (view.viewGuid).ToCStr ().Get (),
                                                    APIGuidToString (view.navItemGuid).ToCStr ().Get (), start.x,
                                                    start.y, end.x, end.y, towards.x, towards.y)
                                 .ToUtf8 ());
            ACAPI_DisposeElemMemoHdls (&memo);
        }
    }
    return lines;
}

TEST_F (ProjectFileTest, ASavedProjectKeepsItsLayoutsDrawingsSectionsAndElevations)
{
    std::string error;
    ASSERT_TRUE (Model::OpenProject (SampleProject, &error)) << error;
    // Beside the sample's drawings: one turned by an odd angle at awkward coordinates, one of an
    // outside file, one of a view type the file gives by number, a resized layout, a drawing whose
    // status changed, and a section with coordinates that decimal text does not hold exactly.
    const API_Guid plans = APIGuidFromString ("8961D2A6-AB58-4F9B-90F3-DCFFB15A7CEF");
    // The sample's plan layout resized to 841 by 594.
    Model::AddLayout ({plans, "Ground Floor Plan", 841.0, 594.0});
    Model::DrawingSpec turned;
    turned.layout = plans;
    turned.name = "Stair core, turned";
    // 0.1 + 0.2 is not the double nearest 0.3, and 1/3 has no short decimal form, so both need
    // every digit the writer can give.
    turned.pos = {0.1 + 0.2, 1.0 / 3.0};
    turned.angle = 33.3 * 3.14159265358979323846 / 180.0;
    turned.ratio = 1.0 / 75.0;
    turned.magnification = 2.0;
    turned.view = APIGuidFromString ("D9AB9D4A-9908-441C-83FB-8DAA77093429");
    turned.drawingGuid = APIGuidFromString ("33333333-0000-4000-8000-000000000001");
    turned.guid = turned.drawingGuid;
    ASSERT_NE (APINULLGuid, Model::AddDrawing (turned));
    Model::DrawingSpec outside;
    outside.guid = APIGuidFromString ("33333333-0000-4000-8000-000000000002");
    outside.drawingGuid = outside.guid;
    outside.layout = plans;
    outside.name = "Site survey (PDF)";
    outside.pos = {0.5, 0.25};
    outside.angle = -3.14159265358979323846 / 2.0;
    outside.linkType = 2;
    outside.viewLink = 0;
    outside.viewType = 4;
    outside.status = APIDrawingStatus_NotUpToDate;
    ASSERT_NE (APINULLGuid, Model::AddDrawing (outside));
    // Two of the sample's drawings change status, one each way.
    Model::SetDrawingStatus (APIGuidFromString ("1C2D3E4F-5A6B-4C7D-8E9F-0A1B2C3D4E5F"), APIDrawingStatus_NotUpToDate);
    Model::SetDrawingStatus (APIGuidFromString ("2D3E4F5A-6B7C-4D8E-9F0A-1B2C3D4E5F60"), APIDrawingStatus_UpToDate);
    Model::SectionSpec section;
    section.guid = APIGuidFromString ("33333333-0000-4000-8000-000000000003");
    section.view.viewGuid = APIGuidFromString ("C5CCE5D8-943E-4F8B-862A-9EEE8E49FD33");
    section.view.navItemGuid = section.guid;
    section.lineStart = {0.1, -1.0 / 7.0};
    section.lineEnd = {22.000000000000004, 7.3};
    section.viewDirection = {1e-9, 17.5};
    ASSERT_NE (APINULLGuid, Model::AddSectionElement (section));
    const std::vector<std::string> before = LayoutsAsTheHostTellsThem ();
    // Ten lines across layouts, drawings, sections and elevations; the reopened listing must match
    // each of them.
    ASSERT_EQ (10u, before.size ());

    const std::string saved = dir.File ("saved.json");
    ASSERT_TRUE (Model::SaveProject (saved, &error)) << error;
    Model::CloseProject ();
    // After closing, the host tells of no layout or section, so the comparison after opening sees
    // only what the file brought back.
    ASSERT_TRUE (LayoutsAsTheHostTellsThem ().empty ());
    ASSERT_TRUE (Model::OpenProject (saved, &error)) << error;
    EXPECT_EQ (before, LayoutsAsTheHostTellsThem ());
}

// The double's bit pattern, copied with memcpy rather than a cast, so -0.0 and 0.0 differ and any
// change in the last bit shows.
std::uint64_t Bits (double value)
{
    std::uint64_t bits = 0;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

// The sample's ground floor plan on the sample's plan layout, at the angle and magnification given.
Model::DrawingSpec TurnedPlan (double angle, double magnification)
{
    // Other members stay at their DrawingSpec defaults, and no GUID is set, so callers keep the
    // GUID AddDrawing returns.
    Model::DrawingSpec spec;
    spec.layout = APIGuidFromString ("8961D2A6-AB58-4F9B-90F3-DCFFB15A7CEF");
    spec.name = "Turned";
    spec.view = APIGuidFromString ("D9AB9D4A-9908-441C-83FB-8DAA77093429");
    spec.angle = angle;
    spec.magnification = magnification;
    return spec;
}

// A drawing at any angle and magnification comes back from a saved project bit for bit.
TEST_F (ProjectFileTest, ASavedProjectGivesBackEveryDrawingsAngleAndMagnificationBitForBit)
{
    std::string error;
    ASSERT_TRUE (Model::OpenProject (SampleProject, &error)) << error;
    struct Turn {
        double angle;
        double magnification;
    };
    // The ends of what a file holds, a negative zero, the smallest angle, then random ones.
    std::vector<Turn> turns = {{-2.0 * M_PI, 1e-6}, {2.0 * M_PI, 1e3}, {-0.0, 2.0}, {5e-324, 0.5}};
    // A fixed seed draws the same 2000 turns on every run, so a failure repeats.
    std::mt19937_64 random (20261214);
    std::uniform_real_distribution<double> angle (-2.0 * M_PI, 2.0 * M_PI);
    // Magnifications from 1e-6 to 1e3, spread evenly over the decades.
    std::uniform_real_distribution<double> exponent (-6.0, 3.0);
    for (int i = 0; i < 2000; ++i)
        turns.push_back ({angle (random), std::pow (10.0, exponent (random))});
    std::vector<API_Guid> drawings;
    for (const Turn& turn : turns) {
        drawings.push_back (Model::AddDrawing (TurnedPlan (turn.angle, turn.magnification)));
        ASSERT_NE (APINULLGuid, drawings.back ());
    }

    const std::string saved = dir.File ("saved.json");
    ASSERT_TRUE (Model::SaveProject (saved, &error)) << error;
    Model::CloseProject ();
    ASSERT_TRUE (Model::OpenProject (saved, &error)) << error;
    std::size_t anglesChanged = 0;
    std::size_t magnificationsChanged = 0;
    std::string first;
    for (std::size_t i = 0; i < turns.size (); ++i) {
        API_Element element {};
        element.header.guid = drawings[i];
        ASSERT_EQ (NoError, ACAPI_Element_Get (&element, 0));
        const API_DrawingType& read = element.drawing;
        const bool angleChanged = Bits (read.angle) != Bits (turns[i].angle);
        const bool magnificationChanged = Bits (read.magnification) != Bits (turns[i].magnification);
        // Only the first changed drawing is described, to keep the message short; the counts tell
        // how many changed.
        if (first.empty () && (angleChanged || magnificationChanged))
            first = GS::UniString::Printf ("%a x %a came back as %a x %a", turns[i].angle, turns[i].magnification,
                                           read.angle, read.magnification)
                        .ToUtf8 ();
        anglesChanged += angleChanged ? 1 : 0;
        magnificationsChanged += magnificationChanged ? 1 : 0;
    }
    EXPECT_EQ (0u, anglesChanged) << "of " << turns.size () << " drawings; the first change: " << first;
    EXPECT_EQ (0u, magnificationsChanged) << "of " << turns.size () << " drawings; the first change: " << first;
}

// The entries of a folder, each as "<name> <kind>" (a link with where it points), sorted.
std::vector<std::string> Listing (const std::string& folder)
{
    std::vector<std::string> entries;
    for (const std::filesystem::directory_entry& entry : std::filesystem::directory_iterator (folder)) {
        std::string line = entry.path ().filename ().string ();
        // symlink_status reports a link as a link without following it, so a link to nowhere is
        // listed too.
        switch (entry.symlink_status ().type ()) {
        case std::filesystem::file_type::regular:
            line += " file";
            break;
        case std::filesystem::file_type::directory:
            line += " folder";
            break;
        case std::filesystem::file_type::fifo:
            line += " FIFO";
            break;
        case std::filesystem::file_type::symlink:
            // The link's target as stored in the link, not resolved.
            line += " link to " + std::filesystem::read_symlink (entry.path ()).string ();
            break;
        default:
            line += " other";
        }
        entries.push_back (line);
    }
    // Sorted, since directory_iterator gives entries in no set order.
    std::sort (entries.begin (), entries.end ());
    return entries;
}

std::string Contents (const std::string& path)
{
    // A missing file gives an empty string.
    std::ifstream in (path, std::ios::binary);
    return std::string ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char> ());
}

std::string Repeated (const std::string& text, int times)
{
    std::string repeated;
    for (int i = 0; i < times; ++i)
        repeated += text;
    return repeated;
}

// A drawing whose name or numbers no project file holds is refused when it is made, for the reason
// the reader gives, so a project saved with whatever drawings were made opens again.
TEST_F (ProjectFileTest, ADrawingNoProjectFileHoldsIsRefusedSoEverySavedProjectOpens)
{
    std::string error;
    ASSERT_TRUE (Model::OpenProject (SampleProject, &error)) << error;
    const double turn = 2.0 * M_PI;
    const double infinity = std::numeric_limits<double>::infinity ();
    const double nan = std::nan ("");
    // Bounds are inclusive, so ±1e6 itself is made and the next double beyond it is refused.
    const double far = 1e6;  // metres either way
    struct Drawing {
        double angle;
        double magnification;
        double scale;
        API_Coord position;
        const char* refusal;  // empty: made
        std::string name = "Turned";
    };
    // Each row holds an angle, magnification, scale, position, the start of the refusal (empty
    // when the drawing must be made) and an optional name. One row probes each bound just past it,
    // then NaN and infinities, then bad names. The last rows are extremes that must be made: 127
    // two-byte characters are 254 bytes, and "Grundriss " (10 bytes), a three-byte and a four-byte
    // character with two spaces (9 bytes) and 236 more make exactly 255.
    std::vector<Drawing> drawings = {
        {std::nextafter (turn, 10.0), 1.0, 0.01, {0, 0}, "angle: must lie between"},
        {std::nextafter (-turn, -10.0), 1.0, 0.01, {0, 0}, "angle: must lie between"},
        {7.0, 1.0, 0.01, {0, 0}, "angle: must lie between"},
        {nan, 1.0, 0.01, {0, 0}, "angle: must lie between"},
        {infinity, 1.0, 0.01, {0, 0}, "angle: must lie between"},
        {0.0, std::nextafter (1e3, 1e4), 0.01, {0, 0}, "magnification: must lie between"},
        {0.0, std::nextafter (1e-6, 0.0), 0.01, {0, 0}, "magnification: must lie between"},
        {0.0, 0.0, 0.01, {0, 0}, "magnification: must lie between"},
        {0.0, -1.0, 0.01, {0, 0}, "magnification: must lie between"},
        {0.0, nan, 0.01, {0, 0}, "magnification: must lie between"},
        {0.0, 1.0, nan, {0, 0}, "scale: must lie between"},
        {0.0, 1.0, infinity, {0, 0}, "scale: must lie between"},
        {0.0, 1.0, -infinity, {0, 0}, "scale: must lie between"},
        {0.0, 1.0, 0.0, {0, 0}, "scale: must lie between"},
        {0.0, 1.0, -0.0, {0, 0}, "scale: must lie between"},
        {0.0, 1.0, 1e-7, {0, 0}, "scale: must lie between"},
        {0.0, 1.0, std::nextafter (1e-6, 0.0), {0, 0}, "scale: must lie between"},
        {0.0, 1.0, 2000.0, {0, 0}, "scale: must lie between"},
        {0.0, 1.0, std::nextafter (1e3, 1e4), {0, 0}, "scale: must lie between"},
        {0.0, 1.0, -1.0, {0, 0}, "scale: must lie between"},
        {0.0, 1.0, 0.01, {std::nextafter (far, 2e6), 0}, "position[0]: must lie between"},
        {0.0, 1.0, 0.01, {-2e6, 0}, "position[0]: must lie between"},
        {0.0, 1.0, 0.01, {nan, 0}, "position[0]: must lie between"},
        {0.0, 1.0, 0.01, {-infinity, 0}, "position[0]: must lie between"},
        {0.0, 1.0, 0.01, {0, std::nextafter (-far, -2e6)}, "position[1]: must lie between"},
        {0.0, 1.0, 0.01, {0, 1e300}, "position[1]: must lie between"},
        {0.0, 1.0, 0.01, {0, infinity}, "position[1]: must lie between"},
        {0.0, 1.0, 0.01, {0, nan}, "position[1]: must lie between"},
        // Names: text cut inside a character, a stray byte, a surrogate's bytes, more than the
        // drawing holds.
        {0.0, 1.0, 0.01, {0, 0}, "name: is no UTF-8 text", "Grundri\xC3"},
        {0.0, 1.0, 0.01, {0, 0}, "name: is no UTF-8 text", "Plan \xFF"},
        {0.0, 1.0, 0.01, {0, 0}, "name: is no UTF-8 text", "\xED\xB0\x80"},
        {0.0, 1.0, 0.01, {0, 0}, "name: is longer than 255 bytes", std::string (256, 'n')},
        // A NUL would end the name there: inside it, at its end, as all of it.
        {0.0, 1.0, 0.01, {0, 0}, "name: holds a NUL byte", std::string ("Plan\0B", 6)},
        {0.0, 1.0, 0.01, {0, 0}, "name: holds a NUL byte", std::string ("Plan\0", 5)},
        {0.0, 1.0, 0.01, {0, 0}, "name: holds a NUL byte", std::string (1, '\0')},
        // The ends of what a file holds.
        {turn, 1e3, 1e3, {far, -far}, ""},
        {-turn, 1e-6, 1e-6, {-far, far}, ""},
        {-0.0, 1.0, 0.01, {-0.0, 5e-324}, ""},
        {0.0, 1.0, 0.01, {0, 0}, "", Repeated ("\xC3\xA9", 127)},
        {0.0, 1.0, 0.01, {0, 0}, "", "Grundriss \xE2\x80\x93 \xF0\x9F\x8F\xA2 " + std::string (236, 'n')},
    };
    // Each number's bounds as documented, written out here rather than taken from the host, with
    // where the drawing holds it and random values around them, beyond as often as within.
    using Random = std::mt19937_64;
    // A bound: the refusal's start, an inclusive range, a function returning a reference to the
    // field in a Drawing, and a generator of random values around the range.
    struct Bound {
        const char* refusal;
        double low;
        double high;
        double& (*of) (Drawing&);
        double (*around) (Random&);
    };
    // Positions from −2e6 to 2e6 against bounds of ±1e6, so about half are refused.
    const auto coordinate = [] (Random& r) { return std::uniform_real_distribution<double> (-2e6, 2e6) (r); };
    // 10^u with u from −9 to 6; the bounds 1e-6 to 1e3 cover 9 of those 15 decades, so about 60%
    // are made.
    const auto ratio = [] (Random& r) {
        return std::pow (10.0, std::uniform_real_distribution<double> (-9.0, 6.0) (r));
    };
    const Bound bounds[] = {
        {"position[0]: must lie between", -far, far, [] (Drawing& d) -> double& { return d.position.x; }, coordinate},
        {"position[1]: must lie between", -far, far, [] (Drawing& d) -> double& { return d.position.y; }, coordinate},
        {"angle: must lie between", -turn, turn, [] (Drawing& d) -> double& { return d.angle; },
         [] (Random& r) { return std::uniform_real_distribution<double> (-4.0 * M_PI, 4.0 * M_PI) (r); }},
        {"scale: must lie between", 1e-6, 1e3, [] (Drawing& d) -> double& { return d.scale; }, ratio},
        {"magnification: must lie between", 1e-6, 1e3, [] (Drawing& d) -> double& { return d.magnification; }, ratio},
    };
    // A default drawing with one value replaced. It expects no refusal exactly when the value lies
    // within the range, so NaN, for which both comparisons are false, expects the refusal.
    const auto varied = [] (const Bound& bound, double value) {
        Drawing d {0.0, 1.0, 0.01, {0, 0}, value >= bound.low && value <= bound.high ? "" : bound.refusal};
        bound.of (d) = value;
        return d;
    };
    // Both ends of each bound, tightly: the end and the double just within it are made, the
    // double just beyond it is refused.
    for (const Bound& bound : bounds) {
        for (const double end : {bound.low, bound.high}) {
            // outward points away from the range, so stepping toward -outward gives the double
            // just inside and toward outward the double just beyond: 5 bounds × 2 ends × 3 values
            // = 30 drawings.
            const double outward = end == bound.low ? -HUGE_VAL : HUGE_VAL;
            for (const double value : {end, std::nextafter (end, -outward), std::nextafter (end, outward)})
                drawings.push_back (varied (bound, value));
        }
    }
    // Then random ones, each varying one number, refused exactly when it lies beyond its bounds.
    Random random (20261215);
    for (int i = 0; i < 500; ++i) {
        // i % 5 cycles through the five bounds, 100 random drawings each.
        const Bound& bound = bounds[i % 5];
        drawings.push_back (varied (bound, bound.around (random)));
    }
    std::size_t made = 0;
    for (const Drawing& d : drawings) {
        Model::DrawingSpec spec = TurnedPlan (d.angle, d.magnification);
        spec.ratio = d.scale;
        spec.pos = d.position;
        spec.name = d.name;
        std::string why;
        // AddDrawing returns the null GUID when it refuses, with the reason in why.
        const bool accepted = Model::AddDrawing (spec, &why) != APINULLGuid;
        made += accepted ? 1 : 0;
        SCOPED_TRACE (GS::UniString::Printf ("angle %a magnification %a scale %a at %a %a, name of %u bytes", d.angle,
                                             d.magnification, d.scale, d.position.x, d.position.y,
                                             static_cast<unsigned> (d.name.size ()))
                          .ToUtf8 ());
        // A drawing is made exactly when no refusal is expected.
        EXPECT_EQ (*d.refusal == '\0', accepted);
        // rfind(…, 0) == 0 is a prefix test: the reason must start with the expected refusal, and
        // an empty refusal matches any reason.
        EXPECT_EQ (0u, why.rfind (d.refusal, 0)) << why;
    }
    // The random ones fall on both sides of the bounds.
    EXPECT_GT (made, 100u);
    // Of the 500 random drawings, more than 100 are made and more than 100 refused, so both sides
    // of the bounds are exercised.
    EXPECT_LT (made, drawings.size () - 100u);

    // Each drawing made is saved and opens again as it was, names and numbers bit for bit.
    const std::vector<std::string> before = LayoutsAsTheHostTellsThem ();
    const std::string saved = dir.File ("saved.json");
    ASSERT_TRUE (Model::SaveProject (saved, &error)) << error;
    Model::CloseProject ();
    ASSERT_TRUE (Model::OpenProject (saved, &error)) << error;
    EXPECT_EQ (before, LayoutsAsTheHostTellsThem ());
}

// A model holding a value that no project file holds (a number that is not finite, text that is
// no UTF-8, a number beyond the reader's bounds), or a file that cannot be made beside the project,
// fails the save with the reason; the project's file stays byte for byte as the last save left it,
// and opens.
TEST_F (ProjectFileTest, ASaveThatCannotBeWrittenFailsAndKeepsThePreviousFile)
{
    // A spoiler: a name, what to do to the model or process before the save, the start of the
    // expected error, and an undo run right after the failing save.
    struct Spoiler {
        const char* name;
        std::function<void (const std::string& path)> spoil;
        std::string error;
        std::function<void ()> undo = [] {};  // once saved: what the process needs back
    };
    // The current file-size limit, put back by the last case's undo.
    rlimit fileSize {};
    ASSERT_EQ (0, ::getrlimit (RLIMIT_FSIZE, &fileSize));
    // The earlier SIGXFSZ handler, saved by the spoil and restored by the undo.
    void (*onFileSize) (int) = SIG_DFL;
    const std::vector<Spoiler> spoilers = {
        {"north not a number",
         [] (const std::string&) {
             Model::SetGeoLocation (std::nan (""), {0.0, 0.0, 0.0});
         },
         "a project file cannot hold the model: north: nan is no finite number"},
        {"story level infinite", [] (const std::string&) { Model::AddStory (7, -HUGE_VAL, "Abyss"); },
         "a project file cannot hold the model: level: -inf is no finite number"},
        {"story name cut inside a character", [] (const std::string&) { Model::AddStory (7, 21.0, "Dachgescho\xC3"); },
         "a project file cannot hold the model: name: the text is no UTF-8"},
        // What the reader made of a lone "\udc00" before it refused one.
        {"story name holding a surrogate's bytes",
         [] (const std::string&) { Model::AddStory (7, 21.0, "\xED\xB0\x80"); },
         "a project file cannot hold the model: name: the text is no UTF-8"},
        // Values the writer writes and the reader refuses.
        {"story beyond a million metres", [] (const std::string&) { Model::AddStory (7, 1.5e6, "Orbit"); },
         "the project would not open again: stories[3].level: must lie between"},
        {"layout larger than a file holds",
         [] (const std::string&) {
             Model::AddLayout ({APIGuidFromString ("8961D2A6-AB58-4F9B-90F3-DCFFB15A7CEF"), "Wide", 2e6, 297.0});
         },
         "the project would not open again: layouts[0].size[0]: must lie between"},
        // The save's file is made, but a write past its first kilobyte fails (rather than ending
        // the process).
        {"no room for the file",
         [&] (const std::string&) {
             // With SIGXFSZ ignored, a write past the limit fails with an error instead of the
             // signal ending the process.
             onFileSize = std::signal (SIGXFSZ, SIG_IGN);
             // A soft limit of 1024 bytes with the hard limit kept, so the undo can raise it back.
             const rlimit small {1024, fileSize.rlim_max};
             ::setrlimit (RLIMIT_FSIZE, &small);
         },
         "cannot write the project file ",
         [&] {
             ::setrlimit (RLIMIT_FSIZE, &fileSize);
             std::signal (SIGXFSZ, onFileSize);
         }},
    };
    for (const Spoiler& s : spoilers) {
        SCOPED_TRACE (s.name);
        std::string error;
        // Reopened for each case, so the spoils of earlier cases are gone, and a good copy is
        // saved to compare against.
        ASSERT_TRUE (Model::OpenProject (SampleProject, &error)) << error;
        const std::string path = dir.File (std::string (s.name) + ".json");
        ASSERT_TRUE (Model::SaveProject (path, &error)) << error;
        std::ifstream first (path, std::ios::binary);
        const std::string kept ((std::istreambuf_iterator<char> (first)), std::istreambuf_iterator<char> ());
        ASSERT_FALSE (kept.empty ());

        s.spoil (path);
        // Listed after the spoil and before the failing save, so anything the save left behind
        // would show.
        const std::vector<std::string> entries = Listing (dir.Path ());
        EXPECT_FALSE (Model::SaveProject (path, &error));
        // The undo runs before the checks, so the size limit is lifted before anything else is
        // written in this or the next case.
        s.undo ();
        EXPECT_EQ (0u, error.rfind (s.error, 0)) << error;
        std::ifstream second (path, std::ios::binary);
        const std::string now ((std::istreambuf_iterator<char> (second)), std::istreambuf_iterator<char> ());
        // Compared with == so a failure prints the two sizes rather than both whole files.
        EXPECT_TRUE (now == kept) << "the file changed from " << kept.size () << " to " << now.size () << " bytes";
        // Nothing is left beside it.
        EXPECT_EQ (entries, Listing (dir.Path ()));
        EXPECT_TRUE (Model::OpenProject (path, &error)) << error;
    }
}

// A save writes a file that it makes itself beside the project, and moves it over the project's
// path: it opens nothing else. What is there beside the project under its name and ".new" (where
// a save once wrote), be it a FIFO, a link to a file elsewhere or to nowhere, or a folder, is
// neither opened nor changed, and nothing is written elsewhere. A save that cannot take the path
// (a folder there) fails. Either way no file of the save's own is left.
TEST_F (ProjectFileTest, ASaveWritesOnlyAFileOfItsOwn)
{
    using Place = std::function<int (const std::string& path, const std::string& elsewhere)>;
    // A case: its name; place, which sets up what lies at or beside the path and returns 0 on
    // success (errno holds the reason otherwise); and whether the save must succeed.
    struct Case {
        const char* name;
        Place place;  // 0 once placed
        bool saves;
    };
    // The FIFO's read end while its case runs; closed and reset to −1 after the save.
    int fifoReader = -1;
    const std::vector<Case> cases = {
        // Its read end held open, so that a save that opened it would write to it, not wait for ever.
        {"a FIFO",
         [&fifoReader] (const std::string& path, const std::string&) {
             const std::string fifo = path + ".new";
             if (::mkfifo (fifo.c_str (), 0600) != 0)
                 return -1;
             // O_NONBLOCK lets the read end open without waiting for a writer.
             fifoReader = ::open (fifo.c_str (), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
             return fifoReader < 0 ? -1 : 0;
         },
         true},
        {"a link to a file elsewhere",
         [] (const std::string& path, const std::string& elsewhere) {
             // A link beside the project pointing at an existing file in the other folder, whose
             // contents must not change.
             return ::symlink ((elsewhere + "/target.json").c_str (), (path + ".new").c_str ());
         },
         true},
        {"a link to nowhere",
         [] (const std::string& path, const std::string& elsewhere) {
             // A link to a file that does not exist; writing through it would make nothing.json
             // elsewhere, which the elsewhere listing would show.
             return ::symlink ((elsewhere + "/nothing.json").c_str (), (path + ".new").c_str ());
         },
         true},
        {"a folder",
         [] (const std::string& path, const std::string&) { return ::mkdir ((path + ".new").c_str (), 0700); }, true},
        {"a folder at the project's path",
         [] (const std::string& path, const std::string&) { return ::mkdir (path.c_str (), 0700); }, false},
    };
    // What target.json holds; it must be unchanged after each save.
    const std::string others = "another program's file\n";
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        std::string error;
        ASSERT_TRUE (Model::OpenProject (SampleProject, &error)) << error;
        // A fresh folder per case, named after it, beside a second folder holding target.json.
        const std::string folder = dir.File (c.name);
        const std::string elsewhere = folder + " elsewhere";
        ASSERT_EQ (0, ::mkdir (folder.c_str (), 0700));
        ASSERT_EQ (0, ::mkdir (elsewhere.c_str (), 0700));
        Write (std::string (c.name) + " elsewhere/target.json", others);
        const std::string path = folder + "/project.json";
        // Placed before the listing is taken, so the placed entry is part of what is expected to
        // stay.
        ASSERT_EQ (0, c.place (path, elsewhere)) << std::strerror (errno);
        std::vector<std::string> expected = Listing (folder);
        const std::vector<std::string> elsewhereBefore = Listing (elsewhere);

        EXPECT_EQ (c.saves, Model::SaveProject (path, &error)) << error;
        if (fifoReader >= 0)
            ::close (std::exchange (fifoReader, -1));
        if (c.saves) {
            // A successful save adds only project.json as a regular file; everything placed stays
            // as it was.
            expected.push_back ("project.json file");
            std::sort (expected.begin (), expected.end ());
        } else {
            // The folder at the path cannot be replaced, and the error names the path.
            EXPECT_EQ (0u, error.rfind ("cannot write the project file " + path, 0)) << error;
        }
        EXPECT_EQ (expected, Listing (folder));
        EXPECT_EQ (elsewhereBefore, Listing (elsewhere));
        const std::string target = Contents (elsewhere + "/target.json");
        EXPECT_TRUE (target == others) << "the file elsewhere now holds " << target.size () << " bytes";
        // A project file, no FIFO, which opening would wait on.
        if (c.saves && std::filesystem::is_regular_file (std::filesystem::symlink_status (path))) {
            EXPECT_TRUE (Model::OpenProject (path, &error)) << error;
        }
    }
}

// A save makes its file beside the project, whatever the process's working folder is: one removed
// since the process entered it, or one of another file system where no file can be made.
TEST_F (ProjectFileTest, ASaveMakesItsFileBesideTheProjectWhateverTheWorkingFolder)
{
    std::string error;
    ASSERT_TRUE (Model::OpenProject (SampleProject, &error)) << error;
    // The process's working folder again, however the test ends.
    struct KeptWorkingFolder {
        // A descriptor on the working folder, taken at construction; the destructor returns to it
        // and closes it, even when an ASSERT ends the test early.
        int fd = ::open (".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ~KeptWorkingFolder ()
        {
            // The descriptor is closed only after fchdir back to it succeeds.
            if (fd >= 0 && ::fchdir (fd) == 0)
                ::close (fd);
        }
    } kept;
    ASSERT_GE (kept.fd, 0) << std::strerror (errno);
    struct Case {
        const char* name;
        std::string folder;
        bool removed;
    };
    // "removed" is made, entered and then removed while it is the working folder; /proc is a file
    // system where no file can be made in the working folder.
    const Case cases[] = {
        {"removed", dir.File ("removed"), true},
        {"another file system", "/proc", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        if (c.removed) {
            ASSERT_EQ (0, ::mkdir (c.folder.c_str (), 0700)) << std::strerror (errno);
        }
        ASSERT_EQ (0, ::chdir (c.folder.c_str ())) << std::strerror (errno);
        if (c.removed) {
            // After rmdir the process's working folder no longer exists.
            ASSERT_EQ (0, ::rmdir (c.folder.c_str ())) << std::strerror (errno);
        }
        // An absolute path in the temp folder, so the save's file belongs beside it whatever the
        // working folder is.
        const std::string path = dir.File (std::string (c.name) + ".json");
        EXPECT_TRUE (Model::SaveProject (path, &error)) << error;
        // Back to the kept folder before reopening; ASSERT, since later cases need it.
        ASSERT_EQ (0, ::fchdir (kept.fd)) << std::strerror (errno);
        EXPECT_TRUE (Model::OpenProject (path, &error)) << error;
    }
    // The two projects, and nothing of the saves' own beside them.
    EXPECT_EQ ((std::vector<std::string> {"another file system.json file", "removed.json file"}),
               Listing (dir.Path ()));
}

// An axonometry's direction is read as a normalised vector, which the saved file then holds: the
// project opened again looks along every axonometry bit for bit as before, and saves the same text
// again (normalising a normalised direction once more could move its last bit at each save).
TEST_F (ProjectFileTest, AnAxonometrySavedAndOpenedAgainLooksTheSameWayBitForBit)
{
    // Four fixed directions, one straight down and one with a tiny x, then 200 random ones within
    // a cube of side 200.
    std::vector<std::array<double, 3>> looks = {
        {-5.0, 0.0, -9.0}, {1.0, 2.0, 3.0}, {0.0, 0.0, -1.0}, {1e-3, -7.0, 0.5}};
    std::mt19937_64 random (20261215);
    std::uniform_real_distribution<double> coordinate (-100.0, 100.0);
    for (int i = 0; i < 200; ++i)
        looks.push_back ({coordinate (random), coordinate (random), coordinate (random)});
    const auto guid = [] (std::size_t i) {
        char text[48];  // room for the widest index, though the cases here take 12 digits
        // For example, i = 0 gives "33333333-0000-4000-8000-000000000001".
        std::snprintf (text, sizeof text, "33333333-0000-4000-8000-%012zx", i + 1);
        return std::string (text);
    };
    std::string items;
    for (std::size_t i = 0; i < looks.size (); ++i) {
        char camera[160];
        // %.17g prints enough digits for each coordinate to read back as the same double.
        std::snprintf (camera, sizeof camera, R"("camera": {"position": [0, 0, 0], "target": [%.17g, %.17g, %.17g]})",
                       looks[i][0], looks[i][1], looks[i][2]);
        // Items joined with commas, the first without one.
        items += (i == 0 ? "" : ", ") + std::string (R"({"guid": ")") + guid (i) +
                 R"(", "type": "Axonometry", "name": "a", )" + camera + "}";
    }
    // Each axonometry's matrix, as going to its view sets it.
    const auto matrices = [&] {
        std::vector<std::vector<double>> all;
        for (std::size_t i = 0; i < looks.size (); ++i) {
            EXPECT_EQ (NoError, ACAPI_View_GoToView (guid (i).c_str ()));
            const API_3DProjectionInfo projection = Model::Projection ();
            all.emplace_back (std::begin (projection.axono.tranmat.tmx), std::end (projection.axono.tranmat.tmx));
        }
        return all;
    };
    std::string error;
    // Written and opened; the reader normalises each direction.
    ASSERT_TRUE (Model::OpenProject (Write ("axonometries.json", NavigatorItems (items)), &error)) << error;
    const std::vector<std::vector<double>> read = matrices ();
    const std::string saved = dir.File ("saved.json");
    ASSERT_TRUE (Model::SaveProject (saved, &error)) << error;
    ASSERT_TRUE (Model::OpenProject (saved, &error)) << error;
    const std::vector<std::vector<double>> reread = matrices ();
    std::size_t moved = 0;
    for (std::size_t i = 0; i < looks.size (); ++i)
        moved += reread[i] != read[i] ? 1 : 0;
    EXPECT_EQ (0u, moved) << "axonometries of " << looks.size () << " look another way";
    const std::string again = dir.File ("again.json");
    ASSERT_TRUE (Model::SaveProject (again, &error)) << error;
    // A second save gives the same text, so the stored directions do not drift from save to save.
    EXPECT_TRUE (Contents (saved) == Contents (again));
}

// The saved project has the mode any new file of the process gets, 0666 less its umask, whether
// the save makes the file or replaces one: the file the save writes to is made so, not private to
// its owner as a temporary file would be.
TEST_F (ProjectFileTest, ASavedProjectHasTheModeOfANewFile)
{
    std::string error;
    ASSERT_TRUE (Model::OpenProject (SampleProject, &error)) << error;
    // The process's own umask again, however the test ends.
    struct KeptUmask {
        // umask sets 022 and returns the process's previous mask, which the destructor puts back.
        mode_t mask = ::umask (022);
        ~KeptUmask () { ::umask (mask); }
    } kept;
    // For example, 022 gives 0644, 077 gives 0600, 002 gives 0664, and 0 gives 0666.
    for (const mode_t mask : {022, 077, 002, 0}) {
        SCOPED_TRACE (mask);
        ::umask (mask);
        const std::string path = dir.File ("mode " + std::to_string (mask) + ".json");
        // Each mask's path is saved twice: the first save makes the file, the second replaces it.
        for (const char* save : {"made", "replaced"}) {
            SCOPED_TRACE (save);
            ASSERT_TRUE (Model::SaveProject (path, &error)) << error;
            struct stat saved {};
            ASSERT_EQ (0, ::stat (path.c_str (), &saved));
            // Only the permission bits are compared, not the file type.
            EXPECT_EQ (0666 & ~mask, saved.st_mode & 07777);
            // The first file becomes 0400, so the replacing save must give the mask's mode rather
            // than keep the old file's. The same chmod after the second save does no harm, since
            // the next mask uses a new path.
            ASSERT_EQ (0, ::chmod (path.c_str (), 0400));  // the file replaced has a mode of its own
        }
    }
}

// Numbers read as the nearest double to their text, also where the parser's own readings miss:
// zeros with large exponents, halfway cases, subnormals, long fractions.
TEST_F (ProjectFileTest, NumbersAreReadAsTheNearestDouble)
{
    // Each text is read as a story level. "-0E300" must come back as negative zero, and 1e-320 is
    // subnormal. The first long text is exactly halfway between 1 and the next double, so it
    // rounds to even, 1.0; the one ending in 6 lies just past halfway and rounds up.
    for (const char* text : {"0E98", "0e118", "-0E300", "0.000e308", "0.1", "2.2250738585072011e-308", "1e-320",
                             "1.00000000000000011102230246251565404236316680908203125",
                             "1.00000000000000011102230246251565404236316680908203126", "123456.789012345678901",
                             "-999999.99999999999999"}) {
        SCOPED_TRACE (text);
        std::string error;
        ASSERT_TRUE (Model::OpenProject (
            Write ("level.json", Project (std::string (R"("stories": [{"index": 0, "level": )") + text + "}]")),
            &error))
            << error;
        API_StoryInfo stories;
        ASSERT_EQ (NoError, ACAPI_ProjectSetting_GetStorySettings (&stories, 0));
        // strtod's reading is the reference, and bit patterns are compared, so the sign of zero
        // and the last bit both count.
        EXPECT_EQ (Bits (std::strtod (text, nullptr)), Bits ((*stories.data)[0].level));
        BMKillHandle (reinterpret_cast<GSHandle*> (&stories.data));
    }
}

TEST_F (ProjectFileTest, AFileNeedsOnlyItsFormatAndTypesMayBeNumbers)
{
    std::string error;
    // A file with only its format and version opens, with no elements.
    ASSERT_TRUE (Model::OpenProject (Write ("empty.json", Project ("")), &error)) << error;
    EXPECT_EQ (0u, Model::ElementCount ());

    // A numeric type of 40 is accepted, where the bad-file cases refuse 70.
    ASSERT_TRUE (Model::OpenProject (Write ("numbered.json", OneElement (R"("type": 40, )" + Box)), &error)) << error;
    GS::Array<API_Guid> list;
    // The element is listed under that numeric type.
    ASSERT_EQ (NoError,
               ACAPI_Element_GetElemList (API_ElemType (static_cast<API_ElemTypeID> (40)), &list, 0, APINULLGuid));
    EXPECT_EQ (1u, list.GetSize ());
    API_Guid ifcId {};
    ASSERT_EQ (NoError, ACAPI_Element_GetIFCIdentifier (list[0], &ifcId, nullptr));
    EXPECT_EQ (list[0], ifcId);  // without an IFC GUID the element's own GUID is its identifier
}

TEST_F (ProjectFileTest, ACameraNearItsTargetStillLooksAlongTheirDifference)
{
    std::string error;
    // 0.001 apart along y, at coordinates where the far-out case 1e-10 apart is refused; here the
    // difference must survive and set the direction.
    ASSERT_TRUE (Model::OpenProject (
        Write ("near.json", Project (R"("camera": {"position": [1000, 2000, 10], "target": [1000, 2000.001, 10]})")),
        &error))
        << error;
    const Model::DrawnView drawn = Model::CurrentView ();
    EXPECT_NEAR (1.0, drawn.forward.y, 1e-9);
}

TEST_F (ProjectFileTest, OpeningAndClosingFireTheProjectEvents)
{
    std::string error;
    ASSERT_TRUE (Model::OpenProject (SampleProject, &error)) << error;
    EXPECT_EQ ((std::vector<API_NotifyEventID> {APINotify_Open}), events);
    EXPECT_TRUE (Model::ProjectOpen ());

    // Opening another project closes this one first; a bad file changes nothing.
    events.clear ();
    // A malformed file is refused before anything closes: no events, and the sample's 44 elements
    // stay.
    EXPECT_FALSE (Model::OpenProject (Write ("bad.json", "{"), &error));
    EXPECT_TRUE (events.empty ());
    EXPECT_EQ (44u, Model::ElementCount ());
    ASSERT_TRUE (Model::OpenProject (Write ("small.json", OneElement (R"("type": "Wall", )" + Box)), &error)) << error;
    // Close comes before Open.
    EXPECT_EQ ((std::vector<API_NotifyEventID> {APINotify_Close, APINotify_Open}), events);
    EXPECT_TRUE (openDuringClose);
    EXPECT_EQ (44u, elementsDuringClose);  // the add-on still sees the closing project's model
    EXPECT_EQ (1u, Model::ElementCount ());

    events.clear ();
    // CloseProject returns true when it closed a project; the model then empties and the project
    // reports itself untitled.
    EXPECT_TRUE (Model::CloseProject ());
    EXPECT_EQ ((std::vector<API_NotifyEventID> {APINotify_Close}), events);
    EXPECT_EQ (0u, Model::ElementCount ());
    EXPECT_FALSE (Model::ProjectOpen ());
    API_ProjectInfo project;
    ASSERT_EQ (NoError, ACAPI_ProjectOperation_Project (&project));
    EXPECT_TRUE (project.untitled);

    events.clear ();
    // With nothing open, closing returns false and fires no event.
    EXPECT_FALSE (Model::CloseProject ());
    EXPECT_TRUE (events.empty ());
}

}  // namespace
