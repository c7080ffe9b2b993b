// The publish engine: one export order at a time. The first stage (one page call) stores the
// order, saves the IFC file of a 3D view and asks the host to bring the layouts' drawings up to
// date; polls then test the drawings; the second stage saves the layouts as PDF, uploads every file
// (the IFC file as a new model or revision, each PDF as a sheet with its drawings' placements),
// removes the temporary folder and closes the process window. Each file is a work item whose
// progress word the export overview page shows.
#ifndef VELMORA_SERVICES_RAWEXPORTER_HPP
#define VELMORA_SERVICES_RAWEXPORTER_HPP

#include <memory>
#include <mutex>

#include "ACAPinc.h"
#include "Array.hpp"
#include "HashTable.hpp"
#include "Location.hpp"
#include "Optional.hpp"
#include "UniString.hpp"
#include "models/UploadRequestBodies.hpp"
#include "modelviews/srv_PublishNames.hpp"

namespace velmora::services {

namespace RawExporterns {

// Progress words, exactly as the export overview page shows them.
extern const char* const VerificationDrawings;
extern const char* const ReadyForUpload;
extern const char* const Failed;
extern const char* const Uploading;
extern const char* const Synchronised;
extern const char* const UploadFailed;

// One file of the order.
class WorkItem {
public:
    void set_name (const GS::UniString& value) { name = value; }
    void set_extension (const GS::UniString& value) { extension = value; }
    void set_navItem (const API_NavigatorItem& value) { navItem = value; }
    void set_progress (const GS::UniString& value) { progress = value; }
    void set_targetLocation (const IO::Location& value) { targetLocation = value; }
    void set_targetGenerated (bool value) { targetGenerated = value; }

    const GS::UniString* get_name () const { return name.HasValue () ? &name.Get () : nullptr; }
    const GS::UniString* get_extension () const { return extension.HasValue () ? &extension.Get () : nullptr; }
    const API_NavigatorItem* get_navItem () const { return navItem.HasValue () ? &navItem.Get () : nullptr; }
    const GS::UniString* get_progress () const { return progress.HasValue () ? &progress.Get () : nullptr; }
    const IO::Location* get_location () const { return targetLocation.HasValue () ? &targetLocation.Get () : nullptr; }
    bool get_targetGenerated () const { return targetGenerated; }

private:
    GS::Optional<GS::UniString> name;
    GS::Optional<GS::UniString> extension;
    GS::Optional<API_NavigatorItem> navItem;
    GS::Optional<GS::UniString> progress;
    GS::Optional<IO::Location> targetLocation;
    bool targetGenerated = false;
};

}  // namespace RawExporterns

class RawExporter {
public:
    static std::shared_ptr<RawExporter> getInstance ();

    // Opens the process window and starts a new order (the previous one's folder is removed);
    // true, or false when no temporary folder could be made: then every file of the order is a
    // "Failed" item at once, one alert says why, the window is closed again and the order
    // exports nothing.
    bool PrepareNewWorkOrder (API_Guid ifcView, const GS::Array<long>& disciplines, const GS::Array<API_Guid>& layouts,
                              const GS::UniString& modelName, const API_IFCTranslatorIdentifier* translator,
                              long revisionId);
    void ExportIfc ();
    bool MakeReady ();
    bool IsReady ();
    bool HasProgress ();
    // The second stage: PDFs, uploads, clean-up, the process window closed.
    void ExportPdf ();
    // Ends an order that will not reach its second stage (its page is gone): the temporary folder
    // is removed and the process window closed.
    void Abandon ();
    GS::Array<RawExporterns::WorkItem> GetProgress () const;
    // Whether the order has its temporary folder, and so files left to write; false for an order
    // without one and after the second stage.
    bool CanExport () const { return !tempFolder.IsEmpty (); }

    void GoUpload (long revisionId);
    bool UploadModel (API_Guid key, const GS::UniString& name, GS::Array<long> disciplines, long revisionId);
    bool UploadPdf (API_Guid layout);
    void generateIfc (API_Guid view);
    bool generatePdf (API_Guid layout);
    void Cleanup ();
    GS::Array<corvanta::models::requests::post::SectionDefinition> GenerateSectionDetails (API_Guid layout);

private:
    RawExporter () = default;

    IO::Location TargetIn (const GS::UniString& displayName, const char* extension);
    void RecordReady (const API_Guid& drawing);
    void FailEveryFile ();
    void Phase (const char* title, GS::Int32 maxValue) const;
    void Value (GS::Int32 value) const;

    GS::HashTable<API_Guid, RawExporterns::WorkItem> workItems;  // enumerates in the order added
    IO::Location tempFolder;
    GS::Array<IO::Location> targets;  // every file a save was asked to write, removed at the end
    RawExporterns::OrderFileNames fileNames;
    API_Guid ifcView {};
    API_IFCTranslatorIdentifier translator {};
    GS::Array<long> disciplines;
    GS::Array<API_Guid> layouts;
    GS::Array<API_Guid> readyDrawings;
    int lastReadyCount = 0;
    GS::Optional<GS::UniString> modelName;
    long revisionId = -1;

    static std::shared_ptr<RawExporter> instance;
    static std::mutex instanceLock;
};

}  // namespace velmora::services

#endif
