// The publish pages' entry points and their payload records.
#include "srv_RawExporter_Web_Interactions.hpp"

#include "PaletteIdentifiers.hpp"
#include "connection/srv_CorvantaClient.hpp"
#include "ctrl_PaletteController.hpp"
#include "ext_NavigatorAccess.hpp"
#include "json/FieldList.hpp"
#include "srv_AppState.hpp"
#include "srv_PublishNames.hpp"
#include "srv_RawExporter_PollTimer.hpp"
#include "srv_MessageLoop.hpp"
#include "srv_RawExporter.hpp"

namespace velmora::services::RawExporterns::Web {

using namespace Velmora::Json::fields;
using controllers::PaletteController;
using Window = qvWebEngine::PaletteIdentifiers;

namespace {

// Each field helper names a record's fields once and hands them to a visitor, so the Load, Store
// and Write methods below always cover the same fields in the same order; a field added here
// reaches all three.
template <typename Record, typename Visit>
void NameIdFields (Record& r, Visit&& visit)
{
    visit (r.Id, r.Name);
}
template <typename Record, typename Visit>
void NameIdDateFields (Record& r, Visit&& visit)
{
    // LastUpdated is an int in the record but is passed through AsDateTime, so the visitor handles
    // it as a date-time rather than as a bare number.
    visit (r.Id, r.Name, AsDateTime (r.LastUpdated));
}
template <typename Record, typename Visit>
void ExportFields (Record& r, Visit&& visit)
{
    visit (r.TranslatorId, r.IfcId, r.ModelName, r.RevisionId, r.Disciplines, r.Pdfs);
}
template <typename Record, typename Visit>
void ResultItemFields (Record& r, Visit&& visit)
{
    // The fields are visited in the order Extension, Progress, Name, which differs from their
    // declaration order in the class.
    visit (r.Extension, r.Progress, r.Name);
}

// The script run in the issue palette's page to make it poll again.
const char* const WaitForPublication = "exp_WaitForPublication();";

// The publication in progress: the mutex of its second stage's start and whether it was started,
// and the pacing of its polls. No publication before the first Publish.
struct Publication {
    // Set by Publish and cleared by GiveUp; while false, GetProgress answers "true" and AskForPoll
    // does nothing.
    bool exists = false;
    // Replaced by each Publish; GetProgress holds its own copy of the pointer while locked, so the
    // replacement never destroys a mutex that is still held.
    std::shared_ptr<std::mutex> lock = std::make_shared<std::mutex> ();
    // Set once the second stage is queued, so later polls that also find the drawings ready do not
    // queue it again.
    bool loop = false;
    // Started by the task Publish queues; consulted by GetProgress for readiness and for the
    // interval before the next poll.
    PollPacing pacing;
};

Publication& Current ()
{
    // A function-local static, built on the first call and shared by every entry point below.
    static Publication publication;
    return publication;
}

// The timer of the next poll; its end, at the latest at exit, cancels a poll not yet asked for.
PollTimer& NextPoll ()
{
    static PollTimer timer;
    return timer;
}

// Ends a publication that will not reach its second stage: later polls await nothing, and an
// order still under way (one that still has its folder) loses its files, its temporary folder and
// its process window. One done, one that could make no folder and one given up before have closed
// their process window already: a process window open now is not theirs, and stays.
void GiveUp ()
{
    // Cleared before anything else, so a poll that is already queued finds no publication and
    // returns.
    Current ().exists = false;
    auto exporter = RawExporter::getInstance ();
    // Only an order that can still export has anything to abandon; otherwise the call is skipped.
    if (exporter->CanExport ())
        exporter->Abandon ();
}

// Asks the issue palette's page to poll; a palette that is gone can poll no more, so the
// publication is given up. A poll queued before the publication was given up (by the unload, say)
// runs after it and finds nothing to ask for.
void AskForPoll ()
{
    if (!Current ().exists)
        return;
    auto windows = PaletteController::getInstance ();
    // If the issue palette is gone, the script below has no page to run in, so the publication
    // ends here rather than waiting forever.
    if (!windows->IsLive (Window::Issues)) {
        GiveUp ();
        return;
    }
    windows->ExecuteJs (Window::Issues, WaitForPublication);
}

// Both fields are always set, so every entry built here is written with an Id and a Name.
NameId Entry (const GS::UniString& id, const GS::UniString& name)
{
    NameId entry;
    entry.Id.Set (id);
    entry.Name.Set (name);
    return entry;
}

}  // namespace

// The Load, Store and Write visitors carry the JSON value, the target object with its allocator,
// or the writer, together with the writeNulls flag.
void NameId::LoadFromJsonValue (const rapidjson::Value* value)
{
    NameIdFields (*this, Load {value});
}
void NameId::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    NameIdFields (*this, Store {object, allocator, writeNulls});
}
void NameId::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    NameIdFields (*this, Write {writer, writeNulls});
}

