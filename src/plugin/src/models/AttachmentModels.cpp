/*
 * Reads and writes an issue attachment as JSON: its five fields are listed once and passed to the
 * Load, Store or Write visitor, so all three methods cover the same fields in the same order.
 */
#include "models/AttachmentModels.hpp"

#include "json/FieldList.hpp"

namespace corvanta::models {

using namespace Velmora::Json::fields;

namespace {

template <typename Record, typename Visit>
void IssueAttachmentFields (Record& r, Visit&& visit)
{
    visit (r.Id, r.Name, r.Date, r.Url, r.UrlExpirationDate);
}

}  // namespace

void IssueAttachment::LoadFromJsonValue (const rapidjson::Value* value)
{
    IssueAttachmentFields (*this, Load {value});
}
void IssueAttachment::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    IssueAttachmentFields (*this, Store {object, allocator, writeNulls});
}
void IssueAttachment::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    IssueAttachmentFields (*this, Write {writer, writeNulls});
}

}  // namespace corvanta::models
