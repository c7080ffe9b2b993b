// A viewpoint as the service delivers it. Its pinpoint and view state travel under the keys
// "Pinpoint" and "ViewState".
#ifndef CORVANTA_MODELS_VIEWPOINTMODELS_HPP
#define CORVANTA_MODELS_VIEWPOINTMODELS_HPP

#include "json/Json.hpp"
#include "models/CommentModels.hpp"
#include "models/ImageModels.hpp"
#include "models/ViewGeometryModels.hpp"

namespace corvanta::models {

// The viewpoint record as the service returns it. requests::put::Viewpoint is built from it and
// takes only its view type, cameras, view state, names and pinpoint position.
class Viewpoint : public Velmora::Json::BaseObject {
public:
    // Both ids travel as JSON integers; the request body copies neither.
    Velmora::Json::SimpleProperty<long> Id {"Id"};
    Velmora::Json::SimpleProperty<long> IssueId {"IssueId"};
    Velmora::Json::SimpleProperty<GS::UniString> ViewType {"ViewType"};  // "ThreeD" for a captured 3D view
    // The type is qualified because the member has the same name; inside the class, the
    // unqualified name would refer to the member. The same holds for the cameras and
    // ViewStateSummary.
    Velmora::Json::SimpleProperty<models::Image> Image {"Image"};
    Velmora::Json::SimpleProperty<models::PerspectiveCamera> PerspectiveCamera {"PerspectiveCamera"};
    Velmora::Json::SimpleProperty<models::OrthogonalCamera> OrthogonalCamera {"OrthogonalCamera"};
    // The type is PinPoint and the key is "Pinpoint"; they differ in case.
    Velmora::Json::SimpleProperty<PinPoint> Pinpoint {"Pinpoint"};
    Velmora::Json::SimpleProperty<GS::UniString> Source {"Source"};
    Velmora::Json::SimpleProperty<GS::UniString> ViewName {"ViewName"};
    Velmora::Json::SimpleProperty<GS::UniString> ModelName {"ModelName"};
    Velmora::Json::ArrayProperty<Comment> Comments {"Comments"};
    Velmora::Json::SimpleProperty<GS::UniString> ViewUniqueId {"ViewUniqueId"};
    Velmora::Json::SimpleProperty<bool> WasCreatedFromSheetInstance {"WasCreatedFromSheetInstance"};
    // The record carries both the summary, which has flags, and the full view state, which has the
    // component lists.
    Velmora::Json::SimpleProperty<models::ViewStateSummary> ViewStateSummary {"ViewStateSummary"};
    // The request body sends this value back under "ViewpointViewState" instead of "ViewState".
    Velmora::Json::SimpleProperty<Viewstate> ViewState {"ViewState"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

}  // namespace corvanta::models

#endif
