// The change history of an issue: one change set per edit, one change per field.
#ifndef CORVANTA_MODELS_HISTORYMODELS_HPP
#define CORVANTA_MODELS_HISTORYMODELS_HPP

#include "json/Json.hpp"
#include "models/UserModels.hpp"

namespace corvanta::models {

// One field's change within an edit: the property name with its old and new values. Each is text
// and each may be unset.
class Change : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<GS::UniString> NewValue {"NewValue"};
    Velmora::Json::SimpleProperty<GS::UniString> OldValue {"OldValue"};
    Velmora::Json::SimpleProperty<GS::UniString> Property {"Property"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// One edit: who made it, when, of what kind, and the per-field changes it made.
class ChangeSet : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<ShortUser> Author {"Author"};
    Velmora::Json::SimpleProperty<int> CreationDate {"CreationDate"};  // date-time
    // Kept as free text; no set of allowed values is checked here.
    Velmora::Json::SimpleProperty<GS::UniString> ChangeType {"ChangeType"};
    Velmora::Json::ArrayProperty<Change> Changes {"Changes"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// The root of the history answer: a single array of change sets, with no issue id of its own.
class History : public Velmora::Json::BaseObject {
public:
    Velmora::Json::ArrayProperty<ChangeSet> ChangeSets {"ChangeSets"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

}  // namespace corvanta::models

#endif
