// A name-to-text table carried as a JSON object of text members: the header fields of the fetch
// relay, in both directions.
#ifndef VELMORA_MODELS_DYNAMICDICTIONARY_HPP
#define VELMORA_MODELS_DYNAMICDICTIONARY_HPP

#include "json/Json.hpp"

namespace velmora {
namespace webmodels {

class DynamicDictionary : public Velmora::Json::BaseObject {
public:
    using Table = GS::HashTable<GS::UniString, GS::UniString>;

    DynamicDictionary () = default;

    // Adds the object's members. Null members are skipped; of repeated names the first wins.
    // Numbers and booleans are taken as their JSON text (a header value may arrive unquoted);
    // arrays and objects are no header value and are skipped.
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    // Writes each entry as a text member; entries with an empty value are left out.
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;

    // Adds the pair unless the name (compared exactly) is present already.
    void AddEntry (const GS::UniString& name, const GS::UniString& value);
    Table Get () const;

private:
    Table table;
};

}  // namespace webmodels
}  // namespace velmora

#endif
