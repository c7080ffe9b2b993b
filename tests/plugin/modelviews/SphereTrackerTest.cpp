#include <cstring>
#include <functional>
#include <string>

#include "MarkerFixture.hpp"

namespace modelviews_test {
namespace {

namespace Tag = velmora::services::SphereTracking;
using SphereTrackerTest = MarkerTest;

Model::ObjectView ObjectOf (const API_Guid& element)
{
    Model::ObjectView object;
    // EXPECT, not ASSERT, since a function that returns a value cannot use ASSERT; a missing
    // element still fails the test and yields a default view.
    EXPECT_TRUE (Model::GetObject (element, &object));
    return object;
}

// The markers of the model, in creation order.
std::vector<API_Guid> Markers ()
{
    // The journal also keeps creations of elements deleted since, so an index into this list stays
    // fixed after a marker is removed.
    std::vector<API_Guid> markers;
    for (const Model::ElementChange& change : Model::ElementChanges ())
        if (change.kind == Model::ElementChange::Kind::Created)
            markers.push_back (change.element);
    return markers;
}

// The marker part placed by hand on a layer, outside the marker factory: neither tagged nor
// observed.
API_Guid PlaceMarkerPart (API_AttributeIndex layer)
{
    // The part the factory made, looked up through the factory itself.
    const int part = SphereLib::getInstance ()->getSphereLibIndex ();
    API_Guid placed = APINULLGuid;
    // Placed inside an undoable command, as the factory's own markers are, but with no tag and no
    // observer.
    EXPECT_EQ (NoError, ACAPI_CallUndoableCommand ("placing by hand", [&] () -> GSErrCode {
                   API_Element element;
                   element.header.type = API_ElemType (API_ObjectID);
                   // Defaults first; then only the part index and the layer are set.
                   ACAPI_Element_GetDefaults (&element, nullptr);
                   element.object.libInd = part;
                   element.header.layer = layer;
                   const GSErrCode err = ACAPI_Element_Create (&element, nullptr);
                   // The GUID is read even when Create fails; the EXPECT around the command then
                   // reports the error.
                   placed = element.header.guid;
                   return err;
               }));
    return placed;
}

// A tag's user data as the add-on writes it.
Model::UserDataView TagData (long issue, long viewpoint, const API_Guid& sphere)
{
    // Compact JSON with no spaces: TagData (2, 21, g) gives {"issue":2,"viewpoint":21,"sphere":"<g
    // as text>"}, under the tag version and sign the tracker writes.
    return Model::UserDataView {Tag::TagDataVersion, Tag::TagPlatformSign,
                                "{\"issue\":" + std::to_string (issue) +
                                    ",\"viewpoint\":" + std::to_string (viewpoint) + ",\"sphere\":\"" +
                                    APIGuidToString (sphere).ToUtf8 () + "\"}"};
}

TEST_F (SphereTrackerTest, PinpointsArePlacedTurnedByMinusRAboutTheSurveyOriginThenShifted)
{
    struct Case {
        // The host's north angle. The test turns by r = pi/2 - north, so north pi/2 means no turn.
        double north;  // r = pi/2 - north
        Geometry::Coord3D offset;
    };
    const Geometry::Coord3D pin {2.0, 1.0, 4.0};
    // North 0 gives r = pi/2: the pin (2, 1, 4) with offset (10, 20, 5) lands at x = 0 + 1 + 10 =
    // 11, y = -2 + 0 + 20 = 18, and level 9.
    for (const Case& c : {Case {M_PI / 2, {10, 20, 5}}, Case {0.0, {10, 20, 5}}, Case {M_PI, {-3, 4, -1}},
                          Case {1.2, {0.5, -0.25, 2}}}) {
        Model::Reset ();
        Model::SetEmbeddedLibrary (library);
        Model::SetGeoLocation (c.north, c.offset);
        // The tracker rescans the freshly reset model before this case's marker is made.
        SphereTracker::ResetOnDocumentChange ();
        tracker->CreateSpheresForIssue (MakeIssue (1, {{100, pin}}));
        const auto markers = Markers ();
        ASSERT_EQ (1u, markers.size ());
        const double r = M_PI / 2 - c.north;
        // Independently: R(-r) applied to the survey point, then the offset; the height only shifted.
        const double x = pin.x * std::cos (r) + pin.y * std::sin (r) + c.offset.x;
        const double y = -pin.x * std::sin (r) + pin.y * std::cos (r) + c.offset.y;
        const Model::ObjectView object = ObjectOf (markers[0]);
        EXPECT_NEAR (x, object.object.posX, 1e-9) << c.north;
        EXPECT_NEAR (y, object.object.posY, 1e-9) << c.north;
        EXPECT_EQ (pin.z + c.offset.z, object.object.level);
        // Only with r = 0 are cos and sin exact, so only there is an exact match required; the
        // other cases allow 1e-9.
        if (c.north == M_PI / 2) {  // rotation 0: a plain shift, exactly
            EXPECT_EQ (pin.x + c.offset.x, object.object.posX);
            EXPECT_EQ (pin.y + c.offset.y, object.object.posY);
        }
    }
}

TEST_F (SphereTrackerTest, ViewpointIdsThatShareTheirLow32BitsKeepTheirOwnMarkers)
{
    const long low = 5;
    // With a 64-bit long, high = 4294967301 shares its low 32 bits, 5, with low.
    const long high = low + (1L << 32);
    const auto a = MakeIssue (1, {{low, Geometry::Coord3D {0, 0, 0}}});
    const auto b = MakeIssue (2, {{high, Geometry::Coord3D {1, 1, 1}}});
    tracker->ProcessIssuesList (GS::Array<corvanta::models::Issue> ({a, b}));
    // Two markers: the two ids were not folded into one entry.
    EXPECT_EQ (2u, Markers ().size ());
    EXPECT_TRUE (tracker->GetSphereStateForIssue (a));
    EXPECT_TRUE (tracker->GetSphereStateForIssue (b));
    // Removing issue a leaves b's entry and b's marker in place.
    tracker->RemoveSpheresForIssue (a);
    EXPECT_FALSE (tracker->GetSphereStateForIssue (a));
    EXPECT_TRUE (tracker->GetSphereStateForIssue (b));
    ASSERT_EQ (1u, Model::ElementCount ());
    Model::ObjectView remaining;
    // Markers still lists a's deleted marker first, so b's marker is at index 1.
    EXPECT_TRUE (Model::GetObject (Markers ()[1], &remaining));  // b's marker stayed
}

TEST_F (SphereTrackerTest, TheTagIsCompactJsonOfVersion10AndSign1ReadBackFromTheElement)
{
    tracker->CreateSpheresForIssue (MakeIssue (7, {{11, Geometry::Coord3D {0, 0, 0}}}));
    const auto markers = Markers ();
    ASSERT_EQ (1u, markers.size ());
    Model::UserDataView data;
    // ASSERT, so that data is read only if the user data exists.
    ASSERT_TRUE (Model::GetUserData (markers[0], &data));
    EXPECT_EQ (10, data.version);
    EXPECT_EQ (1, data.platformSign);
    const std::string guid = APIGuidToString (markers[0]).ToUtf8 ();
    // The stored bytes are compact JSON carrying the marker's own GUID as text.
    EXPECT_EQ ("{\"issue\":7,\"viewpoint\":11,\"sphere\":\"" + guid + "\"}", data.bytes);

    // ExtractTag reads the same user data back into optional fields.
    const auto tag = tracker->ExtractTag (markers[0]);
    ASSERT_TRUE (tag.HasValue ());
    EXPECT_EQ (7, tag.Get ().issue.Get ());
    EXPECT_EQ (11, tag.Get ().viewpoint.Get ());
    EXPECT_EQ (markers[0], tag.Get ().sphere.Get ());
    // Reading the user data released every handle it allocated.
    EXPECT_EQ (StandIn::LiveHandleCount (), handlesBefore);
}

TEST_F (SphereTrackerTest, ATagIsReadByItsSizeAndOnlyFromAJsonObjectOfItsVersionAndSign)
{
    // A tag with no sphere field still reads here; the rescan test below shows that only the
    // rescan asks for a marker.
    const std::string good = "{\"issue\":3,\"viewpoint\":4}";
    // The bytes lie in a larger buffer with no zero after them: only size bytes are read.
    const std::string buffer = good + "garbage";
    struct Case {
        short version;
        unsigned short sign;
        std::string bytes;
        bool tag;
    };
    // In order: the good tag cut from the buffer; version 9; sign 2; a JSON array; a JSON string;
    // text that is not JSON; no bytes; the good tag with a zero byte counted in its size; and its
    // first 10 bytes, the cut-off object {"issue":3. Only the first case reads.
    const Case cases[] = {
        {10, 1, buffer.substr (0, good.size ()), true},
        {9, 1, good, false},
        {10, 2, good, false},
        {10, 1, "[1,2]", false},
        {10, 1, "\"text\"", false},
        {10, 1, "not json", false},
        {10, 1, "", false},
        {10, 1, good + std::string (1, '\0'), false},
        {10, 1, good.substr (0, 10), false},
    };
    for (const Case& c : cases) {
        // Copied so that the data ends exactly at its size, with no zero after it.
        std::vector<char> exact (c.bytes.begin (), c.bytes.end ());  // no terminating zero
        const auto tag = Tag::ReadTag (c.version, c.sign, exact.data (), exact.size ());
        EXPECT_EQ (c.tag, tag.HasValue ()) << c.version << " " << c.sign << " " << c.bytes;
        // Get is called only when a tag was both expected and returned, so a failed expectation
        // never reads an empty result.
        if (c.tag && tag.HasValue ()) {
            EXPECT_EQ (4, tag.Get ().viewpoint.Get ());
        }
    }
    // Read straight from the buffer, with the extra bytes right after the counted ones: the issue
    // still reads as 3.
    const auto fromBuffer = Tag::ReadTag (10, 1, buffer.data (), good.size ());
    ASSERT_TRUE (fromBuffer.HasValue ());
    EXPECT_EQ (3, fromBuffer.Get ().issue.Get ());
}

TEST_F (SphereTrackerTest, RescanAndDeletingEveryMarkerOnlySearchThePart)
{
    // An object on the marker layer exists, but the project has no marker part.
    AddElement (API_ObjectID);
    // A rescan, all markers off, a project change, then all on again: none of these creates the
    // missing part or opens an undoable command.
    SphereTracker::ResetOnDocumentChange ();
    tracker->SetGlobalCreateSphereState (false);
    tracker->ResetOnCorvantaProjectChange ();
    tracker->SetGlobalCreateSphereState (true);
    EXPECT_TRUE (Model::LibraryParts ().empty ());
    EXPECT_EQ (0, Calls ("ACAPI_LibraryPart_Create"));
    EXPECT_TRUE (Model::UndoableCommands ().empty ());
    // The existing object is left in place.
    EXPECT_EQ (1u, Model::ElementCount ());
}

// Only objects of the marker part on the marker layer are markers: the part on another layer is
// the user's own object, even with a tag, and neither the rescan nor "all off" touches it.
TEST_F (SphereTrackerTest, TheMarkerPartOnAnotherLayerIsNoMarker)
{
    // Issue 1 gets a real marker. Issue 2's viewpoint 21 is only claimed by the hand-placed
    // object's tag.
    const auto marked = MakeIssue (1, {{11, Geometry::Coord3D {0, 0, 0}}});
    const auto own = MakeIssue (2, {{21, Geometry::Coord3D {0, 0, 0}}});
    tracker->CreateSpheresForIssue (marked);
    const auto markers = Markers ();
    ASSERT_EQ (1u, markers.size ());

    API_Attribute layer {};
    layer.header.typeID = API_LayerID;
    layer.header.name = "Furniture";
    // A new layer, checked on the next line to differ from the marker layer.
    ASSERT_EQ (NoError, ACAPI_Attribute_Create (&layer, nullptr));
    ASSERT_NE (SphereLib::getInstance ()->GetLayerIndex (), layer.header.index);
    const API_Guid placed = PlaceMarkerPart (layer.header.index);
    ASSERT_EQ (layer.header.index, ObjectOf (placed).layer);
    // Same part as the real marker, so only the layer tells the two apart.
    ASSERT_EQ (ObjectOf (markers[0]).object.libInd, ObjectOf (placed).object.libInd);
    // The hand-placed object carries a well-formed tag naming itself.
    Model::SetUserData (placed, TagData (2, 21, placed));

    // After the rescan only the real marker is entered, and the user's object gets no observer.
    SphereTracker::ResetOnDocumentChange ();
    EXPECT_TRUE (tracker->GetSphereStateForIssue (marked));
    EXPECT_FALSE (tracker->GetSphereStateForIssue (own));
    EXPECT_FALSE (Model::IsObserved (placed));

    // All off deletes the real marker, and all on again does not bring it back by itself, so one
    // element, the user's, remains.
    tracker->SetGlobalCreateSphereState (false);
    tracker->SetGlobalCreateSphereState (true);
    Model::ObjectView object;
    EXPECT_FALSE (Model::GetObject (markers[0], &object)) << "the marker went";
    EXPECT_TRUE (Model::GetObject (placed, &object)) << "the user's object stayed";
    EXPECT_EQ (1u, Model::ElementCount ());
}

// The rescan enters a marker's tag only when it names a viewpoint and a marker element; the null
// GUID names none.
TEST_F (SphereTrackerTest, ARescanEntersOnlyTagsThatNameAViewpointAndAMarker)
{
    const auto issue = MakeIssue (7, {{11, Geometry::Coord3D {0, 0, 0}}});
    // What each case writes into the marker's user data, and whether the rescan should then enter
    // the issue.
    struct Case {
        const char* what;
        std::function<Model::UserDataView (const API_Guid& marker)> data;
        bool entered;
    };
    const Case cases[] = {
        {"the marker's own tag", [] (const API_Guid& marker) { return TagData (7, 11, marker); }, true},
        {"the null GUID as the marker", [] (const API_Guid&) { return TagData (7, 11, APINULLGuid); }, false},
        {"no marker",
         [] (const API_Guid&) {
             // Version and sign are right, but the sphere field is absent.
             return Model::UserDataView {Tag::TagDataVersion, Tag::TagPlatformSign, "{\"issue\":7,\"viewpoint\":11}"};
         },
         false},
        {"no viewpoint",
         [] (const API_Guid& marker) {
             Model::UserDataView data = TagData (7, 11, marker);
             // Same version and sign, but the viewpoint field is dropped.
             data.bytes = "{\"issue\":7,\"sphere\":\"" + APIGuidToString (marker).ToUtf8 () + "\"}";
             return data;
         },
         false},
    };
    // One real marker, whose user data each case overwrites.
    tracker->CreateSpheresForIssue (issue);
    const auto markers = Markers ();
    ASSERT_EQ (1u, markers.size ());
    for (const Case& c : cases) {
        Model::SetUserData (markers[0], c.data (markers[0]));
        // Each rescan rebuilds the entries from the tags as they now are, so the first case's
        // entry does not carry into the later cases.
        SphereTracker::ResetOnDocumentChange ();
        EXPECT_EQ (c.entered, tracker->GetSphereStateForIssue (issue)) << c.what;
    }
}

TEST_F (SphereTrackerTest, NoElementMadeMeansNoTagNoEntryNoObserver)
{
    Model::SetEmbeddedLibrary ("");  // the part cannot be made
    const auto issue = MakeIssue (1, {{1, Geometry::Coord3D {0, 0, 0}}});
    // With the part unable to be made, processing the issue places nothing.
    tracker->ProcessIssuesList (GS::Array<corvanta::models::Issue> ({issue}));
    EXPECT_FALSE (tracker->GetSphereStateForIssue (issue));
    // No element, so no tag is written and no observer attached.
    EXPECT_EQ (0, Calls ("ACAPI_Element_SetUserData"));
    EXPECT_EQ (0, Calls ("ACAPI_Element_AttachObserver"));
    // Recording the null GUID as a marker does not count as having one.
    tracker->AddKnowSphere (1, APINULLGuid);
    EXPECT_FALSE (tracker->GetSphereStateForIssue (issue));
    // The next fetch tries again, and succeeds once the part can be made.
    Model::SetEmbeddedLibrary (library);
    // The failed issue was not marked done: the next processing places its marker.
    tracker->ProcessIssuesList (GS::Array<corvanta::models::Issue> ({issue}));
    EXPECT_TRUE (tracker->GetSphereStateForIssue (issue));
}

}  // namespace
}  // namespace modelviews_test
