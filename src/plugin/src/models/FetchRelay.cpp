#include "models/FetchRelay.hpp"

namespace velmora {
namespace webmodels {

namespace requests {

void FetchRequest::LoadFromJsonValue (const rapidjson::Value* value)
{
    url.LoadFromJsonObject (value);
    method.LoadFromJsonObject (value);
    headers.LoadFromJsonObject (value);
    body.LoadFromJsonObject (value);
}

void FetchRequest::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                          bool writeNulls) const
{
    url.StoreWithinJsonObject (object, allocator, writeNulls);
    method.StoreWithinJsonObject (object, allocator, writeNulls);
    headers.StoreWithinJsonObject (object, allocator, writeNulls);
    body.StoreWithinJsonObject (object, allocator, writeNulls);
}

}  // namespace requests

namespace response {

void FetchRequest::LoadFromJsonValue (const rapidjson::Value* value)
{
    Code.LoadFromJsonObject (value);
    Headers.LoadFromJsonObject (value);
    Body.LoadFromJsonObject (value);
}

void FetchRequest::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                          bool writeNulls) const
{
    Code.StoreWithinJsonObject (object, allocator, writeNulls);
    Headers.StoreWithinJsonObject (object, allocator, writeNulls);
    Body.StoreWithinJsonObject (object, allocator, writeNulls);
}

}  // namespace response

}  // namespace webmodels
}  // namespace velmora
