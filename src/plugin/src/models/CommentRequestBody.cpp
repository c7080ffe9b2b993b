/*
 * Serializes the body of a new comment through one field list shared by load, store and streaming,
 * each override passing its own visitor. It sits in the put namespace, so this Comment and this
 * CommentFields are separate from the service comment's.
 */
#include "models/CommentRequestBody.hpp"

#include "json/FieldList.hpp"

namespace corvanta::models::requests::put {

using namespace Velmora::Json::fields;

namespace {

template <typename Record, typename Visit>
void CommentFields (Record& r, Visit&& visit)
{
    // The text comes first, then the mentions as plain id arrays.
    visit (r.Comment, r.MentionedUsers, r.MentionedTeams);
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

}  // namespace corvanta::models::requests::put
