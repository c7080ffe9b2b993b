#include <cmath>
#include <cstdio>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "ACAPinc.h"
#include "BM.hpp"
#include "StandIn/Model.hpp"
#include "TempDir.hpp"
#include "StandIn/Host.hpp"

namespace {

namespace Model = StandIn::Model;

// Each test starts from an empty model, no armed failures and an empty journal. TearDown resets
// the model and failures again so a failure armed by one test cannot reach the next; the journal
// is left for the next SetUp to clear.
class ModelHostTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        Model::Reset ();
        StandIn::ClearFailures ();
        StandIn::ClearJournal ();
    }
    void TearDown () override
    {
        Model::Reset ();
        StandIn::ClearFailures ();
    }

    // Adds one element through the model's own entry point rather than the API, so no journal
    // entry is made for it, as the journal test expects. The default box is the unit cube, and the
    // GUID the model assigns is returned.
    static API_Guid Add (API_ElemTypeID type, bool shown, Geometry::Coord3D lo = {0, 0, 0},
                         Geometry::Coord3D hi = {1, 1, 1})
    {
        Model::ElementSpec spec;
        spec.type = type;
        spec.shownIn3D = shown;
        spec.boxMin = lo;
        spec.boxMax = hi;
        return Model::AddElement (spec);
    }

    // Lists elements of one type through the API with the given filter and no owner. The GS::Array
    // is turned into a std::vector so whole lists compare with EXPECT_EQ; a failing call is
    // reported but whatever list it left is still returned.
    static std::vector<API_Guid> List (API_ElemTypeID type, GS::UInt32 filter)
    {
        GS::Array<API_Guid> list;
        EXPECT_EQ (NoError, ACAPI_Element_GetElemList (API_ElemType (type), &list, filter, APINULLGuid));
        return std::vector<API_Guid> (list.begin (), list.end ());
    }
};

TEST_F (ModelHostTest, ElementListsFilterHiddenElementsInCreationOrder)
{
    // Types are interleaved in creation order, so the expectations show both that each list holds
    // only its own type and that order within a type is the order of adding.
    const API_Guid wallShown = Add (API_WallID, true);
    const API_Guid wallHidden1 = Add (API_WallID, false);
    const API_Guid slabHidden = Add (API_SlabID, false);
    const API_Guid wallHidden2 = Add (API_WallID, false);

    // Filter 0 gives every wall, shown or not; with 0xa2 only the two hidden walls come back,
    // still in creation order.
    EXPECT_EQ ((std::vector<API_Guid> {wallShown, wallHidden1, wallHidden2}), List (API_WallID, 0));
    EXPECT_EQ ((std::vector<API_Guid> {wallHidden1, wallHidden2}), List (API_WallID, 0xa2));
    EXPECT_EQ ((std::vector<API_Guid> {slabHidden}), List (API_SlabID, 0xa2));
    // A type with no elements gives an empty list, not an error, since the helper expects NoError.
    EXPECT_TRUE (List (API_DoorID, 0xa2).empty ());
    // API_ZombieElemID with filter 0 counts all four elements, walls and slab together.
    EXPECT_EQ (4u, List (API_ZombieElemID, 0).size ());

    // EveryCall keeps the failure armed for each later call until ClearFailures, which TearDown
    // does.
    StandIn::FailCall ("ACAPI_Element_GetElemList", APIERR_GENERAL, StandIn::EveryCall);
    GS::Array<API_Guid> list;
    EXPECT_NE (NoError, ACAPI_Element_GetElemList (API_ElemType (API_WallID), &list, 0xa2, APINULLGuid));
}

