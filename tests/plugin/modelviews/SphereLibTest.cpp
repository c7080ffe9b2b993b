#include "MarkerFixture.hpp"

namespace modelviews_test {
namespace {

using SphereLibTest = MarkerTest;

TEST_F (SphereLibTest, TheFirstMarkerGeneratesThePartAndTheMaterialTheSecondFindsBoth)
{
    // The point (1, 2, 3) comes back below as posX 1, posY 2 and level 3.
    const API_Guid first = SphereLib::getInstance ()->CreateSphere (API_Coord3D {1.0, 2.0, 3.0});
    ASSERT_NE (APINULLGuid, first);

    const auto parts = Model::LibraryParts ();
    // ASSERT, so that parts[0] below is never read from an empty list.
    ASSERT_EQ (1u, parts.size ());
    const Model::LibPartView& part = parts[0];
    EXPECT_EQ ("ClashPinpointSphere", part.name);
    EXPECT_EQ (APILib_ObjectID, part.type);
    EXPECT_TRUE (part.placeable);
    EXPECT_FALSE (part.isTemplate);
    EXPECT_EQ (library + "/CORvanta", part.folder);
    // The folder is both recorded on the part and created on disk.
    EXPECT_TRUE (std::filesystem::is_directory (library + "/CORvanta"));
    // Compared as an exact string, not parsed.
    EXPECT_EQ ("{F938E33A-329D-4A36-BE3E-85E126820996}-{00000000-0000-0000-0000-000000000000}", part.parentUnID);
    // The sections in their order, byte for byte (no terminating zero).
    const std::vector<std::pair<std::string, std::string>> expected = {{"CTXT", "Corvanta Sphere"},
                                                                       {"KWRD", "Corvanta Sphere"},
                                                                       {"1DSC", ""},
                                                                       {"3DSC", "SPHERE A \n\n"},
                                                                       {"2DSC", "Circle2 0, 0, A\n"},
                                                                       {"VLSC", "VALUES \"zzyzx\" RANGE [6,]\n"},
                                                                       {"PARD", "PARD 1\nA 1\nB 1\ndetails 0 0\n"}};
    // ASSERT, not EXPECT: the loop indexes part.sections by the expected count, so a short list
    // must stop the test here.
    ASSERT_EQ (expected.size (), part.sections.size ());
    for (std::size_t i = 0; i < expected.size (); ++i) {
        EXPECT_EQ (expected[i].first, part.sections[i].type) << i;
        // The section type is streamed so that a failure names the section whose bytes differ.
        EXPECT_EQ (expected[i].second, part.sections[i].bytes) << expected[i].first;
    }

    const auto materials = Model::MaterialNames ();
    ASSERT_EQ ("CorvantaSphereColor", materials.back ());
    // The host numbers materials from 1, so with n names the last one, the marker material, has
    // index n: a list of 5 names gives index 5.
    const auto materialIndex = static_cast<API_AttributeIndex> (materials.size ());
    API_MaterialType material;
    ASSERT_TRUE (Model::GetMaterial (materialIndex, &material));
    EXPECT_EQ (80, material.ambientPc);
    EXPECT_EQ (20, material.diffusePc);
    EXPECT_EQ (100, material.specularPc);
    EXPECT_EQ (50, material.transpPc);
    EXPECT_EQ (40, material.shine);
    EXPECT_EQ (25, material.transpAtt);
    EXPECT_EQ (1.0, material.surfaceRGB.f_red);
    EXPECT_EQ (0.0, material.surfaceRGB.f_green);
    EXPECT_EQ (1.0, material.specularRGB.f_blue);

    Model::ObjectView object;
    ASSERT_TRUE (Model::GetObject (first, &object));
    // The object places the part found above, by its library index, on layer 1 and in the new
    // material.
    EXPECT_EQ (part.index, object.object.libInd);
    EXPECT_EQ (1, object.layer);
    EXPECT_EQ (materialIndex, object.object.mat);
    EXPECT_EQ (1.0, object.object.posX);
    EXPECT_EQ (2.0, object.object.posY);
    EXPECT_EQ (3.0, object.object.level);
    EXPECT_EQ (1.0, object.object.xRatio);
    EXPECT_EQ (1.0, object.object.yRatio);
    // The factory attaches an observer to the marker it creates.
    EXPECT_TRUE (Model::IsObserved (first));

    const API_Guid second = SphereLib::getInstance ()->CreateSphere (API_Coord3D {4.0, 5.0, 6.0});
    ASSERT_NE (APINULLGuid, second);
    // The second marker reuses both: still one part, the same material list, and one
    // ACAPI_LibraryPart_Create call over the two markers.
    EXPECT_EQ (1u, Model::LibraryParts ().size ());
    EXPECT_EQ (materials, Model::MaterialNames ());
    EXPECT_EQ (1, Calls ("ACAPI_LibraryPart_Create"));
    // Each CreateSphere runs in its own undoable command, so two markers give two entries of the
    // same name.
    EXPECT_EQ (std::vector<std::string> ({"creating clashpinpoint", "creating clashpinpoint"}),
               Model::UndoableCommands ());
    // Every handle allocated while making the markers has been released again.
    EXPECT_EQ (StandIn::LiveHandleCount (), handlesBefore);
}

TEST_F (SphereLibTest, AnExistingFolderReceivesThePartAndNoEmbeddedLibraryMeansNoMarker)
{
    // The folder exists before the first marker, and the part is still expected in it, just as
    // when the factory makes the folder.
    std::filesystem::create_directory (library + "/CORvanta");
    ASSERT_NE (APINULLGuid, SphereLib::getInstance ()->CreateSphere (API_Coord3D {}));
    ASSERT_EQ (1u, Model::LibraryParts ().size ());
    EXPECT_EQ (library + "/CORvanta", Model::LibraryParts ()[0].folder);

    // No embedded library: the part cannot be made, so no element, and no observer on the null GUID.
    Model::Reset ();
    // Clearing the journal makes Calls below count only what the failing CreateSphere does.
    StandIn::ClearJournal ();
    EXPECT_EQ (APINULLGuid, SphereLib::getInstance ()->CreateSphere (API_Coord3D {}));
    // A part that cannot be made means no object either, and no part is left behind.
    EXPECT_EQ (0u, Model::ElementCount ());
    EXPECT_TRUE (Model::LibraryParts ().empty ());
    EXPECT_EQ (0, Calls ("ACAPI_Element_AttachObserver"));
}

TEST_F (SphereLibTest, TheMaterialIsFoundAnywhereInTheHostsIndexRangeIgnoringCase)
{
    // The host numbers materials 1 to n: a marker material at n, the last one, is found.
    const std::size_t before = Model::MaterialNames ().size ();
    // The name differs from the marker material's only in case, and it is added last, at the top
    // of the host's 1-to-n range.
    const API_AttributeIndex last = Model::AddMaterial ("corvantaSPHEREcolor", API_RGBColor {1, 0, 0});
    ASSERT_EQ (static_cast<API_AttributeIndex> (before + 1), last);
    // The lookup matches the index-n material regardless of case and adds no second one.
    EXPECT_EQ (last, SphereLib::getInstance ()->GetCorvantaSurfaceMaterial ());
    EXPECT_EQ (before + 1, Model::MaterialNames ().size ());

    // A failed count gives index -1 and creates nothing.
    StandIn::FailCall ("ACAPI_Attribute_GetNum", APIERR_GENERAL);
    // With the material count failing, the lookup gives -1 and adds no material.
    EXPECT_EQ (-1, SphereLib::getInstance ()->GetCorvantaSurfaceMaterial ());
    EXPECT_EQ (before + 1, Model::MaterialNames ().size ());
}

TEST_F (SphereLibTest, TheLevelIsAboveTheFirstStory)
{
    // Whether the story query fails, and the story and level the marker should then get.
    struct Case {
        bool failStories;
        short expectedStory;
        double expectedLevel;
    };
    // Stories -1 at -3.0 and 0 at 0.0; a marker at host height 3.0.
    for (const Case& c : {Case {false, -1, 6.0}, Case {true, 0, 3.0}}) {
        // Each case starts from an empty host, so the embedded library must be set again.
        Model::Reset ();
        Model::SetEmbeddedLibrary (library);
        Model::AddStory (0, 0.0, "Ground");
        // With the story query working, the marker at host height 3.0 goes on the lowest story, -1
        // at -3.0, with level 3.0 - (-3.0) = 6.0. With the query failing, it stays on story 0 at
        // level 3.0.
        Model::AddStory (-1, -3.0, "Basement");
        if (c.failStories)
            StandIn::FailCall ("ACAPI_ProjectSetting_GetStorySettings", APIERR_GENERAL);
        const API_Guid marker = SphereLib::getInstance ()->CreateSphere (API_Coord3D {0.0, 0.0, 3.0});
        // Failures are cleared right after the call so that GetObject and the next case run
        // normally.
        StandIn::ClearFailures ();
        Model::ObjectView object;
        ASSERT_TRUE (Model::GetObject (marker, &object));
        EXPECT_EQ (c.expectedStory, object.object.storyIndex);
        EXPECT_EQ (c.expectedLevel, object.object.level);
    }
}

TEST_F (SphereLibTest, ThePointTheUserClicksOrNoneWhenTheUserCancels)
{
    // Two answers are queued: the first getUserLocation call gets the point, the second a cancel.
    StandIn::AnswerPointInput (API_Coord3D {7.5, -2.0, 1.25});
    StandIn::CancelPointInput ();
    const auto clicked = SphereLib::getInstance ()->getUserLocation ();
    ASSERT_TRUE (clicked.HasValue ());
    EXPECT_EQ (7.5, clicked.Get ().pos.x);
    EXPECT_EQ (-2.0, clicked.Get ().pos.y);
    EXPECT_EQ (1.25, clicked.Get ().pos.z);
    EXPECT_TRUE (clicked.Get ().changePlane);
    EXPECT_FALSE (clicked.Get ().changeFilter);
    // The cursor settings are compared as exact values.
    EXPECT_EQ (12, clicked.Get ().cursorSet.surfaceOnCursor);
    EXPECT_FALSE (SphereLib::getInstance ()->getUserLocation ().HasValue ());
    // Each of the two calls prompts once, with the same text.
    EXPECT_EQ (std::vector<std::string> (2, "Click on a point to localize issue."), StandIn::PointPrompts ());
    // Asking for a location places nothing.
    EXPECT_EQ (0u, Model::ElementCount ());
}

}  // namespace
}  // namespace modelviews_test

