// The stand-in's layouts: databases switched between the model and layouts, the drawings of the
// current layout, drawing links and statuses, section memos, the PDF of a layout as poppler reads
// it, and the process window's lines.
#include <cmath>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include "ACAPinc.h"
#include "StandIn/Host.hpp"
#include "StandIn/Model.hpp"
#include "PdfReader.hpp"
#include "TempDir.hpp"

namespace Model = StandIn::Model;

namespace {

// Sets up two layouts with their sizes in millimetres. The plan and photo drawings sit on the
// first layout and a section drawing on the second. A section element is added to the model,
// separate from all three drawings.
class LayoutsTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        Model::Reset ();
        StandIn::ClearFailures ();
        // The layout size is read back as sizeX and sizeY. In metres it becomes the 0 to 0.594 by
        // 0 to 0.42 box a fit zoom shows, and on paper the A2 page of the PDF.
        sheet = Model::AddLayout ({{}, "A-101 Ground floor", 594.0, 420.0});
        other = Model::AddLayout ({{}, "A-201 Sections", 420.0, 297.0});
        // Left at the spec's defaults for link and view, this drawing is read back with link type
        // 1, view link 1 and a floor-plan view type.
        plan = Model::AddDrawing ({{}, sheet, "Plan ground floor", {0.2, 0.2}});
        Model::DrawingSpec outside;
        outside.layout = sheet;
        outside.name = "Site photo";
        outside.pos = {0.45, 0.3};
        // A link type other than the default, read back as 2.
        outside.linkType = 2;
        outside.viewLink = 0;
        photo = Model::AddDrawing (outside);
        Model::DrawingSpec cut;
        cut.layout = other;
        cut.name = "Section A-A";
        cut.viewType = APIDrawingLink_Section;
        cut.status = APIDrawingStatus_NotUpToDate;
        section = Model::AddDrawing (cut);
        Model::SectionSpec element;
        // The memo check reads these back: the end point's x of 5.0 and the view direction's y of
        // 7.0.
        element.lineStart = {1.0, 2.0};
        element.lineEnd = {5.0, 2.0};
        element.viewDirection = {1.0, 7.0};
        sectionElement = Model::AddSectionElement (element);
    }

    // Lists every element of the type in the current database, with no filter. EXPECT is used
    // because fatal assertions need a void function.
    static GS::Array<API_Guid> List (API_ElemTypeID type)
    {
        GS::Array<API_Guid> list;
        EXPECT_EQ (NoError, ACAPI_Element_GetElemList (type, &list, APIFilt_None, APINULLGuid));
        return list;
    }

    // Makes the given layout the current database. The code is returned so tests can check a
    // refusal.
    static GSErrCode Open (const API_Guid& layout)
    {
        API_DatabaseInfo db {};
        db.typeID = APIWind_LayoutID;
        db.databaseUnId = layout;
        return ACAPI_Database_ChangeCurrentDatabase (&db);
    }

    API_Guid sheet, other, plan, photo, section, sectionElement;
};

TEST_F (LayoutsTest, DrawingsAreListedForTheCurrentLayoutAndSectionsForTheModel)
{
    // Drawings belong to layouts, and the 3D window is no layout, so none are listed there.
    EXPECT_EQ (0u, List (API_DrawingID).GetSize ());  // the 3D window is current
    ASSERT_EQ (1u, List (API_CutPlaneID).GetSize ());

    ASSERT_EQ (NoError, Open (sheet));
    API_DatabaseInfo current {};
    ASSERT_EQ (NoError, ACAPI_Database_GetCurrentDatabase (&current));
    EXPECT_EQ (APIWind_LayoutID, current.typeID);
    EXPECT_EQ (sheet, current.databaseUnId);
    const GS::Array<API_Guid> drawings = List (API_DrawingID);
    ASSERT_EQ (2u, drawings.GetSize ());
    // Drawings are listed in the order they were added.
    EXPECT_EQ (plan, drawings[0]);
    EXPECT_EQ (photo, drawings[1]);
    // The section element belongs to the model, so a layout lists none.
    EXPECT_EQ (0u, List (API_CutPlaneID).GetSize ());

    ASSERT_EQ (NoError, Open (other));
    ASSERT_EQ (1u, List (API_DrawingID).GetSize ());

    // A GUID the host knows, but as an element, not a layout, so it must be refused as a bad id.
    API_DatabaseInfo unknown {};
    unknown.typeID = APIWind_LayoutID;
    unknown.databaseUnId = sectionElement;
    EXPECT_EQ (APIERR_BADID, ACAPI_Database_ChangeCurrentDatabase (&unknown));
    EXPECT_EQ (other, Model::CurrentDatabase ());  // unchanged

    API_DatabaseInfo model {};
    model.typeID = APIWind_3DModelID;
    // Switching back to the model leaves no layout current.
    ASSERT_EQ (NoError, ACAPI_Database_ChangeCurrentDatabase (&model));
    EXPECT_EQ (APINULLGuid, Model::CurrentDatabase ());
}