// The model's functions use the host's one failure switch and one journal: a failed call changes
// nothing, a failure by name holds for one call or for every call until cleared, and the model's
// reset leaves the test's failures alone.
TEST_F (ModelHostTest, ModelCallsAreJournalledAndFailByNameOnceOrAlways)
{
    Add (API_WallID, true);
    // Without a third argument the failure is spent on the first matching call, as the success
    // right after it shows.
    StandIn::FailCall ("ACAPI_Element_GetElemList", APIERR_BADID);
    StandIn::FailCall ("ACAPI_Window_ChangeWindow", APIERR_GENERAL, StandIn::EveryCall);

    GS::Array<API_Guid> list;
    EXPECT_EQ (APIERR_BADID, ACAPI_Element_GetElemList (API_ElemType (API_WallID), &list, 0, APINULLGuid));
    EXPECT_EQ (NoError, ACAPI_Element_GetElemList (API_ElemType (API_WallID), &list, 0, APINULLGuid));
    // The list holds the single wall added at the start of the test.
    EXPECT_EQ (1u, list.GetSize ());

    API_WindowInfo plan;
    plan.typeID = APIWind_FloorPlanID;
    EXPECT_EQ (APIERR_GENERAL, ACAPI_Window_ChangeWindow (&plan));
    EXPECT_EQ (APIERR_GENERAL, ACAPI_Window_ChangeWindow (&plan));
    Model::Reset ();
    EXPECT_EQ (APIERR_GENERAL, ACAPI_Window_ChangeWindow (&plan));
    // The three refused changes left the window where Reset puts it, the 3D model window.
    EXPECT_EQ (APIWind_3DModelID, Model::CurrentWindow ());
    StandIn::ClearFailures ();
    EXPECT_EQ (NoError, ACAPI_Window_ChangeWindow (&plan));
    EXPECT_EQ (APIWind_FloorPlanID, Model::CurrentWindow ());

    // Each API call is journaled by name in call order, a failed one with " -> failed" appended.
    // The Add helper and model functions such as Reset and CurrentWindow leave no entry.
    EXPECT_EQ ((std::vector<std::string> {"ACAPI_Element_GetElemList -> failed", "ACAPI_Element_GetElemList",
                                          "ACAPI_Window_ChangeWindow -> failed", "ACAPI_Window_ChangeWindow -> failed",
                                          "ACAPI_Window_ChangeWindow -> failed", "ACAPI_Window_ChangeWindow"}),
               StandIn::Journal ());
}

TEST_F (ModelHostTest, ElementsAreFoundByTheirIfcIdentifier)
{
    Model::ElementSpec spec;
    spec.ifcId = APIGuidFromString ("0F3C3B12-8A4D-4C6E-9B1F-2D3E4F5A6B7C");
    const API_Guid a = Model::AddElement (spec);
    const API_Guid b = Model::AddElement (spec);  // two elements may share one identifier
    const API_Guid c = Add (API_WallID, true);

    GS::Array<API_Guid> found;
    // A null external identifier means the search is by IFC identifier alone; both holders come
    // back in creation order.
    ASSERT_EQ (NoError, ACAPI_Element_GetElemListByIFCIdentifier (&spec.ifcId, nullptr, &found));
    EXPECT_EQ ((GS::Array<API_Guid> {a, b}), found);

    API_Guid ifcId {};
    API_Guid external {};
    ASSERT_EQ (NoError, ACAPI_Element_GetIFCIdentifier (c, &ifcId, &external));
    EXPECT_EQ (c, ifcId);  // an element's own identifier is its GUID unless set otherwise
    // c has no external identifier, so the null GUID is written.
    EXPECT_EQ (APINULLGuid, external);

    const API_Guid unknown = APIGuidFromString ("D2F6A1B4-07C3-4E59-A8B0-93C1D2E3F405");
    // An identifier that no element holds is an error for both lookups.
    EXPECT_NE (NoError, ACAPI_Element_GetElemListByIFCIdentifier (&unknown, nullptr, &found));
    EXPECT_NE (NoError, ACAPI_Element_GetIFCIdentifier (unknown, &ifcId, &external));
}

