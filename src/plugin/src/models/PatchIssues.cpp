/*
 * Serialises the multi-issue patch: a list of issue ids and, for each field that changes, one
 * "replace" operation in the style of JSON Patch. PatchIssuesOperations::StoreWithinJsonObject
 * walks its fields in a fixed order through OperationWriter. The writer skips absent single fields
 * and empty lists, wraps each remaining value in a PatchRequest whose path is the field's key, and
 * appends the stored object to one array. PatchIssues stores its issue ids first and then that
 * array under "Operations". The custom attribute value record chooses between its id and its text
 * when written.
 */
#include "models/PatchIssues.hpp"

#include "json/FieldList.hpp"

namespace corvanta::models::requests::patch {

using namespace Velmora::Json::fields;

namespace {

// Built once and reused as the op of every operation.
const GS::UniString ReplaceOperation ("replace");

template <typename T>
PatchRequest<T> Replace (const GS::UniString& path)
{
    PatchRequest<T> request;
    request.op.Set (ReplaceOperation);
    request.path.Set (path);
    return request;
}

// Appends the operations of the fields that take part to one JSON array.
class OperationWriter {
public:
    // The allocator must belong to the document that receives the array, because the operation
    // objects are allocated from it and then moved in.
    OperationWriter (Allocator* allocator, bool writeNulls) : documentAllocator (allocator), nulls (writeNulls) {}

    template <typename T>
    void Single (const Velmora::Json::SimpleProperty<T>& field)
    {
        if (!field.HasValue ())
            return;
        // The field's key, such as "/StatusId", becomes the path.
        PatchRequest<T> request = Replace<T> (field.Tag ());
        request.value.Set (field.Get ());
        Append (request);
    }

    // The due date travels as the same text a date-time property writes.
    void DateTime (const Velmora::Json::SimpleProperty<int>& field)
    {
        if (!field.HasValue ())
            return;
        PatchRequest<GS::UniString> request = Replace<GS::UniString> (field.Tag ());
        request.value.Set (Velmora::Json::FormatIsoDateTime (field.Get ()));
        Append (request);
    }

    template <typename T>
    void List (const Velmora::Json::ArrayProperty<T>& field)
    {
        // An empty list yields no operation, so an empty list is never sent.
        if (field.Get ().IsEmpty ())
            return;
        PatchRequest<T> request = Replace<T> (field.Tag ());
        request.values.Set (field.Get ());
        Append (request);
    }

    // rapidjson's AddMember moves this array out, so the result is meant to be used once.
    rapidjson::Value& Operations () { return operations; }

private:
    template <typename T>
    void Append (const PatchRequest<T>& request)
    {
        rapidjson::Value object (rapidjson::kObjectType);
        request.StoreWithinJsonObject (&object, documentAllocator, nulls);
        // PushBack moves the object into the array and leaves the local value null.
        operations.PushBack (object, *documentAllocator);
    }

    Allocator* documentAllocator;
    bool nulls;
    rapidjson::Value operations {rapidjson::kArrayType};
};

}  // namespace

void CustomAttribute::LoadFromJsonValue (const rapidjson::Value* value)
{
    // TextValue and PredefinedValue share the key "Value", so both are read from the same member.
    Load {value}(Id, Type, TextValue, PredefinedValue);
}

void CustomAttribute::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    const Store store {object, allocator, writeNulls};
    // Example: PredefinedValue 7 with no text writes "Value": 7. If the text "abc" is also set,
    // the text is written and 7 is dropped.
    if (PredefinedValue.HasValue () && !TextValue.HasValue ())
        store (Id, Type, PredefinedValue);
    else
        store (Id, Type, TextValue);
}
void CustomAttribute::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    const Write store {writer, writeNulls};
    if (PredefinedValue.HasValue () && !TextValue.HasValue ())
        store (Id, Type, PredefinedValue);
    else
        store (Id, Type, TextValue);
}

void PatchIssuesOperations::LoadFromJsonValue (const rapidjson::Value* value)
{
    AssignedToUserId.LoadFromJsonValue (value);
    DueDate.LoadFromJsonValue (value);
    Group.LoadFromJsonValue (value);
    LabelIds.LoadFromJsonValue (value);
    PriorityId.LoadFromJsonValue (value);
    PhaseId.LoadFromJsonValue (value);
    StatusId.LoadFromJsonValue (value);
    TeamIds.LoadFromJsonValue (value);
    TypeId.LoadFromJsonValue (value);
    ZoneId.LoadFromJsonValue (value);
    CustomAttributes.LoadFromJsonValue (value);
}

void PatchIssuesOperations::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator,
                                                   bool writeNulls) const
{
    // Example: with only StatusId 5 and LabelIds {2, 3} set, Operations becomes
    // [{"op":"replace","path":"/LabelIds","value":[2,3]},
    // {"op":"replace","path":"/StatusId","value":5}], following the order of the calls below.
    OperationWriter writer (allocator, writeNulls);
    writer.Single (AssignedToUserId);
    writer.DateTime (DueDate);
    writer.Single (Group);
    writer.List (LabelIds);
    writer.Single (PriorityId);
    writer.Single (PhaseId);
    writer.Single (StatusId);
    writer.List (TeamIds);
    writer.Single (TypeId);
    writer.Single (ZoneId);
    writer.List (CustomAttributes);
    // Written whatever writeNulls says, as an empty array when nothing changes.
    object->AddMember ("Operations", writer.Operations (), *allocator);
}

void PatchIssues::LoadFromJsonValue (const rapidjson::Value* value)
{
    IssueIds.LoadFromJsonValue (value);
    Operations.LoadFromJsonValue (value);
}

void PatchIssues::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    // The issue ids are stored before the operations, so "IssueIds" precedes "Operations" in the
    // object.
    IssueIds.StoreWithinJsonObject (object, allocator, writeNulls);
    Operations.StoreWithinJsonObject (object, allocator, writeNulls);
}
void PatchIssues::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    IssueIds.WriteMember (writer, writeNulls);
    Operations.WriteMembers (writer, writeNulls);
}

}  // namespace corvanta::models::requests::patch
