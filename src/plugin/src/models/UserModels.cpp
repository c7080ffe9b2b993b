/*
 * Maps the two user records to JSON, each through one field list. In a HubUser, User holds a
 * ShortUser that maps itself through ShortUserFields. The three activity times are wrapped in
 * AsDateTime, so they keep the date-time form even though they are held as int.
 */
#include "models/UserModels.hpp"

#include "json/FieldList.hpp"

namespace corvanta::models {

using namespace Velmora::Json::fields;

namespace {

template <typename Record, typename Visit>
void ShortUserFields (Record& r, Visit&& visit)
{
    // Identity first, then the name parts and the avatar address, all but Id as text.
    visit (r.Id, r.UserName, r.Email, r.FirstName, r.LastName, r.AvatarUrl);
}

template <typename Record, typename Visit>
void HubUserFields (Record& r, Visit&& visit)
{
    // User comes first, so a stored HubUser starts with the nested user object. IsActivated closes
    // the list.
    visit (r.User, r.Role, AsDateTime (r.LastWebLogin), AsDateTime (r.LastAddinLogin),
           AsDateTime (r.LastHubProjectActivity), r.IsActivated);
}

}  // namespace

void ShortUser::LoadFromJsonValue (const rapidjson::Value* value)
{
    ShortUserFields (*this, Load {value});
}
void ShortUser::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    ShortUserFields (*this, Store {object, allocator, writeNulls});
}
void ShortUser::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ShortUserFields (*this, Write {writer, writeNulls});
}

void HubUser::LoadFromJsonValue (const rapidjson::Value* value)
{
    HubUserFields (*this, Load {value});
}
void HubUser::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    HubUserFields (*this, Store {object, allocator, writeNulls});
}
void HubUser::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    HubUserFields (*this, Write {writer, writeNulls});
}

}  // namespace corvanta::models
