// The configuration records: the compiled-in page configuration and the per-user settings.
#ifndef VELMORA_SERVICES_CONFIGRECORDS_HPP
#define VELMORA_SERVICES_CONFIGRECORDS_HPP

#include "json/Json.hpp"

namespace velmora {
namespace services {
namespace configuration {

// The page configuration: each window's page address and the issue-list page size. Built in
// code, never read from or written to JSON by the add-on; the JSON operations exist because every
// record has them.
class Configuration : public Velmora::Json::BaseObject {
public:
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;

    Velmora::Json::SimpleProperty<GS::UniString> RefreshFunction {"RefreshFunction"};
    Velmora::Json::SimpleProperty<GS::UniString> IssuePage {"IssuePage"};
    Velmora::Json::SimpleProperty<GS::UniString> CreateIssuePage {"CreateIssuePage"};
    Velmora::Json::SimpleProperty<GS::UniString> EditIssuePage {"EditIssuePage"};
    Velmora::Json::SimpleProperty<GS::UniString> MultiEditIssuePage {"MultiEditIssuePage"};
    Velmora::Json::SimpleProperty<GS::UniString> ExportPage {"ExportPage"};
    Velmora::Json::SimpleProperty<GS::UniString> ViewpointPage {"ViewpointPage"};
    Velmora::Json::SimpleProperty<GS::UniString> CreateIssueFromViewsPage {"CreateIssueFromViewsPage"};
    Velmora::Json::SimpleProperty<GS::UniString> ExportOverviewPage {"ExportOverviewPage"};
    Velmora::Json::SimpleProperty<long> PageSize {"PageSize"};
};

// The per-user settings kept in the settings file. A new record has every field absent.
class UserConfiguration : public Velmora::Json::BaseObject {
public:
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;

    // Read from an older file and kept in memory only: the settings file never receives it.
    Velmora::Json::SimpleProperty<GS::UniString> RefreshToken {"RefreshToken"};
    Velmora::Json::SimpleProperty<bool> IsolateIssues {"IsolateIssues"};
    Velmora::Json::SimpleProperty<bool> RestoreState {"RestoreState"};
};

}  // namespace configuration
}  // namespace services
}  // namespace velmora

#endif
