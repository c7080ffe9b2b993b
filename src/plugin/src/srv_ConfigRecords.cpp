/*
 * The JSON load, store and write of both configuration records each hand one visitor (Load, Store
 * or Write) to a single per-record field list, so all three operations cover the same members. For
 * the per-user record that list includes the refresh token; the settings file keeps it out by
 * storing a copy that holds only the other two fields.
 */
#include "srv_ConfigRecords.hpp"

#include "json/FieldList.hpp"

using Velmora::Json::fields::Load;
using Velmora::Json::fields::Store;
using Velmora::Json::fields::Write;

namespace velmora {
namespace services {
namespace configuration {

namespace {

// Record is deduced as const in the const store and write methods, so one list serves both reading
// and writing.
template <typename Record, typename Visit>
void ConfigurationFields (Record& r, Visit&& visit)
{
    // A member left out of this call is neither loaded nor stored nor written.
    visit (r.RefreshFunction, r.IssuePage, r.CreateIssuePage, r.EditIssuePage, r.MultiEditIssuePage, r.ExportPage,
           r.ViewpointPage, r.CreateIssueFromViewsPage, r.ExportOverviewPage, r.PageSize);
}

}  // namespace

void Configuration::LoadFromJsonValue (const rapidjson::Value* value)
{
    ConfigurationFields (*this, Load {value});
}

void Configuration::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                           bool writeNulls) const
{
    ConfigurationFields (*this, Store {object, allocator, writeNulls});
}
void Configuration::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ConfigurationFields (*this, Write {writer, writeNulls});
}

namespace {

template <typename Record, typename Visit>
void UserConfigurationFields (Record& r, Visit&& visit)
{
    // RefreshToken stays listed so that loading still picks it up from older files.
    visit (r.RefreshToken, r.IsolateIssues, r.RestoreState);
}

}  // namespace

void UserConfiguration::LoadFromJsonValue (const rapidjson::Value* value)
{
    UserConfigurationFields (*this, Load {value});
}

void UserConfiguration::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                               bool writeNulls) const
{
    UserConfigurationFields (*this, Store {object, allocator, writeNulls});
}
void UserConfiguration::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    UserConfigurationFields (*this, Write {writer, writeNulls});
}

}  // namespace configuration
}  // namespace services
}  // namespace velmora