// An element's own GUID serves as its IFC identifier until another element takes the same one;
// from then on both are listed, oldest first, and the external identifier tells them apart.
TEST_F (ModelHostTest, AnIfcIdentifierTakenLaterListsEveryHolderInCreationOrder)
{
    // first sets no ifcId, so its own GUID a serves as its IFC identifier; second then takes a as
    // its identifier, and only the external identifiers differ.
    Model::ElementSpec first;
    first.externalIfcId = APIGuidFromString ("11111111-2222-4333-8444-555555555555");
    const API_Guid a = Model::AddElement (first);
    Model::ElementSpec second;
    second.ifcId = a;
    second.externalIfcId = APIGuidFromString ("66666666-7777-4888-9999-AAAAAAAAAAAA");
    const API_Guid b = Model::AddElement (second);
    // The other way round: an element names as its IFC identifier a GUID that a later one gets.
    Model::ElementSpec third;
    third.ifcId = APIGuidFromString ("D2F6A1B4-07C3-4E59-A8B0-93C1D2E3F405");
    const API_Guid c = Model::AddElement (third);
    Model::ElementSpec fourth;
    // fourth asks for a GUID equal to the identifier c already claims; the assert confirms
    // AddElement gave it exactly that GUID.
    fourth.guid = third.ifcId;
    const API_Guid d = Model::AddElement (fourth);
    ASSERT_EQ (third.ifcId, d);

    GS::Array<API_Guid> found;
    ASSERT_EQ (NoError, ACAPI_Element_GetElemListByIFCIdentifier (&a, nullptr, &found));
    EXPECT_EQ ((GS::Array<API_Guid> {a, b}), found);
    // With an external identifier both must match, which narrows the pair a, b to b.
    ASSERT_EQ (NoError, ACAPI_Element_GetElemListByIFCIdentifier (&a, &second.externalIfcId, &found));
    EXPECT_EQ ((GS::Array<API_Guid> {b}), found);
    ASSERT_EQ (NoError, ACAPI_Element_GetElemListByIFCIdentifier (&d, nullptr, &found));
    EXPECT_EQ ((GS::Array<API_Guid> {c, d}), found);
    const API_Guid noSuchExternal = APIGuidFromString ("0F3C3B12-8A4D-4C6E-9B1F-2D3E4F5A6B7C");
    // An external identifier that no holder of a has gives APIERR_BADID, and found is emptied
    // rather than left holding the earlier {b}.
    EXPECT_EQ (APIERR_BADID, ACAPI_Element_GetElemListByIFCIdentifier (&a, &noSuchExternal, &found));
    EXPECT_TRUE (found.IsEmpty ());

    struct Expected {
        API_Guid element, ifcId, external;
    };
    // Each row is an element, the IFC identifier it reports and its external identifier; c reports
    // d because d's GUID is the identifier c named.
    for (const Expected& e : {Expected {a, a, first.externalIfcId}, Expected {b, a, second.externalIfcId},
                              Expected {c, d, APINULLGuid}, Expected {d, d, APINULLGuid}}) {
        API_Guid ifcId {};
        // external starts non-null, so the rows expecting APINULLGuid prove the call writes the
        // null GUID rather than leaving the argument as it was.
        API_Guid external = first.externalIfcId;
        ASSERT_EQ (NoError, ACAPI_Element_GetIFCIdentifier (e.element, &ifcId, &external));
        EXPECT_EQ (e.ifcId, ifcId);
        EXPECT_EQ (e.external, external);
    }
}

