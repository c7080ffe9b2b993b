/*
 * Maps an uploaded model record to JSON through one field list. LastModificationDate is wrapped in
 * AsDateTime, the date-time form marked in the header, while the other members keep their plain
 * property form.
 */
#include "models/UploadedModels.hpp"

#include "json/FieldList.hpp"

namespace corvanta::models {

using namespace Velmora::Json::fields;

namespace {

template <typename Record, typename Visit>
void ModelFields (Record& r, Visit&& visit)
{
    // The wrapper is built anew on each call and refers to the member. The same list therefore
    // serves load, store and write.
    visit (AsDateTime (r.LastModificationDate), r.CurrentRevisionNumber, r.Disciplines, r.Id, r.Name, r.Folder);
}

}  // namespace

void Model::LoadFromJsonValue (const rapidjson::Value* value)
{
    ModelFields (*this, Load {value});
}
void Model::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    ModelFields (*this, Store {object, allocator, writeNulls});
}
void Model::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ModelFields (*this, Write {writer, writeNulls});
}

}  // namespace corvanta::models
