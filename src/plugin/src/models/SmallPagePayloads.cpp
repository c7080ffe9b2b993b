#include "models/SmallPagePayloads.hpp"

namespace velmora {
namespace webmodels {

namespace requests {

void IssueAccess::LoadFromJsonValue (const rapidjson::Value* value)
{
    HubId.LoadFromJsonObject (value);
    ProjectId.LoadFromJsonObject (value);
    IssueId.LoadFromJsonObject (value);
    ViewpointId.LoadFromJsonObject (value);
    AttachmentId.LoadFromJsonObject (value);
    CommentId.LoadFromJsonObject (value);
}

void IssueAccess::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                         bool writeNulls) const
{
    HubId.StoreWithinJsonObject (object, allocator, writeNulls);
    ProjectId.StoreWithinJsonObject (object, allocator, writeNulls);
    IssueId.StoreWithinJsonObject (object, allocator, writeNulls);
    ViewpointId.StoreWithinJsonObject (object, allocator, writeNulls);
    AttachmentId.StoreWithinJsonObject (object, allocator, writeNulls);
    CommentId.StoreWithinJsonObject (object, allocator, writeNulls);
}

void Comment::LoadFromJsonValue (const rapidjson::Value* value)
{
    HubId.LoadFromJsonObject (value);
    ProjectId.LoadFromJsonObject (value);
    IssueId.LoadFromJsonObject (value);
    ViewpointId.LoadFromJsonObject (value);
    Comment.LoadFromJsonObject (value);
    MentionedUsers.LoadFromJsonObject (value);
    MentionedTeams.LoadFromJsonObject (value);
}

void Comment::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                     bool writeNulls) const
{
    HubId.StoreWithinJsonObject (object, allocator, writeNulls);
    ProjectId.StoreWithinJsonObject (object, allocator, writeNulls);
    IssueId.StoreWithinJsonObject (object, allocator, writeNulls);
    ViewpointId.StoreWithinJsonObject (object, allocator, writeNulls);
    Comment.StoreWithinJsonObject (object, allocator, writeNulls);
    MentionedUsers.StoreWithinJsonObject (object, allocator, writeNulls);
    MentionedTeams.StoreWithinJsonObject (object, allocator, writeNulls);
}

corvanta::models::requests::put::Comment Comment::ToPutModel (const velmora::webmodels::requests::Comment& form)
{
    corvanta::models::requests::put::Comment body;
    if (form.Comment.HasValue ())
        body.Comment.Set (form.Comment.Get ());
    body.MentionedUsers.Set (form.MentionedUsers.Get ());
    body.MentionedTeams.Set (form.MentionedTeams.Get ());
    return body;
}

void Attachment::LoadFromJsonValue (const rapidjson::Value* value)
{
    HubId.LoadFromJsonObject (value);
    ProjectId.LoadFromJsonObject (value);
    IssueId.LoadFromJsonObject (value);
    Filename.LoadFromJsonObject (value);
    Mimetype.LoadFromJsonObject (value);
}

void Attachment::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                        bool writeNulls) const
{
    HubId.StoreWithinJsonObject (object, allocator, writeNulls);
    ProjectId.StoreWithinJsonObject (object, allocator, writeNulls);
    IssueId.StoreWithinJsonObject (object, allocator, writeNulls);
    Filename.StoreWithinJsonObject (object, allocator, writeNulls);
    Mimetype.StoreWithinJsonObject (object, allocator, writeNulls);
}

}  // namespace requests

namespace response {

void ImageEdited::LoadFromJsonValue (const rapidjson::Value* value)
{
    base64.LoadFromJsonObject (value);
    viewId.LoadFromJsonObject (value);
}

void ImageEdited::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                         bool writeNulls) const
{
    base64.StoreWithinJsonObject (object, allocator, writeNulls);
    viewId.StoreWithinJsonObject (object, allocator, writeNulls);
}

void ImageEdited::SetPng (const GS::UniString& pngBase64)
{
    // The page takes the text as it is, blank after the comma included.
    base64.Set (GS::UniString ("data:image/png;base64, ") + pngBase64);
}

void IdName::LoadFromJsonValue (const rapidjson::Value* value)
{
    Id.LoadFromJsonObject (value);
    Name.LoadFromJsonObject (value);
}

void IdName::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                    bool writeNulls) const
{
    Id.StoreWithinJsonObject (object, allocator, writeNulls);
    Name.StoreWithinJsonObject (object, allocator, writeNulls);
}

}  // namespace response

}  // namespace webmodels
}  // namespace velmora
