// A comment on an issue or on a viewpoint.
#ifndef CORVANTA_MODELS_COMMENTMODELS_HPP
#define CORVANTA_MODELS_COMMENTMODELS_HPP

#include "json/Json.hpp"
#include "models/UserModels.hpp"

namespace corvanta::models {

// A comment as the service returns it, with its author as a ShortUser. Its JSON handling goes
// through the CommentFields list in the matching source file.
class Comment : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<long> Id {"Id"};
    Velmora::Json::SimpleProperty<ShortUser> Author {"Author"};
    // Held as an int. The field list passes it through AsDateTime, so its JSON form is set by that
    // wrapper.
    Velmora::Json::SimpleProperty<int> CreationDate {"CreationDate"};  // date-time
    Velmora::Json::SimpleProperty<GS::UniString> Comment {"Comment"};
    Velmora::Json::SimpleProperty<GS::UniString> UniqueId {"UniqueId"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

}  // namespace corvanta::models

#endif