void NameIdDate::LoadFromJsonValue (const rapidjson::Value* value)
{
    NameIdDateFields (*this, Load {value});
}
void NameIdDate::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    NameIdDateFields (*this, Store {object, allocator, writeNulls});
}
void NameIdDate::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    NameIdDateFields (*this, Write {writer, writeNulls});
}

void Export::LoadFromJsonValue (const rapidjson::Value* value)
{
    ExportFields (*this, Load {value});
}
void Export::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    ExportFields (*this, Store {object, allocator, writeNulls});
}
void Export::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ExportFields (*this, Write {writer, writeNulls});
}

void ResultItem::LoadFromJsonValue (const rapidjson::Value* value)
{
    ResultItemFields (*this, Load {value});
}
void ResultItem::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    ResultItemFields (*this, Store {object, allocator, writeNulls});
}
void ResultItem::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ResultItemFields (*this, Write {writer, writeNulls});
}

// Both Id and Name hold the translator's name, since Publish matches TranslatorId against that
// name; a failed query gives an empty list.
GS::Array<NameId> WebInteractions::GetTranslators ()
{
    GS::Array<API_IFCTranslatorIdentifier> translators;
    GS::Array<NameId> entries;
    if (ACAPI_IFC_GetIFCExportTranslatorsList (translators) != NoError)
        return entries;
    for (const API_IFCTranslatorIdentifier& translator : translators)
        entries.Push (Entry (translator.name, translator.name));
    return entries;
}

GS::Array<NameId> WebInteractions::GetIfcViewsToExport ()
{
    API_NavigatorSet set {};
    set.mapId = API_PublicViewMap;
    GS::Int32 index = 1;
    if (ACAPI_Navigator_GetNavigatorSet (&set, &index) != NoError)
        return {Entry (APIGuidToString (APINULLGuid), "something went wrong with extracting the exportable IFC views")};
    API_NavigatorItem root {};
    root.guid = set.rootGuid;
    root.mapId = API_PublicViewMap;
    GS::Array<NameId> views;
    // All perspective items are listed first, then all axonometric ones, each in the order
    // FindRecursive returns them; Id is the item's GUID string.
    for (const API_NavigatorItemTypeID type : {API_PerspectiveNavItem, API_AxonometryNavItem}) {
        for (const auto& found : extensions::NavigatorAccess::FindRecursive (root, type))
            views.Push (Entry (APIGuidToString (found.second), found.first));
    }
    return views;
}

GS::Array<NameIdDate> WebInteractions::GetRevisions ()
{
    const auto state = AppState::getInstance ();
    const auto hub = state->getCurrentHub ();
    const auto project = state->getCurrentProject ();
    // Without a current hub and project, each with an Id, the service cannot be asked, so the list
    // is empty.
    if (!hub.HasValue () || !hub->Id.HasValue () || !project.HasValue () || !project->Id.HasValue ())
        return {};
    GS::Array<NameIdDate> models;
    for (const corvanta::models::Model& model :
         CorvantaClient::getInstance ()->GetModels (hub->Id.Get (), project->Id.Get ())) {
        // A model that lacks a field still gets an entry, with that field left unset.
        NameIdDate entry;
        if (model.Id.HasValue ())
            entry.Id.Set (model.Id.Get ());
        if (model.Name.HasValue ())
            entry.Name.Set (model.Name.Get ());
        if (model.LastModificationDate.HasValue ())
            entry.LastUpdated.Set (model.LastModificationDate.Get ());
        models.Push (entry);
    }
    return models;
}

