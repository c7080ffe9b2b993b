// An issue as the service delivers it, with its confidentiality, notification list and custom
// attribute values.
#ifndef CORVANTA_MODELS_ISSUEMODELS_HPP
#define CORVANTA_MODELS_ISSUEMODELS_HPP

#include "json/Json.hpp"
#include "models/CatalogueModels.hpp"
#include "models/UserModels.hpp"
#include "models/ViewpointModels.hpp"

namespace corvanta::models {

// The teams an issue is confidential to. When an update body is built from an issue, each team
// here becomes the id of its nested Team entry, and the whole confidentiality is dropped if no id
// is found.
class Confidentiality : public Velmora::Json::BaseObject {
public:
    // The id of a team sits in each element's Team member, not on the element itself.
    Velmora::Json::ArrayProperty<Team> Teams {"Teams"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// Who is told about changes to the issue, held as whole team and user records rather than as ids.
class NotifyList : public Velmora::Json::BaseObject {
public:
    Velmora::Json::ArrayProperty<Team> TeamsToNotify {"TeamsToNotify"};
    // Only each user's Id reaches the update body. A user without an Id is skipped there.
    Velmora::Json::ArrayProperty<ShortUser> UsersToNotify {"UsersToNotify"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// The value an issue holds for one custom attribute of its project.
class CustomAttribute : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<long> Id {"Id"};
    Velmora::Json::SimpleProperty<GS::UniString> Name {"Name"};
    Velmora::Json::SimpleProperty<bool> IsMandatory {"IsMandatory"};
    Velmora::Json::ArrayProperty<ColorItem> PredefinedValues {"PredefinedValues"};
    // Neither this text nor the predefined values are copied into the update body, which leaves
    // custom attributes out.
    Velmora::Json::SimpleProperty<GS::UniString> TextValue {"TextValue"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// An issue as read from the service. The constructor of requests::put::Issue builds an update body
// from it and keeps only the ids of the nested users and catalogue entries.
class Issue : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<long> Id {"Id"};
    Velmora::Json::SimpleProperty<long> ProjectId {"ProjectId"};
    Velmora::Json::SimpleProperty<GS::UniString> Title {"Title"};
    Velmora::Json::SimpleProperty<long> Number {"Number"};
    Velmora::Json::SimpleProperty<GS::UniString> Description {"Description"};
    Velmora::Json::SimpleProperty<GS::UniString> Group {"Group"};
    // Of the three users, only AssignedTo reaches the update body, as AssignedToUserId.
    Velmora::Json::SimpleProperty<ShortUser> Author {"Author"};
    Velmora::Json::SimpleProperty<ShortUser> AssignedTo {"AssignedTo"};
    Velmora::Json::SimpleProperty<ShortUser> LastModificationAuthor {"LastModificationAuthor"};
    // The four dates are ints that the field list wraps in AsDateTime. Only DueDate is copied into
    // the update body, unchanged.
    Velmora::Json::SimpleProperty<int> LastModificationDate {"LastModificationDate"};  // date-time
    Velmora::Json::SimpleProperty<int> DueDate {"DueDate"};                            // date-time
    Velmora::Json::SimpleProperty<int> CreationDate {"CreationDate"};                  // date-time
    Velmora::Json::SimpleProperty<int> ClosingDate {"ClosingDate"};                    // date-time
    Velmora::Json::SimpleProperty<long> DefaultViewpointId {"DefaultViewpointId"};
    Velmora::Json::ArrayProperty<IdName> Disciplines {"Disciplines"};
    Velmora::Json::SimpleProperty<ColorItem> ProjectPhase {"ProjectPhase"};
    Velmora::Json::SimpleProperty<ColorItem> ProjectZone {"ProjectZone"};
    Velmora::Json::SimpleProperty<ColorWithOrder> Priority {"Priority"};
    // Status, ProjectPhase, ProjectZone, Priority and Type each reach the update body only as
    // their Id, and only when that Id is present.
    Velmora::Json::SimpleProperty<models::Status> Status {"Status"};
    Velmora::Json::SimpleProperty<ColorItem> Type {"Type"};
    // The type is qualified with models:: because a member with the same name as its type would
    // otherwise change what that name means inside the class, which C++ rejects.
    Velmora::Json::SimpleProperty<models::Confidentiality> Confidentiality {"Confidentiality"};
    Velmora::Json::SimpleProperty<models::NotifyList> NotifyList {"NotifyList"};
    Velmora::Json::ArrayProperty<CustomAttribute> CustomAttributes {"CustomAttributes"};
    Velmora::Json::SimpleProperty<GS::UniString> CreationSource {"CreationSource"};
    // Viewpoints are not carried into the update body.
    Velmora::Json::ArrayProperty<Viewpoint> Viewpoints {"Viewpoints"};

    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

}  // namespace corvanta::models

#endif
