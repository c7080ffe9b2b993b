// Which actions a page may offer: for the issue palette as a whole, for one issue and for one
// viewpoint, and the argument that names the issue and viewpoint asked about.
#ifndef VELMORA_MODELS_ACTIONFLAGS_HPP
#define VELMORA_MODELS_ACTIONFLAGS_HPP

#include "json/Json.hpp"

namespace velmora {
namespace webmodels {

namespace requests {

// The argument of "getIssueActions", "getViewpointActions", "openViewpoint", "restoreViewstate",
// "isolate" and "updateViewpoint". The pages spell "ViewPointId" with a capital P here.
class ViewpointActions : public Velmora::Json::BaseObject {
public:
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;

    Velmora::Json::SimpleProperty<long> IssueId {"IssueId"};
    Velmora::Json::SimpleProperty<long> ViewPointId {"ViewPointId"};
};

}  // namespace requests

namespace response {

// The answer of "getUiActions".
class UiActions : public Velmora::Json::BaseObject {
public:
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;

    Velmora::Json::SimpleProperty<bool> CanCreateIssue {"CanCreateIssue"};
    Velmora::Json::SimpleProperty<bool> CanCreateIssueFromLocation {"CanCreateIssueFromLocation"};
    Velmora::Json::SimpleProperty<bool> CanCreateIssueFromViews {"CanCreateIssueFromViews"};
    Velmora::Json::SimpleProperty<bool> CanShowAllClashPinpoints {"CanShowAllClashPinpoints"};
    Velmora::Json::SimpleProperty<bool> CanHideAllClashPinpoints {"CanHideAllClashPinpoints"};
};

// The answer of "getIssueActions"; every flag stays absent when the issue is unknown.
class IssueActions : public Velmora::Json::BaseObject {
public:
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;

    Velmora::Json::SimpleProperty<bool> CanEditIssue {"CanEditIssue"};
    Velmora::Json::SimpleProperty<bool> CanToggleShowHidePinPoints {"CanToggleShowHidePinPoints"};
    Velmora::Json::SimpleProperty<bool> CanRestoreViewState {"CanRestoreViewState"};
    Velmora::Json::SimpleProperty<bool> CanOpenOnWeb {"CanOpenOnWeb"};
    Velmora::Json::SimpleProperty<bool> CanArchive {"CanArchive"};
    Velmora::Json::SimpleProperty<bool> CanAddFromLocation {"CanAddFromLocation"};
    Velmora::Json::SimpleProperty<bool> CanAddFromCurrentView {"CanAddFromCurrentView"};
    Velmora::Json::SimpleProperty<bool> CanIsolate {"CanIsolate"};
    Velmora::Json::SimpleProperty<bool> SpheresActive {"SpheresActive"};
};

// The answer of "getViewpointActions"; both flags stay absent when the issue or viewpoint is
// unknown.
class ViewpointActions : public Velmora::Json::BaseObject {
public:
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;

    Velmora::Json::SimpleProperty<bool> CanOpen {"CanOpen"};
    Velmora::Json::SimpleProperty<bool> CanUpdateViewpoint {"CanUpdateViewpoint"};
};

}  // namespace response

}  // namespace webmodels
}  // namespace velmora

#endif
