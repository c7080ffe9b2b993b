/*
 * Maps the small page payloads to JSON. Each record has a private field-list function that names
 * its properties once and hands them to a visitor. The record's three BaseObject hooks run that
 * list with Load, Store or Write, so reading, building a rapidjson object and streaming all cover
 * the same members in the same order. Comment::ToPutModel turns a page comment into the service's
 * put body. ImageEdited::SetPng builds the data address the edit page receives as its image.
 */
#include "models/SmallPagePayloads.hpp"

#include "json/FieldList.hpp"

using Velmora::Json::fields::Load;
using Velmora::Json::fields::Store;
using Velmora::Json::fields::Write;

namespace velmora {
namespace webmodels {

namespace requests {

namespace {

// Record is a template parameter, so in the const hooks it is deduced as a const type. That lets
// one list serve the mutable load path as well as the const store and write paths. A member added
// here reaches all three.
template <typename Record, typename Visit>
void IssueAccessFields (Record& r, Visit&& visit)
{
    visit (r.HubId, r.ProjectId, r.IssueId, r.ViewpointId, r.AttachmentId, r.CommentId);
}

}  // namespace

// Hands the parsed value to every listed property; each property finds its own member.
void IssueAccess::LoadFromJsonValue (const rapidjson::Value* value)
{
    IssueAccessFields (*this, Load {value});
}

void IssueAccess::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                         bool writeNulls) const
{
    // The order of the list is the order in which Store receives the properties.
    IssueAccessFields (*this, Store {object, allocator, writeNulls});
}
void IssueAccess::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    IssueAccessFields (*this, Write {writer, writeNulls});
}

namespace {

template <typename Record, typename Visit>
void CommentFields (Record& r, Visit&& visit)
{
    // Both mention lists are ArrayProperty<long>, so they travel as arrays of ids next to the
    // scalar members.
    visit (r.HubId, r.ProjectId, r.IssueId, r.ViewpointId, r.Comment, r.MentionedUsers, r.MentionedTeams);
}

}  // namespace

void Comment::LoadFromJsonValue (const rapidjson::Value* value)
{
    CommentFields (*this, Load {value});
}

void Comment::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                     bool writeNulls) const
{
    CommentFields (*this, Store {object, allocator, writeNulls});
}
void Comment::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    CommentFields (*this, Write {writer, writeNulls});
}

// Only the text and the two mention lists go into the body. HubId, ProjectId, IssueId and
// ViewpointId stay on the form and are left out.
corvanta::models::requests::put::Comment Comment::ToPutModel (const velmora::webmodels::requests::Comment& form)
{
    corvanta::models::requests::put::Comment body;
    // An unset comment text leaves the body's Comment unset rather than setting it to a value. The
    // mention lists are set without this check.
    if (form.Comment.HasValue ())
        body.Comment.Set (form.Comment.Get ());
    body.MentionedUsers.Set (form.MentionedUsers.Get ());
    body.MentionedTeams.Set (form.MentionedTeams.Get ());
    return body;
}

namespace {

template <typename Record, typename Visit>
void AttachmentFields (Record& r, Visit&& visit)
{
    visit (r.HubId, r.ProjectId, r.IssueId, r.Filename, r.Mimetype);
}

}  // namespace

void Attachment::LoadFromJsonValue (const rapidjson::Value* value)
{
    AttachmentFields (*this, Load {value});
}

void Attachment::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                        bool writeNulls) const
{
    AttachmentFields (*this, Store {object, allocator, writeNulls});
}
void Attachment::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    AttachmentFields (*this, Write {writer, writeNulls});
}

}  // namespace requests

namespace response {

namespace {

template <typename Record, typename Visit>
void ImageEditedFields (Record& r, Visit&& visit)
{
    // These two keys are lower case, unlike the keys of the other payloads in this file.
    visit (r.base64, r.viewId);
}

}  // namespace

void ImageEdited::LoadFromJsonValue (const rapidjson::Value* value)
{
    ImageEditedFields (*this, Load {value});
}

void ImageEdited::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                         bool writeNulls) const
{
    ImageEditedFields (*this, Store {object, allocator, writeNulls});
}
void ImageEdited::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ImageEditedFields (*this, Write {writer, writeNulls});
}

// Prepends the PNG data address header to the given text. For example, pngBase64 "AAAA" gives
// "data:image/png;base64, AAAA". No check is made that the input is valid base64.
void ImageEdited::SetPng (const GS::UniString& pngBase64)
{
    // The page takes the text as it is, blank after the comma included.
    base64.Set (GS::UniString ("data:image/png;base64, ") + pngBase64);
}

namespace {

template <typename Record, typename Visit>
void IdNameFields (Record& r, Visit&& visit)
{
    // Both members are text, so no number conversion happens for Id.
    visit (r.Id, r.Name);
}

}  // namespace

void IdName::LoadFromJsonValue (const rapidjson::Value* value)
{
    IdNameFields (*this, Load {value});
}

void IdName::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                    bool writeNulls) const
{
    IdNameFields (*this, Store {object, allocator, writeNulls});
}
void IdName::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    IdNameFields (*this, Write {writer, writeNulls});
}

}  // namespace response

}  // namespace webmodels
}  // namespace velmora
