// The geometry a viewpoint is made of: points, cameras, the pinpoint, components, clipping planes,
// the section box and the view state. Coordinates are in the frame the service exchanges them in.
#ifndef CORVANTA_MODELS_VIEWGEOMETRYMODELS_HPP
#define CORVANTA_MODELS_VIEWGEOMETRYMODELS_HPP

#include <utility>

#include "json/Json.hpp"

namespace corvanta::models {

// A point or a vector.
class Xyz : public Velmora::Json::BaseObject {
public:
    // Each coordinate is a property whose constructor argument is its JSON key, so a point travels
    // as an object with "X", "Y" and "Z".
    Velmora::Json::SimpleProperty<double> X {"X"};
    Velmora::Json::SimpleProperty<double> Y {"Y"};
    Velmora::Json::SimpleProperty<double> Z {"Z"};

    Xyz () = default;
    // The templated constructor for host vectors delegates here after reading their x, y and z
    // members.
    Xyz (double x, double y, double z);
    // From a vector with x, y and z members, such as the host's Geometry::Vector3<double>; not
    // explicit, so a host vector can be given wherever a point is expected.
    template <typename Vector, typename = decltype (std::declval<const Vector&> ().z)>
    Xyz (const Vector& vector) : Xyz (vector.x, vector.y, vector.z)
    {}

    // The three overrides are the JSON paths every model here has: reading from a rapidjson value,
    // storing into a rapidjson object with the given allocator, and streaming through a
    // JsonWriter, with writeNulls passed through.
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// A perspective camera. Its position, direction and up vector are each an Xyz, so each travels as
// a nested object with X, Y and Z keys.
class PerspectiveCamera : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<Xyz> CameraPosition {"CameraPosition"};
    Velmora::Json::SimpleProperty<Xyz> CameraDirection {"CameraDirection"};
    Velmora::Json::SimpleProperty<Xyz> CameraUpVector {"CameraUpVector"};
    Velmora::Json::SimpleProperty<double> FieldOfView {"FieldOfView"};  // radians

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// Shares the three vector keys of PerspectiveCamera but carries ViewToWorldScale, Height and Width
// instead of a field of view. The two are separate types, not a base and a derived class.
class OrthogonalCamera : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<Xyz> CameraPosition {"CameraPosition"};
    Velmora::Json::SimpleProperty<Xyz> CameraDirection {"CameraDirection"};
    Velmora::Json::SimpleProperty<Xyz> CameraUpVector {"CameraUpVector"};
    Velmora::Json::SimpleProperty<double> ViewToWorldScale {"ViewToWorldScale"};
    Velmora::Json::SimpleProperty<double> Height {"Height"};
    Velmora::Json::SimpleProperty<double> Width {"Width"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// A model component named by its IFC GUID; Element serves the pinpoint, BcfComponent the view
// state's component lists.
class Element : public Velmora::Json::BaseObject {
public:
    // The same three keys appear in BcfComponent, so one JSON object can be loaded into either
    // type.
    Velmora::Json::SimpleProperty<GS::UniString> IfcGuid {"IfcGuid"};
    Velmora::Json::SimpleProperty<GS::UniString> OriginatingSystem {"OriginatingSystem"};
    Velmora::Json::SimpleProperty<GS::UniString> AuthoringToolId {"AuthoringToolId"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

class BcfComponent : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<GS::UniString> IfcGuid {"IfcGuid"};
    Velmora::Json::SimpleProperty<GS::UniString> OriginatingSystem {"OriginatingSystem"};
    Velmora::Json::SimpleProperty<GS::UniString> AuthoringToolId {"AuthoringToolId"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// The point that locates an issue in the model.
class PinPoint : public Velmora::Json::BaseObject {
public:
    // Only Position from this record goes into the request body, where it is sent as
    // ManualLocation. Name, Element1 and Element2 are not sent back.
    Velmora::Json::SimpleProperty<GS::UniString> Name {"Name"};
    Velmora::Json::SimpleProperty<Xyz> Position {"Position"};
    Velmora::Json::SimpleProperty<Element> Element1 {"Element1"};
    Velmora::Json::SimpleProperty<Element> Element2 {"Element2"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// A plane given by a point on it and its normal. Viewstate and ViewStateSummary both hold a list
// of these, which applies when ClipMode is "ClippingPlanes".
class ClippingPlane : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<Xyz> Location {"Location"};
    Velmora::Json::SimpleProperty<Xyz> Direction {"Direction"};  // the plane's normal

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// The box's center, rotation and size, each one nested Xyz object.
class SectionBox : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<Xyz> Center {"Center"};
    Velmora::Json::SimpleProperty<Xyz> Rotation {"Rotation"};
    Velmora::Json::SimpleProperty<Xyz> Size {"Size"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// The full view state; "ClipMode" is "ClippingPlanes", "SectionBox" or "None".
class Viewstate : public Velmora::Json::BaseObject {
public:
    // Both lists hold BcfComponent objects that carry IFC GUIDs; ViewStateSummary replaces them
    // with two flags.
    Velmora::Json::ArrayProperty<BcfComponent> HiddenElements {"HiddenElements"};
    Velmora::Json::ArrayProperty<BcfComponent> SelectedElements {"SelectedElements"};
    // The mode decides which of SectionBox and ClippingPlanes describes the clipping.
    Velmora::Json::SimpleProperty<GS::UniString> ClipMode {"ClipMode"};
    // The type is written as models::SectionBox because the member has the same name. Inside the
    // class, the unqualified name would refer to the member.
    Velmora::Json::SimpleProperty<models::SectionBox> SectionBox {"SectionBox"};
    Velmora::Json::ArrayProperty<ClippingPlane> ClippingPlanes {"ClippingPlanes"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// The view state without its component lists; planes come before the box here.
class ViewStateSummary : public Velmora::Json::BaseObject {
public:
    // Holds the same clipping data as Viewstate, but with the members in a different order.
    Velmora::Json::SimpleProperty<GS::UniString> ClipMode {"ClipMode"};
    Velmora::Json::ArrayProperty<ClippingPlane> ClippingPlanes {"ClippingPlanes"};
    // The type is qualified for the same reason as in Viewstate: the member shares its type's
    // name.
    Velmora::Json::SimpleProperty<models::SectionBox> SectionBox {"SectionBox"};
    // These flags take the place of the component lists, so a summary says whether anything is
    // hidden or selected without carrying any GUIDs.
    Velmora::Json::SimpleProperty<bool> HasHiddenElements {"HasHiddenElements"};
    Velmora::Json::SimpleProperty<bool> HasSelectedElements {"HasSelectedElements"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

}  // namespace corvanta::models

#endif
