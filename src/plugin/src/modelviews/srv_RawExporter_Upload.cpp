// The publish engine's uploads: the IFC file as a new model or a new revision, each PDF as a sheet
// with the placements of its drawings.
#include <functional>

#include "APICommon.h"
#include "GSDebug.hpp"
#include "GSException.hpp"
#include "connection/srv_CorvantaClient.hpp"
#include "ext_FolderExtensions.hpp"
#include "ext_NavigatorAccess.hpp"
#include "srv_AppState.hpp"
#include "srv_RawExporter.hpp"

namespace velmora::services {

namespace {

// The current hub's and project's ids; false without them, and then nothing is uploaded.
bool CurrentScope (GS::UniString* hub, long* project)
{
    const auto state = AppState::getInstance ();
    const GS::Optional<corvanta::models::Hub> currentHub = state->getCurrentHub ();
    const GS::Optional<corvanta::models::Project> currentProject = state->getCurrentProject ();
    if (!currentHub.HasValue () || !currentHub->Id.HasValue () || !currentProject.HasValue () ||
        !currentProject->Id.HasValue ())
        return false;
    *hub = currentHub->Id.Get ();
    *project = currentProject->Id.Get ();
    return true;
}

// The file of the work item read whole into a host handle, released when this goes.
class FileData {
public:
    explicit FileData (const RawExporterns::WorkItem& work)
        : handle (work.get_location () != nullptr ? extensions::FolderExtensions::LoadFile (work.get_location ())
                                                  : nullptr)
    {}
    ~FileData () { BMKillHandle (&handle); }
    FileData (const FileData&) = delete;
    FileData& operator= (const FileData&) = delete;
    char** Get () const { return handle; }

private:
    GSHandle handle;
};

bool Is (const GS::UniString* text, const char* expected)
{
    return text != nullptr && text->IsEqual (expected, GS::CaseInsensitive);
}

// One upload's outcome. What the host client raises (the connection dropped, no answer within its
// time-out, a refused certificate) fails the upload as a refusal does: the file is told "Upload
// failed" and the order goes on with the next one. The text goes to the debug output.
bool Uploaded (const char* file, const std::function<bool ()>& upload)
{
    try {
        return upload ();
    } catch (const GS::GSException& e) {
        DBPrintf ("the upload of %s failed: %s\n", file, e.GetMessage ());
        return false;
    }
}

}  // namespace

void RawExporter::GoUpload (long revisionId_)
{
    Phase ("Uploading onto Corvanta", static_cast<GS::Int32> (workItems.GetSize ()) + 1);
    GS::Int32 k = 1;
    for (auto& entry : workItems) {
        Value (k++);
        RawExporterns::WorkItem& work = entry.value;
        if (!Is (work.get_progress (), RawExporterns::ReadyForUpload))
            continue;
        if (Is (work.get_extension (), ".ifc")) {
            work.set_progress (RawExporterns::Uploading);
            const bool done = Uploaded ("the model", [&] {
                return UploadModel (entry.key, modelName.HasValue () ? modelName.Get () : GS::UniString (), disciplines,
                                    revisionId_);
            });
            work.set_progress (done ? RawExporterns::Synchronised : RawExporterns::UploadFailed);
        } else if (Is (work.get_extension (), ".pdf")) {
            work.set_progress (RawExporterns::Uploading);
            if (Uploaded ("a sheet", [&] { return UploadPdf (entry.key); })) {
                work.set_progress (RawExporterns::Synchronised);
            } else {
                work.set_progress (RawExporterns::UploadFailed);
                WriteReport_Alert ("failed to upload pdf");
            }
        }
    }
}

bool RawExporter::UploadModel (API_Guid key, const GS::UniString& name, GS::Array<long> disciplines_, long revisionId_)
{
    GS::UniString hub;
    long project = 0;
    const RawExporterns::WorkItem* work = workItems.GetPtr (key);
    if (work == nullptr || !CurrentScope (&hub, &project))
        return false;
    const GS::UniString fileName = name.EndsWith (".ifc") ? name : name + ".ifc";
    const FileData data (*work);
    if (data.Get () == nullptr)
        return false;
    auto client = CorvantaClient::getInstance ();
    const GS::Optional<corvanta::models::Model> model =
        revisionId_ == -1
            ? client->CreateModel (hub, project, fileName, data.Get (), &disciplines_)
            : client->CreateModelRevision (hub, project, revisionId_, fileName, data.Get (), &disciplines_);
    return model.HasValue ();
}

bool RawExporter::UploadPdf (API_Guid layout)
{
    GS::UniString hub;
    long project = 0;
    const RawExporterns::WorkItem* work = workItems.GetPtr (layout);
    if (work == nullptr || work->get_navItem () == nullptr || !CurrentScope (&hub, &project))
        return false;
    const FileData data (*work);
    if (data.Get () == nullptr)
        return false;
    API_NavigatorItem item = *work->get_navItem ();
    corvanta::models::requests::post::Sheet sheet;
    sheet.Name.Set (extensions::NavigatorAccess::GetFullName (item));
    sheet.UniqueId.Set (APIGuidToString (layout));
    sheet.Instances.Set (GenerateSectionDetails (layout));
    // The sheet's file is named as in the temporary folder; its display name travels in the record.
    IO::Name fileName;
    work->get_location ()->GetLastLocalName (&fileName);
    // A sheet the service refuses ends "Upload failed" with an alert, not "Synchronised".
    return CorvantaClient::getInstance ()->CreateSheet (hub, project, fileName.ToString (), data.Get (), &sheet);
}

}  // namespace velmora::services
