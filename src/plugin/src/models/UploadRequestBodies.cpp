/*
 * Maps the upload request bodies to JSON. Each record has one field list, and its load, store and
 * write hooks run that list with the matching visitor. A Sheet's Instances are SectionDefinition
 * records, which map themselves through their own list below.
 */
#include "models/UploadRequestBodies.hpp"

#include "json/FieldList.hpp"

namespace corvanta::models::requests::post {

using namespace Velmora::Json::fields;

namespace {

// This Model is the post body, not corvanta::models::Model. Both source files name a list
// ModelFields; the anonymous namespaces in separate files keep the two apart.
template <typename Record, typename Visit>
void ModelFields (Record& r, Visit&& visit)
{
    visit (r.LabelIds);
}

template <typename Record, typename Visit>
void SectionDefinitionFields (Record& r, Visit&& visit)
{
    // The five Xyz members become nested objects, each with X, Y and Z. Scale, the clipping flag,
    // the view's id and name, and IsDefault follow as plain values, in this order.
    visit (r.Position, r.Rotation, r.CropBoxSize, r.CropBoxCenter, r.CropBoxRotation, r.Scale,
           r.IsClippingPlaneInverted, r.ViewUniqueId, r.ViewName, r.IsDefault);
}

template <typename Record, typename Visit>
void SheetFields (Record& r, Visit&& visit)
{
    // Instances comes last, so a stored sheet puts its name and id ahead of the array of drawings.
    visit (r.Name, r.UniqueId, r.Instances);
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

void SectionDefinition::LoadFromJsonValue (const rapidjson::Value* value)
{
    SectionDefinitionFields (*this, Load {value});
}
void SectionDefinition::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    SectionDefinitionFields (*this, Store {object, allocator, writeNulls});
}
void SectionDefinition::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    SectionDefinitionFields (*this, Write {writer, writeNulls});
}

void Sheet::LoadFromJsonValue (const rapidjson::Value* value)
{
    SheetFields (*this, Load {value});
}
void Sheet::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    SheetFields (*this, Store {object, allocator, writeNulls});
}
void Sheet::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    SheetFields (*this, Write {writer, writeNulls});
}

}  // namespace corvanta::models::requests::post
