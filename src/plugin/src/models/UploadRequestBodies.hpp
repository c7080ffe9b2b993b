// The JSON parts of the uploads: the discipline labels of a model, and a sheet with the drawings
// placed on it.
#ifndef CORVANTA_MODELS_UPLOADREQUESTBODIES_HPP
#define CORVANTA_MODELS_UPLOADREQUESTBODIES_HPP

#include "json/Json.hpp"
#include "models/ViewGeometryModels.hpp"

namespace corvanta::models::requests::post {

// The JSON part of a model upload, which holds nothing but label ids.
class Model : public Velmora::Json::BaseObject {
public:
    // Ids of the labels for the model's disciplines, carried as an array of long values.
    Velmora::Json::ArrayProperty<long> LabelIds {"LabelIds"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// One drawing placed on a sheet.
class SectionDefinition : public Velmora::Json::BaseObject {
public:
    // Where the drawing sits and how it is turned. Each is an Xyz triple of doubles.
    Velmora::Json::SimpleProperty<Xyz> Position {"Position"};
    Velmora::Json::SimpleProperty<Xyz> Rotation {"Rotation"};
    // The crop box is given by its size, its center and its rotation, each again an Xyz triple.
    Velmora::Json::SimpleProperty<Xyz> CropBoxSize {"CropBoxSize"};
    Velmora::Json::SimpleProperty<Xyz> CropBoxCenter {"CropBoxCenter"};
    Velmora::Json::SimpleProperty<Xyz> CropBoxRotation {"CropBoxRotation"};
    Velmora::Json::SimpleProperty<double> Scale {"Scale"};
    Velmora::Json::SimpleProperty<bool> IsClippingPlaneInverted {"IsClippingPlaneInverted"};
    // The view behind the drawing, identified by its unique id and its name, both held as text.
    Velmora::Json::SimpleProperty<GS::UniString> ViewUniqueId {"ViewUniqueId"};
    Velmora::Json::SimpleProperty<GS::UniString> ViewName {"ViewName"};
    Velmora::Json::SimpleProperty<bool> IsDefault {"IsDefault"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// A sheet and its drawings. Instances holds one SectionDefinition object for each drawing placed
// on the sheet.
class Sheet : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<GS::UniString> Name {"Name"};
    Velmora::Json::SimpleProperty<GS::UniString> UniqueId {"UniqueId"};
    Velmora::Json::ArrayProperty<SectionDefinition> Instances {"Instances"};

    // Each hook defers to a field list in the source file, and that list fixes the member order.
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

}  // namespace corvanta::models::requests::post

#endif