namespace modelviews_test {
namespace {

// The 3D window draws a marker as a red sphere: red at its centre, reddish only inside its outline.
TEST_F (SphereLibTest, TheThreeDWindowDrawsAMarkerAsARedSphere)
{
    // A 64 by 64 picture with 3 bytes per pixel.
    Model::SetDrawSize (64, 64);
    // The camera stands 10 units in front of the origin and looks at it with a 40 degree cone and
    // no roll.
    SetPerspective ({0, -10, 0}, {0, 0, 0}, 40.0, 0.0);
    // The picture without the marker gives the background colour of each pixel.
    const Model::Picture before = Model::Render ();
    ASSERT_NE (APINULLGuid, SphereLib::getInstance ()->CreateSphere (API_Coord3D {0, 0, 0}));
    const Model::Picture picture = Model::Render ();
    auto at = [&] (int x, int y) {
        // Pixels are stored row by row, so pixel (x, y) starts at byte (y * 64 + x) * 3: the
        // centre (32, 32) starts at byte 6240.
        const std::size_t i = (static_cast<std::size_t> (y) * 64 + static_cast<std::size_t> (x)) * 3;
        return std::array<int, 3> {picture.rgb[i], picture.rgb[i + 1], picture.rgb[i + 2]};
    };
    const auto centre = at (32, 32);
    EXPECT_GT (centre[0], 100);
    EXPECT_EQ (0, centre[1]);
    EXPECT_EQ (0, centre[2]);
    // A sphere, not the box around it: the box's corner region stays background.
    const double radiusPixels = 32.0 / std::tan (20.0 * M_PI / 180.0) / 10.0;
    // corner = 32 + 7 = 39: pixel (39, 39) lies about 9.9 pixels from the centre, outside the 8.79
    // pixel circle but inside its bounding square.
    const int corner = 32 + static_cast<int> (radiusPixels * 0.85);
    // Only the red channel is compared with the background at that pixel.
    EXPECT_EQ (before.rgb[(static_cast<std::size_t> (corner) * 64 + corner) * 3], at (corner, corner)[0]);
}

}  // namespace
}  // namespace modelviews_test
