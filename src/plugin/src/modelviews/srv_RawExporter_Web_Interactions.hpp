// The publish pages' entry points: the lists the export page offers (translators, 3D views,
// models, layouts), the suggested model name, starting a publication, the polls of the issue
// palette's page, and the status lines of the export overview.
#ifndef VELMORA_SERVICES_RAWEXPORTER_WEB_INTERACTIONS_HPP
#define VELMORA_SERVICES_RAWEXPORTER_WEB_INTERACTIONS_HPP

#include <memory>
#include <mutex>

#include "Array.hpp"
#include "UniString.hpp"
#include "json/Json.hpp"
#include "modelviews/srv_PublishPollPacing.hpp"

namespace velmora::services::RawExporterns::Web {

// An entry of the translator, view and layout lists.
class NameId : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<GS::UniString> Id {"Id"};
    Velmora::Json::SimpleProperty<GS::UniString> Name {"Name"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// An entry of the model list.
class NameIdDate : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<GS::Int64> Id {"Id"};
    Velmora::Json::SimpleProperty<GS::UniString> Name {"Name"};
    Velmora::Json::SimpleProperty<int> LastUpdated {"LastUpdated"};  // date-time

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// The publication the export page asks for; only read.
class Export : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<GS::UniString> TranslatorId {"TranslatorId"};
    Velmora::Json::SimpleProperty<GS::UniString> IfcId {"IfcId"};
    Velmora::Json::SimpleProperty<GS::UniString> ModelName {"ModelName"};
    Velmora::Json::SimpleProperty<GS::Int64> RevisionId {"RevisionId"};
    Velmora::Json::ArrayProperty<GS::Int64> Disciplines {"Disciplines"};
    Velmora::Json::ArrayProperty<GS::UniString> Pdfs {"Pdfs"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// One line of the export overview; written "Extension", "Progress", "Name".
class ResultItem : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<GS::UniString> Name {"Name"};
    Velmora::Json::SimpleProperty<GS::UniString> Extension {"Extension"};
    Velmora::Json::SimpleProperty<GS::UniString> Progress {"Progress"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

}  // namespace velmora::services::RawExporterns::Web

namespace velmora::webmodels::response {

// The suggested model name and the service's model of that name, if any.
class Export : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<GS::UniString> ModelName {"ModelName"};
    Velmora::Json::SimpleProperty<GS::Int64> RevisionId {"RevisionId"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

}  // namespace velmora::webmodels::response

namespace velmora::services::RawExporterns::Web {

class WebInteractions {
public:
    WebInteractions () = delete;

    static GS::Array<NameId> GetTranslators ();
    static GS::Array<NameId> GetIfcViewsToExport ();
    static GS::Array<NameIdDate> GetRevisions ();
    static GS::Array<NameId> GetPdfViewsToExport ();
    // The project file's name without its last extension, with ".ifc"; the model of that name.
    static webmodels::response::Export GetModelName ();
    static bool CancelDialog ();
    // Starts a publication: the order stored, the layouts made ready, the export dialog closed and
    // the issue palette's page asked to poll. Always true: what fails is reported per file.
    static bool Publish (const GS::UniString& request);
    // "true" once the second stage is (or was) started, and before any publication; "false" while
    // the drawings are awaited, after which the next poll is asked for once the interval has passed.
    static GS::UniString GetProgress ();
    static GS::Array<ResultItem> GetStatusReport ();

    // Cancels a poll not yet asked for and ends its timer's thread.
    static void StopPolls ();
    // The add-on's unload, on the main thread: the polls stop as above and a publication still
    // under way is given up as when its palette is gone (its files, temporary folder and process
    // window go), since no later poll will come to do it; a poll queued before finds it over.
    // Bounded: it removes the few files the order wrote.
    static void EndPublication ();
    // Whether a poll's timer thread waits for its interval now.
    static bool PollWaiting ();

    // The polls' pacing (tests shorten it).
    static void SetPollLimits (PollPacing::Limits limits);
};

}  // namespace velmora::services::RawExporterns::Web

#endif
