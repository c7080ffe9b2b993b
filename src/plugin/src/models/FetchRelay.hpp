// The fetch relay: an HTTP request a page has the add-on send for it, and the answer it gets back.
#ifndef VELMORA_MODELS_FETCHRELAY_HPP
#define VELMORA_MODELS_FETCHRELAY_HPP

#include "json/Json.hpp"
#include "models/DynamicDictionary.hpp"

namespace velmora {
namespace webmodels {

namespace requests {

// The page's request; its keys are lower case.
class FetchRequest : public Velmora::Json::BaseObject {
public:
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;

    Velmora::Json::SimpleProperty<GS::UniString> url {"url"};
    Velmora::Json::SimpleProperty<GS::UniString> method {"method"};
    Velmora::Json::SimpleProperty<DynamicDictionary> headers {"headers"};
    Velmora::Json::SimpleProperty<GS::UniString> body {"body"};
};

}  // namespace requests

namespace response {

// The relayed answer.
class FetchRequest : public Velmora::Json::BaseObject {
public:
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;

    Velmora::Json::SimpleProperty<long> Code {"Code"};
    Velmora::Json::SimpleProperty<DynamicDictionary> Headers {"Headers"};
    Velmora::Json::SimpleProperty<GS::UniString> Body {"Body"};
};

}  // namespace response

}  // namespace webmodels
}  // namespace velmora

#endif
