// Users as the service names them: in other records, and in a hub's user list.
#ifndef CORVANTA_MODELS_USERMODELS_HPP
#define CORVANTA_MODELS_USERMODELS_HPP

#include "json/Json.hpp"

namespace corvanta::models {

// The short form of a user that other records embed: an int id plus name, email and avatar, all as
// text.
class ShortUser : public Velmora::Json::BaseObject {
public:
    // An int here, while most other ids in these model files are held as long.
    Velmora::Json::SimpleProperty<int> Id {"Id"};
    Velmora::Json::SimpleProperty<GS::UniString> UserName {"UserName"};
    Velmora::Json::SimpleProperty<GS::UniString> Email {"Email"};
    Velmora::Json::SimpleProperty<GS::UniString> FirstName {"FirstName"};
    Velmora::Json::SimpleProperty<GS::UniString> LastName {"LastName"};
    Velmora::Json::SimpleProperty<GS::UniString> AvatarUrl {"AvatarUrl"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// A user's entry in a hub's user list: the user, a role as text, three activity times and an
// activation flag.
class HubUser : public Velmora::Json::BaseObject {
public:
    // A nested object, mapped by ShortUser's own hooks.
    Velmora::Json::SimpleProperty<ShortUser> User {"User"};
    Velmora::Json::SimpleProperty<GS::UniString> Role {"Role"};
    // Each of these times is held as int and travels in date-time form, through the AsDateTime
    // wrapping in the source file.
    Velmora::Json::SimpleProperty<int> LastWebLogin {"LastWebLogin"};                      // date-time
    Velmora::Json::SimpleProperty<int> LastAddinLogin {"LastAddinLogin"};                  // date-time
    Velmora::Json::SimpleProperty<int> LastHubProjectActivity {"LastHubProjectActivity"};  // date-time
    Velmora::Json::SimpleProperty<bool> IsActivated {"IsActivated"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

}  // namespace corvanta::models

#endif
