/*
 * Reads and writes the issue record and its nested confidentiality, notify list and custom
 * attribute records as JSON. Each type names its members once, in one template field list. Its
 * three methods pass that list to a Load, Store or Write visitor, so parsing from a rapidjson
 * value, storing into a rapidjson object and streaming through a JsonWriter all cover the same
 * members in the same order. The four issue dates are wrapped in AsDateTime so they go through the
 * visitors as date-time values rather than as plain ints.
 */
#include "models/IssueModels.hpp"

#include "json/FieldList.hpp"

namespace corvanta::models {

using namespace Velmora::Json::fields;

namespace {

// This is the one place a type's members are listed. A member declared in the class but left out
// here is never loaded, stored or written.
template <typename Record, typename Visit>
void ConfidentialityFields (Record& r, Visit&& visit)
{
    visit (r.Teams);
}

template <typename Record, typename Visit>
void NotifyListFields (Record& r, Visit&& visit)
{
    visit (r.TeamsToNotify, r.UsersToNotify);
}

template <typename Record, typename Visit>
void CustomAttributeFields (Record& r, Visit&& visit)
{
    visit (r.Id, r.Name, r.IsMandatory, r.PredefinedValues, r.TextValue);
}

template <typename Record, typename Visit>
void IssueFields (Record& r, Visit&& visit)
{
    // Members are visited, and so written, in this order. Confidentiality, NotifyList and
    // CustomAttributes hold the records whose field lists appear above.
    visit (r.Id, r.ProjectId, r.Title, r.Number, r.Description, r.Group, r.Author, r.AssignedTo,
           r.LastModificationAuthor, AsDateTime (r.LastModificationDate), AsDateTime (r.DueDate),
           AsDateTime (r.CreationDate), AsDateTime (r.ClosingDate), r.DefaultViewpointId, r.Disciplines, r.ProjectPhase,
           r.ProjectZone, r.Priority, r.Status, r.Type, r.Confidentiality, r.NotifyList, r.CustomAttributes,
           r.CreationSource, r.Viewpoints);
}

}  // namespace

void Confidentiality::LoadFromJsonValue (const rapidjson::Value* value)
{
    ConfidentialityFields (*this, Load {value});
}
void Confidentiality::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    ConfidentialityFields (*this, Store {object, allocator, writeNulls});
}
void Confidentiality::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ConfidentialityFields (*this, Write {writer, writeNulls});
}

void NotifyList::LoadFromJsonValue (const rapidjson::Value* value)
{
    NotifyListFields (*this, Load {value});
}
void NotifyList::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    NotifyListFields (*this, Store {object, allocator, writeNulls});
}
void NotifyList::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    NotifyListFields (*this, Write {writer, writeNulls});
}

void CustomAttribute::LoadFromJsonValue (const rapidjson::Value* value)
{
    CustomAttributeFields (*this, Load {value});
}
void CustomAttribute::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    CustomAttributeFields (*this, Store {object, allocator, writeNulls});
}
void CustomAttribute::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    CustomAttributeFields (*this, Write {writer, writeNulls});
}

void Issue::LoadFromJsonValue (const rapidjson::Value* value)
{
    IssueFields (*this, Load {value});
}
void Issue::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    // Load only reads. Store and Write take writeNulls, which decides whether an absent member
    // still appears, as null.
    IssueFields (*this, Store {object, allocator, writeNulls});
}
void Issue::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    IssueFields (*this, Write {writer, writeNulls});
}

}  // namespace corvanta::models
