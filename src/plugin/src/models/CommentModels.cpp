/*
 * Reads and writes the service's comment through one field list. Each of the three overrides
 * passes CommentFields a different visitor, so loading, storing and streaming cover the same five
 * members in the same order.
 */
#include "models/CommentModels.hpp"

#include "json/FieldList.hpp"

namespace corvanta::models {

using namespace Velmora::Json::fields;

namespace {

template <typename Record, typename Visit>
void CommentFields (Record& r, Visit&& visit)
{
    // CreationDate is passed wrapped in AsDateTime rather than bare. A member left out of this
    // list is never read or written.
    visit (r.Id, r.Author, AsDateTime (r.CreationDate), r.Comment, r.UniqueId);
}

}  // namespace

void Comment::LoadFromJsonValue (const rapidjson::Value* value)
{
    CommentFields (*this, Load {value});
}
void Comment::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    CommentFields (*this, Store {object, allocator, writeNulls});
}
void Comment::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    CommentFields (*this, Write {writer, writeNulls});
}

}  // namespace corvanta::models