TEST_F (LayoutsTest, RecordsLinksStatusesAndMemosAsTheHostGivesThem)
{
    API_LayoutInfo info {};
    ASSERT_EQ (NoError, ACAPI_Navigator_GetLayoutSets (&info, &sheet));
    EXPECT_EQ (594.0, info.sizeX);
    EXPECT_EQ (420.0, info.sizeY);
    // The GUID of a drawing, not a layout, is refused.
    EXPECT_EQ (APIERR_BADID, ACAPI_Navigator_GetLayoutSets (&info, &plan));

    API_Element element {};
    element.header.guid = plan;
    ASSERT_EQ (NoError, ACAPI_Element_Get (&element, 0));
    EXPECT_EQ (API_DrawingID, element.header.type.typeID);
    EXPECT_STREQ ("Plan ground floor", element.drawing.name);
    EXPECT_EQ (0.2, element.drawing.pos.x);
    EXPECT_EQ (Model::DrawingSecondGuid (plan), element.drawing.drawingGuid);

    API_DrawingLinkInfo link {};
    ASSERT_EQ (NoError, ACAPI_Drawing_GetDrawingLink (&plan, &link));
    EXPECT_EQ (1, link.linkTypeID);
    EXPECT_EQ (1, link.viewLink);
    EXPECT_EQ (APIDrawingLink_FloorPlan, link.viewType);
    ASSERT_EQ (NoError, ACAPI_Drawing_GetDrawingLink (&photo, &link));
    EXPECT_EQ (2, link.linkTypeID);

    GS::Int32 status = -1;
    ASSERT_EQ (NoError, ACAPI_Drawing_CheckDrawingStatus (&section, &status));
    EXPECT_EQ (APIDrawingStatus_NotUpToDate, status);
    Model::SetDrawingStatus (section, APIDrawingStatus_UpToDate);
    ASSERT_EQ (NoError, ACAPI_Drawing_CheckDrawingStatus (&section, &status));
    EXPECT_EQ (APIDrawingStatus_UpToDate, status);

    // The live handle count before and after shows that disposing the memo frees every handle
    // ACAPI_Element_GetMemo allocated.
    const GS::Int64 handles = StandIn::LiveHandleCount ();
    API_ElementMemo memo {};
    ASSERT_EQ (NoError, ACAPI_Element_GetMemo (sectionElement, &memo, APIMemoMask_All));
    EXPECT_EQ (5.0, (*memo.lineEndCoords)[0].x);
    EXPECT_EQ (7.0, (*memo.viewDirectionCoords)[0].y);
    ASSERT_EQ (NoError, ACAPI_DisposeElemMemoHdls (&memo));
    EXPECT_EQ (handles, StandIn::LiveHandleCount ());
    // A drawing has no section memo, so asking for one is refused as a bad id.
    EXPECT_EQ (APIERR_BADID, ACAPI_Element_GetMemo (plan, &memo, APIMemoMask_All));
}

