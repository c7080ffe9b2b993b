// Hubs and projects: a hub, a project as a hub's list gives it, and a full project with its
// settings and catalogues.
#ifndef CORVANTA_MODELS_HUBPROJECTMODELS_HPP
#define CORVANTA_MODELS_HUBPROJECTMODELS_HPP

#include "json/Json.hpp"
#include "models/CatalogueModels.hpp"
#include "models/ImageModels.hpp"
#include "models/ProjectSettingsModels.hpp"
#include "models/UserModels.hpp"

namespace corvanta::models {

// The constructors from a JSON value load the record from that object; a null pointer or a value
// that is not an object leaves it empty.

class Hub : public Velmora::Json::BaseObject {
public:
    // A hub's Id is text, whereas ShortProject and Project keep a numeric Id, so code moving
    // between a hub and its projects cannot treat the two ids alike.
    Velmora::Json::SimpleProperty<GS::UniString> Id {"Id"};
    Velmora::Json::SimpleProperty<GS::UniString> Name {"Name"};
    Velmora::Json::SimpleProperty<int> CreationDate {"CreationDate"};  // date-time
    // Author and Image each hold a whole nested record in a single property, not a flat set of
    // fields. Loaded as an Image, the picture copies its full image's address and expiry into a
    // thumbnail that is absent.
    Velmora::Json::SimpleProperty<ShortUser> Author {"Author"};
    Velmora::Json::SimpleProperty<models::Image> Image {"Image"};

    Hub () = default;
    // Marked explicit so that a bare rapidjson pointer is never turned into a Hub by an implicit
    // conversion.
    explicit Hub (const rapidjson::Value* value);

    // The three overrides read the members, add them to an existing rapidjson object using the
    // given allocator, or stream them to a writer. The writeNulls flag decides whether absent
    // values are emitted.
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// Has the same five fields as Hub under the same keys; only Id differs, being a long here.
class ShortProject : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<long> Id {"Id"};
    Velmora::Json::SimpleProperty<GS::UniString> Name {"Name"};
    Velmora::Json::SimpleProperty<int> CreationDate {"CreationDate"};  // date-time
    Velmora::Json::SimpleProperty<ShortUser> Author {"Author"};
    Velmora::Json::SimpleProperty<models::Image> Image {"Image"};

    ShortProject () = default;
    // Marked explicit for the same reason as Hub's constructor.
    explicit ShortProject (const rapidjson::Value* value);

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// Written as "Id", "Name", "ProjectCustomAttributeTextValues", "ProjectCustomAttributeValues", "Type".
class ProjectCustomAttribute : public Velmora::Json::BaseObject {
public:
    // Declares no constructor from JSON, so a record is default-built and then filled by
    // LoadFromJsonValue.
    Velmora::Json::SimpleProperty<long> Id {"Id"};
    Velmora::Json::SimpleProperty<GS::UniString> Name {"Name"};
    Velmora::Json::SimpleProperty<GS::UniString> Type {"Type"};
    // Holds both a coloured value list and a plain text list; nothing in this record ties either
    // list to Type.
    Velmora::Json::ArrayProperty<ColorItem> ProjectCustomAttributeValues {"ProjectCustomAttributeValues"};
    Velmora::Json::ArrayProperty<GS::UniString> ProjectCustomAttributeTextValues {"ProjectCustomAttributeTextValues"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// One language's display name, with no check that Language is set or unique.
class ProjectSystemAttributeNameTranslation : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<GS::UniString> Language {"Language"};
    Velmora::Json::SimpleProperty<GS::UniString> Name {"Name"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

class ProjectSystemAttributeName : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<GS::UniString> Type {"Type"};
    // Lists every translation of the name for Type; no lookup by Language is offered here, so a
    // caller scans the list.
    Velmora::Json::ArrayProperty<ProjectSystemAttributeNameTranslation> Translations {"Translations"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// A full project; only ever made from a service answer, so it has no default constructor.
class Project : public Velmora::Json::BaseObject {
public:
    // Begins with the same five fields under the same keys as ShortProject, then adds counts,
    // settings and the project's catalogues.
    Velmora::Json::SimpleProperty<long> Id {"Id"};
    Velmora::Json::SimpleProperty<GS::UniString> Name {"Name"};
    Velmora::Json::SimpleProperty<int> CreationDate {"CreationDate"};  // date-time
    Velmora::Json::SimpleProperty<ShortUser> Author {"Author"};
    Velmora::Json::SimpleProperty<models::Image> Image {"Image"};
    // A long count sent by the service; it is not derived from any list in this record.
    Velmora::Json::SimpleProperty<long> TotalIssues {"TotalIssues"};
    // The project's settings, held as a single nested record.
    Velmora::Json::SimpleProperty<models::ProjectSettings> ProjectSettings {"ProjectSettings"};
    // Plain group names, with no ids, unlike the IdName and colour catalogues below.
    Velmora::Json::ArrayProperty<GS::UniString> IssuesGroups {"IssuesGroups"};
    // Each catalogue is a typed array: IdName gives an id and a name, ColorWithOrder adds an
    // ordering, and ColorItem and Status have types of their own.
    Velmora::Json::ArrayProperty<IdName> Disciplines {"Disciplines"};
    Velmora::Json::ArrayProperty<ColorWithOrder> Priorities {"Priorities"};
    Velmora::Json::ArrayProperty<Status> Statuses {"Statuses"};
    Velmora::Json::ArrayProperty<ColorItem> Types {"Types"};
    Velmora::Json::ArrayProperty<ColorItem> Phases {"Phases"};
    Velmora::Json::ArrayProperty<ColorItem> Zones {"Zones"};
    // Users are the short user records, the same type used for each Author above.
    Velmora::Json::ArrayProperty<ShortUser> Users {"Users"};
    Velmora::Json::ArrayProperty<IdName> Teams {"Teams"};
    // Custom attributes and system attribute names load as arrays of the nested records declared
    // above.
    Velmora::Json::ArrayProperty<ProjectCustomAttribute> ProjectCustomAttributes {"ProjectCustomAttributes"};
    Velmora::Json::ArrayProperty<ProjectSystemAttributeName> ProjectSystemAttributeNames {
        "ProjectSystemAttributeNames"};

    // The only constructor, so every Project is built from a JSON value, even a null one, which
    // leaves it empty.
    explicit Project (const rapidjson::Value* value);

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

}  // namespace corvanta::models

#endif