GS::Array<NameId> WebInteractions::GetPdfViewsToExport ()
{
    API_NavigatorSet set {};
    set.mapId = API_LayoutMap;
    GS::Int32 index = 1;
    API_DatabaseInfo remembered {};
    if (ACAPI_Navigator_GetNavigatorSet (&set, &index) != NoError ||
        ACAPI_Database_GetCurrentDatabase (&remembered) != NoError)
        return {Entry ("PDFGUID1", "pdf  1")};
    API_NavigatorItem root {};
    root.guid = set.rootGuid;
    root.mapId = API_LayoutMap;
    GS::Array<NameId> layouts;
    for (const auto& found : extensions::NavigatorAccess::FindRecursive (root, API_LayoutNavItem)) {
        API_NavigatorItem item {};
        item.mapId = API_LayoutMap;
        ACAPI_Navigator_GetNavigatorItem (&found.second, &item);
        // Layout items that have no database are skipped without switching.
        if (item.db.databaseUnId == APINULLGuid)
            continue;
        API_DatabaseInfo database = item.db;
        // A layout whose database cannot be entered is skipped; the database that was entered last
        // stays current until the restore below.
        if (ACAPI_Database_ChangeCurrentDatabase (&database) != NoError)
            continue;
        GS::Array<API_Guid> drawings;
        ACAPI_Element_GetElemList (API_DrawingID, &drawings, APIFilt_None, APINULLGuid);
        // A layout qualifies if any of its drawings has a link meeting these conditions with a
        // floor plan, section or elevation view type; once qualifies is true, the || skips the
        // link queries for the remaining drawings.
        bool qualifies = false;
        for (const API_Guid& drawing : drawings) {
            API_DrawingLinkInfo link {};
            qualifies =
                qualifies || (ACAPI_Drawing_GetDrawingLink (&drawing, &link) == NoError && link.linkTypeID == 1 &&
                              link.viewLink == 1 &&
                              (link.viewType == APIDrawingLink_FloorPlan || link.viewType == APIDrawingLink_Section ||
                               link.viewType == APIDrawingLink_Elevation));
        }
        if (qualifies)
            layouts.Push (Entry (APIGuidToString (found.second), found.first));
    }
    // Runs after the loop whatever each iteration did, because no path inside the loop returns;
    // this puts back the database that was current before the scan.
    ACAPI_Database_ChangeCurrentDatabase (&remembered);
    return layouts;
}

webmodels::response::Export WebInteractions::GetModelName ()
{
    API_ProjectInfo info;
    ACAPI_ProjectOperation_Project (&info);
    // The teamwork location, when there is one, is preferred over the local file location; with
    // neither, the name is made from an empty path.
    const IO::Location* location = info.location_team != nullptr ? info.location_team : info.location;
    webmodels::response::Export answer;
    answer.ModelName.Set (ModelNameFromPath (location != nullptr ? location->ToDisplayText () : GS::UniString ()));
    // The first model whose name matches case-insensitively supplies RevisionId; with no match,
    // RevisionId stays unset and only ModelName is sent back.
    for (const NameIdDate& model : GetRevisions ()) {
        if (model.Name.HasValue () && model.Id.HasValue () &&
            model.Name.Get ().IsEqual (answer.ModelName.Get (), GS::CaseInsensitive)) {
            answer.RevisionId.Set (model.Id.Get ());
            break;
        }
    }
    return answer;
}

bool WebInteractions::CancelDialog ()
{
    PaletteController::getInstance ()->Hide (Window::Export);
    return true;
}

bool WebInteractions::Publish (const GS::UniString& request)
{
    Publication& publication = Current ();
    // Each publication gets a fresh mutex and a cleared loop flag, so its second stage can be
    // queued once again.
    publication.lock = std::make_shared<std::mutex> ();
    publication.loop = false;
    publication.exists = true;
    const Export order = Velmora::Json::Converter<Export>::FromString (request);
    GS::Array<API_Guid> layouts;
    for (const GS::UniString& layout : order.Pdfs.Get ())
        layouts.Push (APIGuidFromString (layout.ToCStr ().Get ()));
    GS::Array<long> disciplines;
    for (const GS::Int64 discipline : order.Disciplines.Get ())
        disciplines.Push (static_cast<long> (discipline));
    // When no revision is requested, -1 is passed on.
    const long revisionId = order.RevisionId.HasValue () ? static_cast<long> (order.RevisionId.Get ()) : -1;

    // The model needs a translator and a name: without either the IFC file is not made (and so
    // not uploaded), and the layouts still go.
    API_Guid ifcView = order.IfcId.HasValue () ? APIGuidFromString (order.IfcId.Get ().ToCStr ().Get ()) : APINULLGuid;
    GS::Array<API_IFCTranslatorIdentifier> translators;
    ACAPI_IFC_GetIFCExportTranslatorsList (translators);
    // The first translator is the default; a TranslatorId that names no translator keeps that
    // default.
    const API_IFCTranslatorIdentifier* translator = translators.IsEmpty () ? nullptr : &translators[0];
    if (order.TranslatorId.HasValue ()) {
        for (const API_IFCTranslatorIdentifier& candidate : translators) {
            if (candidate.name == order.TranslatorId.Get ()) {
                translator = &candidate;
                break;
            }
        }
    }
    // Without a translator or a model name only the IFC part is dropped: ifcView becomes null
    // while the layouts and disciplines are still passed on.
    if (ifcView != APINULLGuid && translator == nullptr) {
        ACAPI_WriteReport ("failed to export ifc: the host has no IFC export translator", true);
        ifcView = APINULLGuid;
    }
    if (ifcView != APINULLGuid && !order.ModelName.HasValue ()) {
        ACAPI_WriteReport ("failed to export ifc: the request names no model", true);
        ifcView = APINULLGuid;
    }
    auto exporter = RawExporter::getInstance ();
    // If the order cannot be prepared, neither the IFC export nor MakeReady runs, but the dialog
    // is still hidden and polling still starts.
    if (exporter->PrepareNewWorkOrder (ifcView, disciplines, layouts,
                                       order.ModelName.HasValue () ? order.ModelName.Get () : GS::UniString (),
                                       translator, revisionId)) {
        exporter->ExportIfc ();
        exporter->MakeReady ();
    }
    PaletteController::getInstance ()->Hide (Window::Export);
    // Queued on the message loop, so it runs after Publish has returned; it starts the pacing and
    // then asks for the first poll.
    messageloop::MessageLoopExt::getInstance ()->ExecFunction (
        [] () {
            Current ().pacing.Start ();
            AskForPoll ();
        },
        GS::Message::HighPriority);
    return true;
}

