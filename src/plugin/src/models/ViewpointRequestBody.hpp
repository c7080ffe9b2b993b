// The body with which a viewpoint is added to an issue or replaced. Its view state travels under
// "ViewpointViewState" (the viewpoint record says "ViewState").
#ifndef CORVANTA_MODELS_VIEWPOINTREQUESTBODY_HPP
#define CORVANTA_MODELS_VIEWPOINTREQUESTBODY_HPP

#include "json/Json.hpp"
#include "models/ViewGeometryModels.hpp"
#include "models/ViewpointModels.hpp"

namespace corvanta::models::requests::put {

class Viewpoint : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<GS::UniString> ViewType {"ViewType"};
    Velmora::Json::SimpleProperty<models::PerspectiveCamera> PerspectiveCamera {"PerspectiveCamera"};
    Velmora::Json::SimpleProperty<models::OrthogonalCamera> OrthogonalCamera {"OrthogonalCamera"};
    Velmora::Json::SimpleProperty<models::Viewstate> ViewpointViewState {"ViewpointViewState"};
    Velmora::Json::SimpleProperty<GS::UniString> ViewName {"ViewName"};
    Velmora::Json::SimpleProperty<GS::UniString> ModelName {"ModelName"};
    Velmora::Json::SimpleProperty<models::Xyz> ManualLocation {"ManualLocation"};  // the pinpoint's position

    Viewpoint () = default;
    // The body that sends the given viewpoint back: its view, cameras, view state and pinpoint
    // position; ids, image, comments and the rest stay behind.
    explicit Viewpoint (const models::Viewpoint& viewpoint);

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

}  // namespace corvanta::models::requests::put

#endif
