// Catalogue entries that issues and projects carry: disciplines, teams, phases, zones, types,
// priorities and statuses.
#ifndef CORVANTA_MODELS_CATALOGUEMODELS_HPP
#define CORVANTA_MODELS_CATALOGUEMODELS_HPP

#include "json/Json.hpp"

namespace corvanta::models {

// An id paired with its display name. EditIssue keeps only the Id of each discipline of this type,
// and leaves out a discipline whose Id is unset instead of sending a made-up id.
class IdName : public Velmora::Json::BaseObject {
public:
    // Every SimpleProperty here can be unset, which callers check with HasValue, so none of these
    // members is guaranteed to arrive from the service.
    Velmora::Json::SimpleProperty<long> Id {"Id"};
    Velmora::Json::SimpleProperty<GS::UniString> Name {"Name"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// The type EditIssue uses for phase, zone and type: an id, a name and a colour that is held as
// text.
class ColorItem : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<long> Id {"Id"};
    Velmora::Json::SimpleProperty<GS::UniString> Name {"Name"};
    // Kept as text exactly as received; nothing here parses or checks the colour.
    Velmora::Json::SimpleProperty<GS::UniString> Color {"Color"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// Written as "Id", "Name", "Order", "Color".
class ColorWithOrder : public Velmora::Json::BaseObject {
public:
    // Declared before Name, while the class comment gives the written order as Id, Name, Order,
    // Color.
    Velmora::Json::SimpleProperty<long> Id {"Id"};
    Velmora::Json::SimpleProperty<long> Order {"Order"};
    Velmora::Json::SimpleProperty<GS::UniString> Name {"Name"};
    Velmora::Json::SimpleProperty<GS::UniString> Color {"Color"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// A colour item followed by the teams allowed to set it.
class Status : public ColorItem {
public:
    // Inherits Id, Name and Color from ColorItem. Each element is a flat IdName, unlike the Team
    // wrapper below, which nests its id and name under a "Team" key.
    Velmora::Json::ArrayProperty<IdName> TeamsAllowedForStatus {"TeamsAllowedForStatus"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// One element of a team list: {"Team": {"Id": ..., "Name": ...}}.
class Team : public Velmora::Json::BaseObject {
public:
    // The member has the same name as its class, so inside Team this name means the property.
    // EditIssue reaches the id as team.Team.Get ().Id and skips an element if either level is
    // unset.
    Velmora::Json::SimpleProperty<IdName> Team {"Team"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

}  // namespace corvanta::models

#endif
