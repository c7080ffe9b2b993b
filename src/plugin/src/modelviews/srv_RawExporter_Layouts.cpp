// The publish engine's layouts: bringing their drawings up to date, testing them at each poll,
// saving each layout as PDF, and the placements of its drawings.
#include "APICommon.h"
#include "DG.h"
#include "DGDialog.hpp"
#include "DGFrameWindow.hpp"
#include "ext_NavigatorAccess.hpp"
#include "srv_RawExporter.hpp"
#include "srv_SheetPlacements.hpp"

namespace velmora::services {

namespace {

// The layout's item of the layout map; false when the navigator has none.
bool ReadLayoutItem (const API_Guid& layout, API_NavigatorItem* item)
{
    *item = API_NavigatorItem {};
    item->mapId = API_LayoutMap;
    // The layout map is set before the lookup, so a GUID is only found among layouts.
    return ACAPI_Navigator_GetNavigatorItem (&layout, item) == NoError;
}

// listed is false when the element list cannot be read, and the list is then returned as it
// stands.
GS::Array<API_Guid> DrawingsOfCurrentDatabase (bool* listed)
{
    GS::Array<API_Guid> drawings;
    *listed = ACAPI_Element_GetElemList (API_DrawingID, &drawings, APIFilt_None, APINULLGuid) == NoError;
    return drawings;
}

bool Readable (const API_Guid& drawing)
{
    API_Element element {};
    element.header.guid = drawing;
    // Drawings whose element cannot be read are skipped by both callers, so they neither count as
    // ready nor hold the layout back.
    return ACAPI_Element_Get (&element, 0) == NoError;
}

// The host redraws drawings while it is in front.
void BringHostForward ()
{
    DG::GetApplication ().GetFrameWindow ().BringToForeground ();
}

// The host's own modeless dialog that goes with the layout being redrawn, activated and in front
// (the query is the host's: dialog 0, relation -32767, dialog type 8).
void BringHostDialogForward ()
{
    // The cast gives null when there is no such dialog or it is not modeless, and then nothing is
    // activated.
    if (auto* modeless = dynamic_cast<DG::ModelessBase*> (DG::GetDialogFromId (DGGetDialogId (0, -32767, 8)))) {
        modeless->Activate ();
        modeless->BringToFront ();
    }
}

}  // namespace

bool RawExporter::MakeReady ()
{
    // The maximum is the layout count plus one, with values going 1, 2, ... up to one per layout.
    Phase ("Prepare layouts", static_cast<GS::Int32> (layouts.GetSize ()) + 1);
    API_DatabaseInfo remembered {};
    // The current database is remembered so that the database switches made for each layout are
    // undone at the end, including after a break.
    ACAPI_Database_GetCurrentDatabase (&remembered);
    bool someNotUpToDate = false;
    GS::Int32 k = 1;
    bool completed = true;
    for (const API_Guid& layout : layouts) {
        Value (k++);
        API_NavigatorItem item;
        API_WindowInfo window {};
        // A layout whose item or current window cannot be read stops the loop: the later layouts
        // are not prepared, and the result is false.
        if (!ReadLayoutItem (layout, &item) || ACAPI_Window_GetCurrentWindow (&window) != NoError) {
            completed = false;
            break;
        }
        API_DatabaseInfo database = item.db;
        // The drawing list and the zoom act on the current database, so the layout's database is
        // made current first.
        ACAPI_Database_ChangeCurrentDatabase (&database);
        bool listed = false;
        bool upToDate = true;
        for (const API_Guid& drawing : DrawingsOfCurrentDatabase (&listed)) {
            if (!Readable (drawing))
                continue;
            GS::Int32 status = -1;
            // Any status not reported as up to date, including one the call fails to fill, counts
            // as not up to date.
            ACAPI_Drawing_CheckDrawingStatus (&drawing, &status);
            if (status == APIDrawingStatus_UpToDate)
                RecordReady (drawing);
            else
                upToDate = false;
        }
        // Showing the whole layout makes the host redraw, and so update, its drawings.
        if (!upToDate) {
            ACAPI_View_Zoom (nullptr, nullptr, nullptr);
            BringHostDialogForward ();
            someNotUpToDate = true;
        }
    }
    // The host is brought forward once, after every layout has been zoomed, and only when some
    // drawing still needs redrawing.
    if (completed && someNotUpToDate)
        BringHostForward ();
    // The remembered database is restored here on both paths, after the loop ends or breaks.
    ACAPI_Database_ChangeCurrentDatabase (&remembered);
    return completed;
}

bool RawExporter::IsReady ()
{
    BringHostForward ();  // at every poll: the user may have put another program in front
    bool ready = true;
    // Every layout is visited even after one is found not ready, so each up-to-date drawing is
    // still recorded for HasProgress.
    for (const API_Guid& layout : layouts) {
        API_NavigatorItem item;
        API_WindowInfo window {};
        if (!ReadLayoutItem (layout, &item) || ACAPI_Window_GetCurrentWindow (&window) != NoError) {
            ready = false;
            continue;
        }
        API_WindowInfo layoutWindow = item.db;
        API_DatabaseInfo database = item.db;
        // Both the window and the database are switched to the layout; if either switch fails, the
        // layout counts as not ready.
        if (ACAPI_Window_ChangeWindow (&layoutWindow) != NoError ||
            ACAPI_Database_ChangeCurrentDatabase (&database) != NoError) {
            ready = false;
            continue;
        }
        bool listed = false;
        for (const API_Guid& drawing : DrawingsOfCurrentDatabase (&listed)) {
            if (!Readable (drawing))
                continue;
            GS::Int32 status = -1;
            // A drawing whose status cannot be read is skipped rather than counted as not ready.
            if (ACAPI_Drawing_CheckDrawingStatus (&drawing, &status) != NoError)
                continue;
            if (status == APIDrawingStatus_UpToDate)
                RecordReady (drawing);
            else
                ready = false;
        }
    }
    return ready;
}

bool RawExporter::generatePdf (API_Guid layout)
{
    RawExporterns::WorkItem* work = workItems.GetPtr (layout);
    // The item is created up front so that the layout always has one; ExportPdf's workItems.Get
    // relies on it even when a later step fails.
    if (work == nullptr) {
        workItems.Add (layout, RawExporterns::WorkItem ());
        work = workItems.GetPtr (layout);
    }
    work->set_extension (".pdf");
    API_NavigatorItem item;
    // Returning here leaves the item with only its extension; ExportPdf then marks it "Failed".
    if (!ReadLayoutItem (layout, &item))
        return false;
    const GS::UniString baseName = extensions::NavigatorAccess::GetFullName (item);
    // The name is claimed before the window switch, so a layout that fails later still uses up its
    // file name.
    IO::Location target = TargetIn (baseName, ".pdf");
    work->set_name (baseName);
    work->set_navItem (item);
    // The item stays "verification drawings" with no file generated until the save succeeds.
    work->set_progress (RawExporterns::VerificationDrawings);
    work->set_targetGenerated (false);
    work->set_targetLocation (target);
    API_WindowInfo window {};
    API_WindowInfo layoutWindow = item.db;
    if (ACAPI_Window_GetCurrentWindow (&window) != NoError || ACAPI_Window_ChangeWindow (&layoutWindow) != NoError)
        return false;
    API_DatabaseInfo database = item.db;
    ACAPI_Database_ChangeCurrentDatabase (&database);
    // Recorded before the save, so a partial PDF is also removed by Cleanup.
    targets.Push (target);
    API_FileSavePars savePars {};
    savePars.fileTypeID = APIFType_PdfFile;
    savePars.file = &target;
    API_SavePars_Pdf pdfPars {};
    const GSErrCode err = ACAPI_ProjectOperation_Save (&savePars, &pdfPars);
    if (err != NoError) {
        ACAPI_WriteReport ("Error in APIDo_SaveID (pdf): %d", true, static_cast<int> (err));
        return false;
    }
    work->set_targetGenerated (true);
    work->set_progress (RawExporterns::ReadyForUpload);
    return true;
}

void RawExporter::ExportPdf ()
{
    // An order without its folder failed its files when it started, and one done has none left.
    if (!CanExport ())
        return;
    Phase ("Exporting pdfs", static_cast<GS::Int32> (layouts.GetSize ()) + 1);
    GS::Int32 k = 1;
    for (const API_Guid& layout : layouts) {
        Value (k++);
        if (generatePdf (layout)) {
            workItems.Get (layout).set_progress (RawExporterns::ReadyForUpload);
        } else {
            // Get finds the item, because generatePdf adds one before anything can fail.
            workItems.Get (layout).set_progress (RawExporterns::Failed);
            WriteReport_Alert ("failed to generate pdf");
        }
    }
    // GoUpload walks every work item, the IFC one included, and uploads only those marked
    // ReadyForUpload.
    GoUpload (revisionId);
    // Cleanup must follow GoUpload, because the uploads read each file back from the temporary
    // folder.
    Cleanup ();
    ACAPI_ProcessWindow_CloseProcessWindow ();
}

GS::Array<corvanta::models::requests::post::SectionDefinition> RawExporter::GenerateSectionDetails (API_Guid layout)
{
    const RawExporterns::WorkItem* work = workItems.GetPtr (layout);
    // Without the layout's navigator item there is no database to read placements from, so the
    // list is empty.
    if (work == nullptr || work->get_navItem () == nullptr)
        return {};
    return calibration::SheetPlacements (work->get_navItem ()->db, [] (const API_Guid& view) {
        API_NavigatorItem item {};
        calibration::LinkedView linked;
        // A view the navigator cannot find maps to a default LinkedView.
        if (ACAPI_Navigator_GetNavigatorItem (&view, &item) == NoError) {
            linked.itemType = item.itemType;
            linked.floorIndex = item.floorNum;
            linked.sourceGuid = item.sourceGuid;
        }
        return linked;
    });
}

}  // namespace velmora::services
