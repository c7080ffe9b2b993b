/*
 * Reads and writes the fields of the "x-pagination" paging header through one field list shared by
 * load, store and write, so all three cover the same five members in the same order.
 */
#include "models/PaginationModels.hpp"

#include "json/FieldList.hpp"

namespace corvanta::models {

using namespace Velmora::Json::fields;

namespace {

template <typename Record, typename Visit>
void XPaginationFields (Record& r, Visit&& visit)
{
    visit (r.TotalCount, r.TotalProjectIssues, r.TotalPages, r.PrevLink, r.NextLink);
}

}  // namespace

void XPagination::LoadFromJsonValue (const rapidjson::Value* value)
{
    XPaginationFields (*this, Load {value});
}
void XPagination::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    XPaginationFields (*this, Store {object, allocator, writeNulls});
}
void XPagination::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    XPaginationFields (*this, Write {writer, writeNulls});
}

}  // namespace corvanta::models