TEST_F (LayoutsTest, AZoomWithoutBoxOrPartFitsTheWindowAndIsJournalled)
{
    struct Case {
        const char* name;
        API_WindowTypeID window;
        API_Guid layout;
        const API_Box* box;
        const API_Rect* rect;
        API_Box shown;
        const char* journal;
    };
    // Box fields run xMin, yMin, xMax, yMax, as the expected boxes below show.
    const API_Box part {1.0, 2.0, 3.0, 5.0};
    const API_Rect quarter {0, 0, 320, 240};  // the top left quarter of the 640 x 480 area
    const std::string sheetId = APIGuidToString (sheet).ToUtf8 ();
    // A layout case's journal line ends with the sheet's GUID. The plan case expects the same box
    // the first case shows.
    const Case cases[] = {
        {"a layout: its sheet", APIWind_LayoutID, sheet, nullptr, nullptr, {0, 0, 0.594, 0.42}, "fit layout "},
        {"the plan without elements keeps its area",
         APIWind_FloorPlanID,
         {},
         nullptr,
         nullptr,
         {0, 0, 0.594, 0.42},
         "fit window 1"},
        {"a box", APIWind_LayoutID, sheet, &part, nullptr, part, "box layout "},
        {"a part of the area shown",
         APIWind_LayoutID,
         sheet,
         nullptr,
         &quarter,
         {0, 0.21, 0.297, 0.42},
         "rect layout "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE (c.name);
        API_DatabaseInfo db {};
        db.typeID = c.window;
        db.databaseUnId = c.layout;
        ASSERT_EQ (NoError, ACAPI_Database_ChangeCurrentDatabase (&db));
        // Before a rect-only zoom, a plain fit resets the view. Otherwise the quarter would be
        // taken of the box left by the previous case.
        if (c.box == nullptr && c.rect != nullptr)
            ACAPI_View_Zoom (nullptr, nullptr, nullptr);
        // const_cast is needed because the zoom call takes non-const pointers. The box and rect
        // are only passed along.
        ASSERT_EQ (NoError, ACAPI_View_Zoom (const_cast<API_Box*> (c.box), const_cast<API_Rect*> (c.rect), nullptr));
        const std::string expected =
            std::string ("ACAPI_View_Zoom ") + c.journal + (c.window == APIWind_LayoutID ? sheetId : "");
        // Only the last journal entry is compared, so the fit before the rect case does not count.
        EXPECT_EQ (expected, StandIn::Journal ().back ());
        API_Box shown {};
        ASSERT_EQ (NoError, ACAPI_View_GetZoom (&shown, nullptr));
        EXPECT_DOUBLE_EQ (c.shown.xMin, shown.xMin);
        EXPECT_DOUBLE_EQ (c.shown.yMin, shown.yMin);
        EXPECT_DOUBLE_EQ (c.shown.xMax, shown.xMax);
        EXPECT_DOUBLE_EQ (c.shown.yMax, shown.yMax);
    }
    // An empty box is refused; the 3D window keeps its camera.
    API_Box empty {1.0, 1.0, 1.0, 2.0};
    EXPECT_EQ (APIERR_BADPARS, ACAPI_View_Zoom (&empty, nullptr, nullptr));
    Model::SetCurrentWindow (APIWind_3DModelID);
    const API_3DProjectionInfo camera = Model::Projection ();
    // In the 3D window a fit succeeds but leaves the camera's position and target as they were.
    EXPECT_EQ (NoError, ACAPI_View_Zoom (nullptr, nullptr, nullptr));
    EXPECT_EQ (camera.persp.cameraX, Model::Projection ().persp.cameraX);
    EXPECT_EQ (camera.persp.targetY, Model::Projection ().persp.targetY);
}

TEST_F (LayoutsTest, ALayoutSavedAsPdfIsOnePageOfItsSizeShowingItsDrawings)
{
    testsupport::TempDir dir;
    IO::Location file (GS::UniString (dir.Path () + "/sheet.pdf"));
    API_FileSavePars save {};
    save.fileTypeID = APIFType_PdfFile;
    save.file = &file;
    API_SavePars_Pdf pdf {};
    // A PDF is saved from a layout, so with the 3D window current the save is refused as the wrong
    // window.
    EXPECT_EQ (APIERR_BADWINDOW, ACAPI_ProjectOperation_Save (&save, &pdf));  // the 3D window is current

    ASSERT_EQ (NoError, Open (sheet));
    ASSERT_EQ (NoError, ACAPI_ProjectOperation_Save (&save, &pdf));
    ASSERT_EQ (1u, Model::PdfSaves ().size ());
    EXPECT_EQ (sheet, Model::PdfSaves ()[0].layout);

    const std::string path = dir.Path () + "/sheet.pdf";
    EXPECT_EQ ("1", testsupport::PdfInfoField (path, "Pages"));
    // The page size follows from millimetres times 72 / 25.4: 594 mm gives 1683.78 pt and 420 mm
    // gives 1190.55 pt.
    EXPECT_EQ ("1683.78 x 1190.55 pts (A2)", testsupport::PdfInfoField (path, "Page size"));  // 594 x 420 mm
    const std::string text = testsupport::PdfText (path);
    EXPECT_NE (std::string::npos, text.find ("A-101 Ground floor")) << text;
    EXPECT_NE (std::string::npos, text.find ("Plan ground floor")) << text;
    EXPECT_NE (std::string::npos, text.find ("Site photo")) << text;
    // Only the current layout's drawings are printed, so the other layout's section must be
    // absent.
    EXPECT_EQ (std::string::npos, text.find ("Section A-A")) << text;  // another layout's
}

TEST_F (LayoutsTest, TheProcessWindowShowsItsPhasesAndValuesUntilClosed)
{
    GS::Int32 value = 1;
    GS::Int32 max = 3;
    const GS::UniString phase ("Exporting pdfs");
    // Setting a value before the window is opened fails with a general error.
    EXPECT_EQ (APIERR_GENERAL, ACAPI_ProcessWindow_SetProcessValue (&value));  // not open
    GS::Int32 phases = 5;
    const GS::UniString title ("Corvanta Exporter");
    ASSERT_EQ (NoError, ACAPI_ProcessWindow_InitProcessWindow (&title, &phases));
    EXPECT_TRUE (Model::ProcessWindowOpen ());
    ASSERT_EQ (NoError, ACAPI_ProcessWindow_SetNextProcessPhase (&phase, &max));
    ASSERT_EQ (NoError, ACAPI_ProcessWindow_SetProcessValue (&value));
    ASSERT_EQ (NoError, ACAPI_ProcessWindow_CloseProcessWindow ());
    EXPECT_FALSE (Model::ProcessWindowOpen ());
    // Each call is logged with its arguments in call order, and closing adds a last entry.
    const std::vector<std::string> expected {"open Corvanta Exporter 5", "phase Exporting pdfs 3", "value 1", "close"};
    EXPECT_EQ (expected, Model::ProcessWindowLog ());
}

}  // namespace
