// The body of a new comment on an issue or on a viewpoint.
#ifndef CORVANTA_MODELS_COMMENTREQUESTBODY_HPP
#define CORVANTA_MODELS_COMMENTREQUESTBODY_HPP

#include "json/Json.hpp"

namespace corvanta::models::requests::put {

// The put-request form of a comment: only the text and the ids of mentioned users and teams. It
// has no id, author or date, unlike the models::Comment the service returns.
class Comment : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<GS::UniString> Comment {"Comment"};
    // Users and teams are named by id only; no names are sent.
    Velmora::Json::ArrayProperty<long> MentionedUsers {"MentionedUsers"};
    Velmora::Json::ArrayProperty<long> MentionedTeams {"MentionedTeams"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

}  // namespace corvanta::models::requests::put

#endif
