/*
 * Serializes both halves of the fetch relay, each with its own field list. The page's request uses
 * the lower-case keys url, method, headers and body; the answer uses Code, Headers and Body. Both
 * classes are named FetchRequest and differ only by namespace, requests or response, so each set
 * of definitions must stay inside its own namespace block.
 */
#include "models/FetchRelay.hpp"

#include "json/FieldList.hpp"

using Velmora::Json::fields::Load;
using Velmora::Json::fields::Store;
using Velmora::Json::fields::Write;

namespace velmora {
namespace webmodels {

namespace requests {

namespace {

template <typename Record, typename Visit>
void FetchRequestFields (Record& r, Visit&& visit)
{
    // headers goes through DynamicDictionary, so header values arrive as text even when the page
    // sends a number.
    visit (r.url, r.method, r.headers, r.body);
}

}  // namespace

void FetchRequest::LoadFromJsonValue (const rapidjson::Value* value)
{
    FetchRequestFields (*this, Load {value});
}

void FetchRequest::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                          bool writeNulls) const
{
    FetchRequestFields (*this, Store {object, allocator, writeNulls});
}
void FetchRequest::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    FetchRequestFields (*this, Write {writer, writeNulls});
}

}  // namespace requests

namespace response {

namespace {

template <typename Record, typename Visit>
void FetchResponseFields (Record& r, Visit&& visit)
{
    // The answer's Headers use the same dictionary, so a header with an empty value is not written
    // back to the page.
    visit (r.Code, r.Headers, r.Body);
}

}  // namespace

// This is response::FetchRequest, the relayed answer, despite its name.
void FetchRequest::LoadFromJsonValue (const rapidjson::Value* value)
{
    FetchResponseFields (*this, Load {value});
}

void FetchRequest::StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                          bool writeNulls) const
{
    FetchResponseFields (*this, Store {object, allocator, writeNulls});
}
void FetchRequest::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    FetchResponseFields (*this, Write {writer, writeNulls});
}

}  // namespace response

}  // namespace webmodels
}  // namespace velmora
