/*
 * Reads and writes the catalogue records as JSON. Each record has one field list handed to the
 * Load, Store or Write visitor, so its three methods stay in step. Status reuses ColorItem's
 * methods for the fields they share and then runs its own list after them.
 */
#include "models/CatalogueModels.hpp"

#include "json/FieldList.hpp"

namespace corvanta::models {

using namespace Velmora::Json::fields;

namespace {

template <typename Record, typename Visit>
void IdNameFields (Record& r, Visit&& visit)
{
    // Record is deduced const from the store and write methods, so one list serves reading and
    // writing.
    visit (r.Id, r.Name);
}

template <typename Record, typename Visit>
void ColorItemFields (Record& r, Visit&& visit)
{
    // Status builds on this list: its own field comes after these three.
    visit (r.Id, r.Name, r.Color);
}

// "Order" goes between "Name" and "Color", not where it is declared.
template <typename Record, typename Visit>
void ColorWithOrderFields (Record& r, Visit&& visit)
{
    visit (r.Id, r.Name, r.Order, r.Color);
}

template <typename Record, typename Visit>
void TeamFields (Record& r, Visit&& visit)
{
    visit (r.Team);
}

}  // namespace

void IdName::LoadFromJsonValue (const rapidjson::Value* value)
{
    IdNameFields (*this, Load {value});
}
void IdName::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    IdNameFields (*this, Store {object, allocator, writeNulls});
}
void IdName::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    IdNameFields (*this, Write {writer, writeNulls});
}

void ColorItem::LoadFromJsonValue (const rapidjson::Value* value)
{
    ColorItemFields (*this, Load {value});
}
void ColorItem::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    ColorItemFields (*this, Store {object, allocator, writeNulls});
}
void ColorItem::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ColorItemFields (*this, Write {writer, writeNulls});
}

void ColorWithOrder::LoadFromJsonValue (const rapidjson::Value* value)
{
    ColorWithOrderFields (*this, Load {value});
}
void ColorWithOrder::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    ColorWithOrderFields (*this, Store {object, allocator, writeNulls});
}
void ColorWithOrder::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ColorWithOrderFields (*this, Write {writer, writeNulls});
}

namespace {

// After the fields of ColorItem.
template <typename Record, typename Visit>
void StatusFields (Record& r, Visit&& visit)
{
    visit (r.TeamsAllowedForStatus);
}

}  // namespace

void Status::LoadFromJsonValue (const rapidjson::Value* value)
{
    // Base fields first. Reading and writing both call ColorItem before StatusFields, so
    // TeamsAllowedForStatus follows Color.
    ColorItem::LoadFromJsonValue (value);
    StatusFields (*this, Load {value});
}

void Status::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    // Same order as the load: ColorItem's three fields, then the teams list; writeNulls reaches
    // both.
    ColorItem::StoreWithinJsonObject (object, allocator, writeNulls);
    StatusFields (*this, Store {object, allocator, writeNulls});
}
void Status::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ColorItem::WriteMembers (writer, writeNulls);
    StatusFields (*this, Write {writer, writeNulls});
}

void Team::LoadFromJsonValue (const rapidjson::Value* value)
{
    // Only the one member named in TeamFields is handled.
    TeamFields (*this, Load {value});
}
void Team::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    TeamFields (*this, Store {object, allocator, writeNulls});
}
void Team::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    TeamFields (*this, Write {writer, writeNulls});
}

}  // namespace corvanta::models