GS::UniString WebInteractions::GetProgress ()
{
    Publication& publication = Current ();
    if (!publication.exists)
        return "true";  // nothing is awaited: no publication was started
    auto exporter = RawExporter::getInstance ();
    const auto drawingsReady = [&] {
        // The pacing decides from the current time and the two exporter callbacks whether the
        // drawings count as ready.
        return publication.pacing.Poll (
            PollPacing::Clock::now (), [&] { return exporter->IsReady (); }, [&] { return exporter->HasProgress (); });
    };
    // An order that cannot export awaits no drawing: its second stage only shows the overview.
    const bool ready = !exporter->CanExport () || drawingsReady ();
    if (ready) {
        // The pointer is copied before locking, so a Publish that replaces publication.lock during
        // this block leaves the locked mutex alive.
        const std::shared_ptr<std::mutex> lock = publication.lock;
        std::lock_guard<std::mutex> guard (*lock);
        if (!publication.loop) {
            publication.loop = true;
            // The second stage, queued once per publication: it exports the PDFs, then reloads and
            // shows the export overview.
            messageloop::MessageLoopExt::getInstance ()->ExecFunction (
                [] () {
                    RawExporter::getInstance ()->ExportPdf ();
                    auto windows = PaletteController::getInstance ();
                    windows->Reload (Window::ExportOverview, nullptr);
                    windows->Show (Window::ExportOverview);
                },
                GS::Message::HighPriority);
        }
        return "true";
    }
    // While not ready, AskForPoll is scheduled after the pacing's current interval.
    NextPoll ().Start (publication.pacing.Interval (), AskForPoll);
    return "false";
}

GS::Array<ResultItem> WebInteractions::GetStatusReport ()
{
    GS::Array<ResultItem> lines;
    // A work item that lacks a field gives a line with that field unset.
    for (const WorkItem& work : RawExporter::getInstance ()->GetProgress ()) {
        ResultItem line;
        if (work.get_extension () != nullptr)
            line.Extension.Set (*work.get_extension ());
        if (work.get_name () != nullptr)
            line.Name.Set (*work.get_name ());
        if (work.get_progress () != nullptr)
            line.Progress.Set (*work.get_progress ());
        lines.Push (line);
    }
    return lines;
}

void WebInteractions::StopPolls ()
{
    NextPoll ().Stop ();
}

void WebInteractions::EndPublication ()
{
    // The timer is stopped first, so no poll can be asked for while the publication is being given
    // up.
    StopPolls ();
    GiveUp ();
}

bool WebInteractions::PollWaiting ()
{
    return NextPoll ().Waiting ();
}

void WebInteractions::SetPollLimits (PollPacing::Limits limits)
{
    // Replaces the pacing object as a whole; the task Publish queues starts whatever pacing is
    // current when that task runs.
    Current ().pacing = PollPacing (limits);
}

}  // namespace velmora::services::RawExporterns::Web

namespace velmora::webmodels::response {

namespace {

// The answer of GetModelName is written with ModelName first, then RevisionId.
template <typename Record, typename Visit>
void ExportAnswerFields (Record& r, Visit&& visit)
{
    visit (r.ModelName, r.RevisionId);
}

}  // namespace

using namespace Velmora::Json::fields;

void Export::LoadFromJsonValue (const rapidjson::Value* value)
{
    ExportAnswerFields (*this, Load {value});
}
void Export::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    ExportAnswerFields (*this, Store {object, allocator, writeNulls});
}
void Export::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ExportAnswerFields (*this, Write {writer, writeNulls});
}

}  // namespace velmora::webmodels::response
