// The multi-issue patch: the ids of several issues and one "replace" operation per field that
// changes, in the manner of JSON Patch.
#ifndef CORVANTA_MODELS_PATCHISSUES_HPP
#define CORVANTA_MODELS_PATCHISSUES_HPP

#include "json/Json.hpp"

namespace corvanta::models {

// One patch operation. An operation sets either the single value or the list, never both; both are
// keyed "value", and the written object holds one "value" member: the list when only it holds
// elements, else the single value (null when absent and nulls are written).
template <typename T>
class PatchRequest : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<GS::UniString> op {"op"};
    Velmora::Json::SimpleProperty<GS::UniString> path {"path"};
    Velmora::Json::SimpleProperty<T> value {"value"};
    Velmora::Json::ArrayProperty<T> values {"value"};

    void LoadFromJsonValue (const rapidjson::Value* object) override
    {
        op.LoadFromJsonObject (object);
        path.LoadFromJsonObject (object);
        value.LoadFromJsonObject (object);
        values.LoadFromJsonObject (object);
    }

    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override
    {
        op.StoreWithinJsonObject (object, allocator, writeNulls);
        path.StoreWithinJsonObject (object, allocator, writeNulls);
        if (!value.HasValue () && !values.Get ().IsEmpty ())
            values.StoreWithinJsonObject (object, allocator, writeNulls);
        else
            value.StoreWithinJsonObject (object, allocator, writeNulls);
    }
};

namespace requests::patch {

// One custom attribute value: kind "Predefined" with the value's id, or kind "text" with the text.
// Both values are keyed "Value"; a record sets one of them, and the written object holds one
// "Value" member: the id when only it is set, else the text (null when absent and nulls are
// written).
class CustomAttribute : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<long> Id {"id"};
    Velmora::Json::SimpleProperty<GS::UniString> Type {"type"};
    Velmora::Json::SimpleProperty<GS::UniString> TextValue {"Value"};
    Velmora::Json::SimpleProperty<long> PredefinedValue {"Value"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// The new values. Each property's key is the path its operation names, never a member name; its
// store writes the member "Operations" with one operation per field that has a value (a list
// field: at least one element), in declaration order.
class PatchIssuesOperations : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<long> AssignedToUserId {"/AssignedToUserId"};
    Velmora::Json::SimpleProperty<int> DueDate {"/DueDate"};  // date-time, sent as ISO 8601 text
    Velmora::Json::SimpleProperty<GS::UniString> Group {"/Group"};
    Velmora::Json::ArrayProperty<long> LabelIds {"/LabelIds"};
    Velmora::Json::SimpleProperty<long> PriorityId {"/PriorityId"};
    Velmora::Json::SimpleProperty<long> PhaseId {"/PhaseId"};
    Velmora::Json::SimpleProperty<long> StatusId {"/StatusId"};
    Velmora::Json::ArrayProperty<long> TeamIds {"/TeamIds"};
    Velmora::Json::SimpleProperty<long> TypeId {"/TypeId"};
    Velmora::Json::SimpleProperty<long> ZoneId {"/ZoneId"};
    Velmora::Json::ArrayProperty<CustomAttribute> CustomAttributes {"/CustomAttributes"};

    // Reads each field from the bare value handed in (not from a member of it); nothing in the
    // system reads a patch back.
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
};

// Written as "IssueIds" (left out when empty with writeNulls false) and then "Operations".
class PatchIssues : public Velmora::Json::BaseObject {
public:
    Velmora::Json::ArrayProperty<long> IssueIds {"IssueIds"};
    PatchIssuesOperations Operations;

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

}  // namespace requests::patch

}  // namespace corvanta::models

#endif
