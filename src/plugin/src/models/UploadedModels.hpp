// A model file uploaded to a project.
#ifndef CORVANTA_MODELS_UPLOADEDMODELS_HPP
#define CORVANTA_MODELS_UPLOADEDMODELS_HPP

#include "json/Json.hpp"
#include "models/CatalogueModels.hpp"

namespace corvanta::models {

// A model as the service lists it: its last change time, revision number, disciplines, id, name
// and folder.
class Model : public Velmora::Json::BaseObject {
public:
    // Held as an int, but read and written in date-time form through the AsDateTime wrapping in
    // the field list.
    Velmora::Json::SimpleProperty<int> LastModificationDate {"LastModificationDate"};  // date-time
    Velmora::Json::SimpleProperty<long> CurrentRevisionNumber {"CurrentRevisionNumber"};
    // This IdName resolves inside corvanta::models, from CatalogueModels.hpp, not to the page
    // payload of the same name.
    Velmora::Json::ArrayProperty<IdName> Disciplines {"Disciplines"};
    Velmora::Json::SimpleProperty<long> Id {"Id"};
    Velmora::Json::SimpleProperty<GS::UniString> Name {"Name"};
    Velmora::Json::SimpleProperty<IdName> Folder {"Folder"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

}  // namespace corvanta::models

#endif