TEST_F (ModelHostTest, CuttingPlaneHandlesAreTheCallersAndCopiedBack)
{
    // Two planes whose fourth values, the pd the API reports, are -2 and 5.
    Model::SetCuttingPlanes ({true, {{0, 0, 1, -2}, {1, 0, 0, 5}}});
    // Counted before the Get, so the one handle it allocates shows as the difference.
    const GS::Int64 before = StandIn::LiveHandleCount ();
    API_3DCutPlanesInfo info {};
    ASSERT_EQ (NoError, ACAPI_View_Get3DCuttingPlanes (&info));
    ASSERT_EQ (2, info.nShapes);
    // Get allocates one handle for the shapes and hands it to the caller, who must kill it.
    EXPECT_EQ (before + 1, StandIn::LiveHandleCount ());
    EXPECT_DOUBLE_EQ (-2.0, (*info.shapes)[0].pd);
    (*info.shapes)[1].pd = 7.0;
    // The second shape's pd was set to 7, but only the first shape is handed back. The change must
    // take exactly one shape, keep the model's first plane at -2 and never see the 7.
    info.nShapes = 1;
    ASSERT_EQ (NoError, ACAPI_View_Change3DCuttingPlanes (&info));
    GSHandle shapes = reinterpret_cast<GSHandle> (info.shapes);
    // Change does not take the handle over: it stays the caller's to free, and freeing it brings
    // the live count back to its start.
    BMKillHandle (&shapes);
    EXPECT_EQ (before, StandIn::LiveHandleCount ());
    const Model::CuttingPlanes planes = Model::GetCuttingPlanes ();
    ASSERT_EQ (1u, planes.planes.size ());
    EXPECT_DOUBLE_EQ (-2.0, planes.planes[0].d);

    // A count larger than the handle holds is refused, not read past its end.
    API_3DCutPlanesInfo tooMany {};
    // The handle is sized for one shape while nShapes claims three.
    tooMany.isCutPlanes = true;
    tooMany.nShapes = 3;
    tooMany.shapes = reinterpret_cast<API_3DCutShapeType**> (BMAllocateHandle (sizeof (API_3DCutShapeType), 0, 0));
    EXPECT_NE (NoError, ACAPI_View_Change3DCuttingPlanes (&tooMany));
    shapes = reinterpret_cast<GSHandle> (tooMany.shapes);
    BMKillHandle (&shapes);
}

TEST_F (ModelHostTest, ShowSelectionIn3DHidesEverythingElse)
{
    const API_Guid a = Add (API_WallID, true);
    const API_Guid b = Add (API_WallID, false);
    const API_Guid c = Add (API_SlabID, true);
    // With nothing selected the call fails; the shown states are checked only after a selection is
    // made.
    EXPECT_NE (NoError, ACAPI_View_ShowSelectionIn3D ());  // nothing selected
    Model::Select ({b});
    ASSERT_EQ (NoError, ACAPI_View_ShowSelectionIn3D ());
    // a was shown and is now hidden, b was hidden and is now shown: the selection alone decides
    // what is shown, and c of another type is hidden too.
    EXPECT_FALSE (Model::IsShownIn3D (a));
    EXPECT_TRUE (Model::IsShownIn3D (b));
    EXPECT_FALSE (Model::IsShownIn3D (c));
}

