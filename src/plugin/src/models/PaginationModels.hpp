// The issue list's paging header "x-pagination", which the service sends as JSON text.
#ifndef CORVANTA_MODELS_PAGINATIONMODELS_HPP
#define CORVANTA_MODELS_PAGINATIONMODELS_HPP

#include "json/Json.hpp"

namespace corvanta::models {

// Each member's JSON key is the same as its member name.
class XPagination : public Velmora::Json::BaseObject {
public:
    // The three totals are read as long.
    Velmora::Json::SimpleProperty<long> TotalCount {"TotalCount"};
    Velmora::Json::SimpleProperty<long> TotalProjectIssues {"TotalProjectIssues"};
    Velmora::Json::SimpleProperty<long> TotalPages {"TotalPages"};
    // Both links are held as text and are not parsed here.
    Velmora::Json::SimpleProperty<GS::UniString> PrevLink {"PrevLink"};
    Velmora::Json::SimpleProperty<GS::UniString> NextLink {"NextLink"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

}  // namespace corvanta::models

#endif
