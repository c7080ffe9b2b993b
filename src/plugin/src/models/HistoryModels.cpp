/*
 * Serializes an issue's history as three nested models: a History holds an array of ChangeSet, and
 * each ChangeSet holds an array of Change. Each class has its own field list, which its load,
 * store and streaming overrides share. The visitors therefore see the same members in the same
 * order in all three directions.
 */
#include "models/HistoryModels.hpp"

#include "json/FieldList.hpp"

namespace corvanta::models {

using namespace Velmora::Json::fields;

namespace {

template <typename Record, typename Visit>
void ChangeFields (Record& r, Visit&& visit)
{
    // All three are text, so the old and new values of any field arrive as strings, whatever the
    // type of the field itself.
    visit (r.NewValue, r.OldValue, r.Property);
}

template <typename Record, typename Visit>
void ChangeSetFields (Record& r, Visit&& visit)
{
    // Only the creation date goes through AsDateTime. The author is a ShortUser object and the
    // changes are a nested array.
    visit (r.Author, AsDateTime (r.CreationDate), r.ChangeType, r.Changes);
}

template <typename Record, typename Visit>
void HistoryFields (Record& r, Visit&& visit)
{
    // History has a single member, so its JSON object holds only ChangeSets.
    visit (r.ChangeSets);
}

}  // namespace

void Change::LoadFromJsonValue (const rapidjson::Value* value)
{
    ChangeFields (*this, Load {value});
}
void Change::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    ChangeFields (*this, Store {object, allocator, writeNulls});
}
void Change::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ChangeFields (*this, Write {writer, writeNulls});
}

void ChangeSet::LoadFromJsonValue (const rapidjson::Value* value)
{
    ChangeSetFields (*this, Load {value});
}
void ChangeSet::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    ChangeSetFields (*this, Store {object, allocator, writeNulls});
}
void ChangeSet::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ChangeSetFields (*this, Write {writer, writeNulls});
}

void History::LoadFromJsonValue (const rapidjson::Value* value)
{
    HistoryFields (*this, Load {value});
}
void History::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    HistoryFields (*this, Store {object, allocator, writeNulls});
}
void History::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    HistoryFields (*this, Write {writer, writeNulls});
}

}  // namespace corvanta::models