// A camera looking within a sine of 1e-9 of straight up or down takes the y axis for the vertical;
// beyond that its up vector leans toward where it looks. The drawn view is what the picture shows:
// a marker placed by it lands where it says.
TEST_F (ModelHostTest, TheDrawnCameraIsThePicturesAndFallsBackNearTheVertical)
{
    struct Case {
        double tilt;  // from straight down, toward the azimuth 40 degrees
        bool fallsBack;
    };
    // The sine of each tilt against the 1e-9 threshold: sin(5e-10) lies below it and falls back to
    // the y axis, while sin(3e-9) lies above it and leans toward the azimuth.
    const Case cases[] = {{0.0, true}, {1e-11, true}, {5e-10, true}, {3e-9, false}, {1e-4, false}, {0.5, false}};
    const double azimuth = 40.0 * M_PI / 180.0;
    const Geometry::Coord3D toward (std::cos (azimuth), std::sin (azimuth), 0.0);
    Model::SetDrawSize (160, 120);
    for (const Case& c : cases) {
        SCOPED_TRACE (c.tilt);
        Model::Reset ();
        Model::SetDrawSize (160, 120);
        const Geometry::Coord3D eye (3, 4, 20);
        // A unit vector tilted c.tilt from straight down toward the azimuth; the target is set 20
        // units along it.
        const Geometry::Coord3D along (std::sin (c.tilt) * toward.x, std::sin (c.tilt) * toward.y, -std::cos (c.tilt));
        API_3DProjectionInfo projection = Model::Projection ();
        projection.isPersp = true;
        projection.persp = {eye.x, eye.y, eye.z, eye.x + along.x * 20, eye.y + along.y * 20, eye.z + along.z * 20,
                            90.0,  0.0};
        Model::SetProjection (projection);

        const Model::DrawnView view = Model::CurrentView ();
        EXPECT_TRUE (view.perspective);
        if (c.fallsBack)
            EXPECT_NEAR (1.0, view.up.y, 1e-12);
        else
            EXPECT_GT (Geometry::MulsVectors3D (view.up, toward), 0.999 * std::cos (c.tilt));
        // In both branches up must stay perpendicular to forward.
        EXPECT_NEAR (0.0, Geometry::MulsVectors3D (view.up, view.forward), 1e-12);

        // 10 ahead, 2 up and 3 to the right: with a 90-degree cone, 80 pixels are 10 units there.
        const Geometry::Coord3D centre = view.eye + view.forward * 10.0 + view.up * 2.0 + view.right * 3.0;
        // A cube 0.4 units across around the marker point, about three pixels wide at 8 pixels per
        // unit.
        Add (API_WallID, true, centre - Geometry::Coord3D (0.2, 0.2, 0.2), centre + Geometry::Coord3D (0.2, 0.2, 0.2));
        const Model::Picture picture = Model::Render ();
        double x = 0.0;
        double y = 0.0;
        int count = 0;
        // Averages the centres of every pixel whose red byte differs from the background's 235,
        // giving the marker's centroid.
        for (int row = 0; row < picture.height; ++row)
            for (int column = 0; column < picture.width; ++column)
                if (picture.rgb[(static_cast<std::size_t> (row) * picture.width + column) * 3] != 235) {
                    x += column + 0.5;
                    y += row + 0.5;
                    ++count;
                }
        ASSERT_GT (count, 0);
        // Half the 160-pixel width is 80 pixels and spans tan 45° × 10 = 10 units at distance 10,
        // so one unit is 8 pixels. Three units right lands at 80 + 24 = 104, and two units up at
        // row 60 − 16 = 44, since rows grow downward.
        EXPECT_NEAR (80.0 + 8.0 * 3.0, x / count, 1.5);
        EXPECT_NEAR (60.0 - 8.0 * 2.0, y / count, 1.5);
    }
}

// A box straight ahead of an axonometric camera looking along +y, one unit per 20 pixels.
class ModelPictureTest : public ModelHostTest {
protected:
    // The picture is 80 by 60 pixels.
    void SetUp () override
    {
        ModelHostTest::SetUp ();
        Model::SetDrawSize (80, 60);
        API_3DProjectionInfo projection;
        projection.isPersp = false;
        // Twelve values of the axonometric transform, copied in order into tmx.
        const double rows[12] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0};
        std::copy (rows, rows + 12, projection.axono.tranmat.tmx);
        Model::SetProjection (projection);
        API_3DWindowInfo window;
        window.useZoom = true;
        // 20 pixels per unit in both directions; the offsets are half the width and the negated
        // half height.
        window.scaleX = window.scaleY = 20.0;
        window.offsetX = 40.0;
        window.offsetY = -30.0;
        Model::SetWindowSettings (window);
        // A box one unit wide in x and z and lying between 4 and 5 in y, so about 20 pixels across
        // on the centre of the picture.
        box = Add (API_WallID, true, {-0.5, 4, -0.5}, {0.5, 5, 0.5});
    }

    static bool CentreIsBackground (const Model::Picture& picture)
    {
        // For 80 by 60 this is (30 × 80 + 40) × 3 = 7320, the red byte of column 40, row 30.
        const std::size_t centre =
            (static_cast<std::size_t> (picture.height / 2) * picture.width + picture.width / 2) * 3;
        return picture.rgb[centre] == 235 && picture.rgb[centre + 1] == 235 && picture.rgb[centre + 2] == 235;
    }

    API_Guid box {};
};

