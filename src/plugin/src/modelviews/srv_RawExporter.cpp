// The publish engine's order: starting it, the IFC stage, progress, status and clean-up.
#include "srv_RawExporter.hpp"

#include "APICommon.h"
#include "FileSystem.hpp"
#include "ext_FolderExtensions.hpp"
#include "ext_NavigatorAccess.hpp"
#include "ext_NavigatorView.hpp"

namespace velmora::services {

namespace RawExporterns {
// GoUpload compares these words ignoring case, and only items whose progress is ReadyForUpload are
// uploaded.
const char* const VerificationDrawings = "verification drawings";
const char* const ReadyForUpload = "ReadyForUpload";
const char* const Failed = "Failed";
const char* const Uploading = "Uploading";
const char* const Synchronised = "Synchronised";
const char* const UploadFailed = "Upload failed";
}  // namespace RawExporterns

using RawExporterns::WorkItem;

std::shared_ptr<RawExporter> RawExporter::instance;
std::mutex RawExporter::instanceLock;

std::shared_ptr<RawExporter> RawExporter::getInstance ()
{
    // The lock makes the first creation happen once across threads; once made, the instance is
    // never replaced, so every caller shares one order.
    std::lock_guard<std::mutex> lock (instanceLock);
    // reset with new, because the constructor is private and make_shared could not reach it.
    if (instance == nullptr)
        instance.reset (new RawExporter ());
    return instance;
}

void RawExporter::Phase (const char* title, GS::Int32 maxValue) const
{
    const GS::UniString text (title);
    ACAPI_ProcessWindow_SetNextProcessPhase (&text, &maxValue);
}

void RawExporter::Value (GS::Int32 value) const
{
    ACAPI_ProcessWindow_SetProcessValue (&value);
}

IO::Location RawExporter::TargetIn (const GS::UniString& displayName, const char* extension)
{
    IO::Location target = tempFolder;
    // The name is claimed from this order's names, so two views or layouts that clean up to the
    // same base name get different files in the folder.
    target.AppendToLocal (IO::Name (fileNames.Claim (displayName, extension)));
    return target;
}

bool RawExporter::PrepareNewWorkOrder (API_Guid ifcView_, const GS::Array<long>& disciplines_,
                                       const GS::Array<API_Guid>& layouts_, const GS::UniString& modelName_,
                                       const API_IFCTranslatorIdentifier* translator_, long revisionId_)
{
    Cleanup ();  // a previous order that never reached its end leaves no folder behind
    const GS::UniString title ("Corvanta Exporter");
    GS::Int32 phases = 5;
    ACAPI_ProcessWindow_InitProcessWindow (&title, &phases);
    revisionId = revisionId_;
    ifcView = ifcView_;
    disciplines = disciplines_;
    layouts = layouts_;
    modelName = modelName_;
    if (translator_ != nullptr)
        translator = *translator_;
    // Per-order state is emptied so no work item, file name or ready drawing of the previous order
    // carries over; lastReadyCount goes back to 0 together with readyDrawings.
    workItems.Clear ();
    fileNames.Clear ();
    readyDrawings.Clear ();
    lastReadyCount = 0;
    try {
        tempFolder = extensions::FolderExtensions::GenerateTempFolder (false);
    } catch (const GS::GeneralException&) {
        // Without its folder the order has nowhere to write: every file it would make fails now.
        tempFolder = IO::Location ();
        FailEveryFile ();
        WriteReport_Alert ("failed to export: no temporary folder could be made");
        ACAPI_ProcessWindow_CloseProcessWindow ();
        return false;
    }
    return true;
}

void RawExporter::FailEveryFile ()
{
    const auto fail = [this] (const API_Guid& key, API_NavigatorMapID map, const char* extension) {
        WorkItem work;
        work.set_extension (extension);
        API_NavigatorItem item {};
        item.mapId = map;
        // When the lookup fails, the item still shows its extension and "Failed", but has no name.
        if (ACAPI_Navigator_GetNavigatorItem (&key, &item) == NoError) {
            work.set_name (extensions::NavigatorAccess::GetFullName (item));
            work.set_navItem (item);
        }
        work.set_progress (RawExporterns::Failed);
        workItems.Put (key, work);
    };
    // APINULLGuid means the order has no IFC view, so only its layouts fail.
    if (ifcView != APINULLGuid)
        fail (ifcView, API_PublicViewMap, ".ifc");
    for (const API_Guid& layout : layouts)
        fail (layout, API_LayoutMap, ".pdf");
}

void RawExporter::ExportIfc ()
{
    if (!CanExport ())
        return;
    // The phase is shown even without an IFC view, so the phases of the process window keep their
    // order.
    Phase ("Exporting IFC", 2);
    if (ifcView == APINULLGuid)
        return;
    Value (1);
    generateIfc (ifcView);
    Value (2);
}

void RawExporter::generateIfc (API_Guid view)
{
    API_NavigatorItem item {};
    item.mapId = API_PublicViewMap;
    if (ACAPI_Navigator_GetNavigatorItem (&view, &item) != NoError) {
        // A GUID that names no view of the view map: nothing is saved under another view's name.
        ACAPI_WriteReport ("Error in APIDo_SaveID (ifc): %d", true, static_cast<int> (APIERR_BADID));
        return;
    }
    // The view is loaded before the save, so the save runs with this view current.
    extensions::NavigatorView::LoadView (item);
    const GS::UniString baseName = extensions::NavigatorAccess::GetFullName (item);
    IO::Location target = TargetIn (baseName, ".ifc");
    // Recorded before the save, so Cleanup also deletes a partial file that a failed save leaves
    // behind.
    targets.Push (target);
    API_SavePars_Ifc ifcPars {};
    ifcPars.translatorIdentifier = translator;
    ifcPars.subSet = API_IFCSubSet_EntireModel;
    API_FileSavePars savePars {};
    savePars.fileTypeID = APIFType_IfcFile;
    savePars.file = &target;
    const GSErrCode err = ACAPI_ProjectOperation_Save (&savePars, &ifcPars, nullptr);
    if (err != NoError) {
        ACAPI_WriteReport ("Error in APIDo_SaveID (ifc): %d", true, static_cast<int> (err));
        // A failed save adds no work item, so the view is left out of the progress list and of
        // GoUpload.
        return;
    }
    WorkItem work;
    work.set_name (baseName);
    work.set_extension (".ifc");
    work.set_navItem (item);
    work.set_progress (RawExporterns::ReadyForUpload);
    work.set_targetGenerated (true);
    work.set_targetLocation (target);
    // Keyed by the view's GUID; GoUpload passes this key on to UploadModel.
    workItems.Put (view, work);
}

bool RawExporter::HasProgress ()
{
    const int count = static_cast<int> (readyDrawings.GetSize ());
    // True only when the count changed since the last call, so each change is reported once: 3
    // ready, then 5, gives true, and 5 again gives false.
    if (count == lastReadyCount)
        return false;
    lastReadyCount = count;
    return true;
}

void RawExporter::RecordReady (const API_Guid& drawing)
{
    // Each drawing is kept once, so the count grows only with drawings newly found up to date.
    for (const API_Guid& ready : readyDrawings) {
        if (ready == drawing)
            return;
    }
    readyDrawings.Push (drawing);
}

GS::Array<WorkItem> RawExporter::GetProgress () const
{
    GS::Array<WorkItem> items;
    for (const auto& entry : workItems)
        items.Push (entry.value);
    return items;
}

void RawExporter::Cleanup ()
{
    // An order without a folder, or one already cleaned up, has nothing to delete, so calling
    // Cleanup twice does no harm.
    if (tempFolder.IsEmpty ())
        return;
    // The files the order's saves wrote, then the folder itself; the work items stay for the
    // overview page.
    for (const IO::Location& file : targets)
        IO::FileSystem::Delete (file);
    targets.Clear ();
    IO::FileSystem::Delete (tempFolder);
    // An empty location makes CanExport false afterwards, so a later ExportPdf or ExportIfc does
    // nothing.
    tempFolder = IO::Location ();
}

void RawExporter::Abandon ()
{
    // Cleanup comes first, so the folder is removed even though the window is closed without a
    // second stage.
    Cleanup ();
    ACAPI_ProcessWindow_CloseProcessWindow ();
}

}  // namespace velmora::services
