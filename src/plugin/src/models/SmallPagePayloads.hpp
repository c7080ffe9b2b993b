// Small page payloads: the arguments that name an issue's comments and attachments, a new comment
// or attachment, the edited viewpoint image pushed to the edit page, and a view offered by the
// create-from-views dialog.
#ifndef VELMORA_MODELS_SMALLPAGEPAYLOADS_HPP
#define VELMORA_MODELS_SMALLPAGEPAYLOADS_HPP

#include "json/Json.hpp"
#include "models/ServiceModels.hpp"

namespace velmora {
namespace webmodels {

namespace requests {

// Names one issue, viewpoint, attachment or comment. "HubId" and "ProjectId" are carried only.
class IssueAccess : public Velmora::Json::BaseObject {
public:
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;

    Velmora::Json::SimpleProperty<GS::UniString> HubId {"HubId"};
    Velmora::Json::SimpleProperty<long> ProjectId {"ProjectId"};
    Velmora::Json::SimpleProperty<long> IssueId {"IssueId"};
    Velmora::Json::SimpleProperty<long> ViewpointId {"ViewpointId"};
    Velmora::Json::SimpleProperty<long> AttachmentId {"AttachmentId"};
    Velmora::Json::SimpleProperty<long> CommentId {"CommentId"};
};

// A new comment on an issue or on one of its viewpoints.
class Comment : public Velmora::Json::BaseObject {
public:
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;

    // The comment body: the text and both mention lists, each to its namesake.
    static corvanta::models::requests::put::Comment ToPutModel (const velmora::webmodels::requests::Comment& form);

    Velmora::Json::SimpleProperty<GS::UniString> HubId {"HubId"};
    Velmora::Json::SimpleProperty<long> ProjectId {"ProjectId"};
    Velmora::Json::SimpleProperty<long> IssueId {"IssueId"};
    Velmora::Json::SimpleProperty<long> ViewpointId {"ViewpointId"};
    Velmora::Json::SimpleProperty<GS::UniString> Comment {"Comment"};
    Velmora::Json::ArrayProperty<long> MentionedUsers {"MentionedUsers"};
    Velmora::Json::ArrayProperty<long> MentionedTeams {"MentionedTeams"};
};

// A local file to attach to an issue.
class Attachment : public Velmora::Json::BaseObject {
public:
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;

    Velmora::Json::SimpleProperty<GS::UniString> HubId {"HubId"};
    Velmora::Json::SimpleProperty<long> ProjectId {"ProjectId"};
    Velmora::Json::SimpleProperty<long> IssueId {"IssueId"};
    Velmora::Json::SimpleProperty<GS::UniString> Filename {"Filename"};
    Velmora::Json::SimpleProperty<GS::UniString> Mimetype {"Mimetype"};
};

}  // namespace requests

namespace response {

// An edited viewpoint image for the edit-issue page; its keys are lower case.
class ImageEdited : public Velmora::Json::BaseObject {
public:
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;

    // Sets "base64" to the data address of a PNG given as base64 text.
    void SetPng (const GS::UniString& pngBase64);

    Velmora::Json::SimpleProperty<GS::UniString> base64 {"base64"};
    Velmora::Json::SimpleProperty<long> viewId {"viewId"};
};

// One view offered by the create-from-views dialog; "Id" is the navigator item's GUID as text.
class IdName : public Velmora::Json::BaseObject {
public:
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;

    Velmora::Json::SimpleProperty<GS::UniString> Id {"Id"};
    Velmora::Json::SimpleProperty<GS::UniString> Name {"Name"};
};

}  // namespace response

}  // namespace webmodels
}  // namespace velmora

#endif