TEST_F (ModelPictureTest, ShowsElementsThatAreShownAndNotCutAway)
{
    EXPECT_FALSE (CentreIsBackground (Model::Render ()));
    Model::SetShownIn3D (box, false);
    EXPECT_TRUE (CentreIsBackground (Model::Render ()));
    Model::SetShownIn3D (box, true);
    Model::SetCuttingPlanes ({true, {{0, -1, 0, 0}}});  // cuts away y < 0: the box stays
    EXPECT_FALSE (CentreIsBackground (Model::Render ()));
    Model::SetCuttingPlanes ({true, {{0, 1, 0, -3}}});  // cuts away y > 3: the box goes
    EXPECT_TRUE (CentreIsBackground (Model::Render ()));
    Model::SetCuttingPlanes ({false, {{0, 1, 0, -3}}});  // planes off
    EXPECT_FALSE (CentreIsBackground (Model::Render ()));
}

TEST_F (ModelPictureTest, SavedTiffConvertsToAPngOfTheRenderedPicture)
{
    testsupport::TempDir dir;
    IO::Location file (GS::UniString (dir.Path () + "/view.tiff"));
    API_FileSavePars save {};
    save.fileTypeID = APIFType_TIFFFile;
    save.file = &file;
    API_SavePars_Picture settings {};
    // Default picture settings; saving as TIFF writes the picture the model renders.
    ASSERT_EQ (NoError, ACAPI_ProjectOperation_Save (&save, &settings));

    std::ifstream in (dir.Path () + "/view.tiff", std::ios::binary);
    const std::string bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char> ());
    ASSERT_GT (bytes.size (), 8u);
    // The first three bytes of a little-endian TIFF header.
    EXPECT_EQ ("II*", bytes.substr (0, 3));

    API_MimePicture mime {};
    // A handle of exactly the file's size, filled with its bytes.
    mime.sourceHandle = BMAllocateHandle (static_cast<GSSize> (bytes.size ()), 0, 0);
    std::copy (bytes.begin (), bytes.end (), *mime.sourceHandle);
    mime.sourceMimeType = "image/tiff";
    mime.targetMimeType = "image/png";
    ASSERT_EQ (NoError, ACAPI_Conversion_ConvertMimePicture (&mime));
    // The conversion allocates the target handle; its size comes from BMGetHandleSize, and both
    // handles are the caller's to kill.
    const std::vector<std::uint8_t> png (*mime.targetHandle, *mime.targetHandle + BMGetHandleSize (mime.targetHandle));
    Model::Picture decoded;
    ASSERT_TRUE (Model::DecodePng (png, &decoded));
    // Pictures compare pixel for pixel, so the TIFF and PNG steps must both keep every byte of the
    // rendering.
    EXPECT_EQ (Model::Render (), decoded);
    BMKillHandle (&mime.sourceHandle);
    BMKillHandle (&mime.targetHandle);

    // Bytes that are no TIFF do not convert.
    API_MimePicture garbage {};
    // Sixteen bytes with no TIFF header. On failure no target handle is made, so only the source
    // is freed.
    garbage.sourceHandle = BMAllocateHandle (16, 2, 0);
    garbage.sourceMimeType = "image/tiff";
    garbage.targetMimeType = "image/png";
    EXPECT_NE (NoError, ACAPI_Conversion_ConvertMimePicture (&garbage));
    EXPECT_EQ (nullptr, garbage.targetHandle);
    BMKillHandle (&garbage.sourceHandle);
}

}  // namespace
