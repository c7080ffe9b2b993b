// A project's settings: default catalogue entries, mandatory attributes and custom attribute
// defaults.
#ifndef CORVANTA_MODELS_PROJECTSETTINGSMODELS_HPP
#define CORVANTA_MODELS_PROJECTSETTINGSMODELS_HPP

#include "json/Json.hpp"

namespace corvanta::models {

// One custom attribute default: the attribute and the value picked for it, both held as ids of
// type long.
class ProjectSettingsCustomAttributeDefault : public Velmora::Json::BaseObject {
public:
    Velmora::Json::SimpleProperty<long> CustomAttributeId {"CustomAttributeId"};
    Velmora::Json::SimpleProperty<long> CustomAttributeValueId {"CustomAttributeValueId"};

    // These three BaseObject overrides make up the class's whole JSON mapping. LoadFromJsonValue
    // reads from a parsed rapidjson value. StoreWithinJsonObject adds members to a rapidjson
    // object, taking memory from allocator. WriteMembers streams the members through a JsonWriter.
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

// Written with the team and type flags after "IssueMandatoryCustomAttributeId".
class ProjectSettings : public Velmora::Json::BaseObject {
public:
    // A count held as long. Nothing in this header adds a unit or a range check beyond what the
    // name says.
    Velmora::Json::SimpleProperty<long> DefaultDueDateDays {"DefaultDueDateDays"};
    // Each id from here down to DefaultProjectIssueTypeId names one catalogue entry by its id.
    // These are the default catalogue entries the opening header comment mentions.
    Velmora::Json::SimpleProperty<long> ClosedProjectIssueStatusId {"ClosedProjectIssueStatusId"};
    Velmora::Json::SimpleProperty<long> DefaultProjectPhaseId {"DefaultProjectPhaseId"};
    Velmora::Json::SimpleProperty<long> DefaultProjectZoneId {"DefaultProjectZoneId"};
    Velmora::Json::SimpleProperty<long> DefaultProjectIssueLabelId {"DefaultProjectIssueLabelId"};
    Velmora::Json::SimpleProperty<long> DefaultProjectIssuePriorityId {"DefaultProjectIssuePriorityId"};
    Velmora::Json::SimpleProperty<long> DefaultProjectIssueStatusId {"DefaultProjectIssueStatusId"};
    Velmora::Json::SimpleProperty<long> DefaultProjectIssueTypeId {"DefaultProjectIssueTypeId"};
    // An attribute id and a property name held as text. They travel as two separate members;
    // nothing here links them beyond the shared DefaultColor prefix.
    Velmora::Json::SimpleProperty<long> DefaultColorCustomAttributeId {"DefaultColorCustomAttributeId"};
    Velmora::Json::SimpleProperty<GS::UniString> DefaultColorAttributeProperty {"DefaultColorAttributeProperty"};
    // One bool flag for each built-in issue field. Custom attributes are not flagged here; they
    // are made mandatory by listing their ids in IssueMandatoryCustomAttributeId instead.
    Velmora::Json::SimpleProperty<bool> IssueMandatoryAttributesZone {"IssueMandatoryAttributesZone"};
    Velmora::Json::SimpleProperty<bool> IssueMandatoryAttributesPhase {"IssueMandatoryAttributesPhase"};
    Velmora::Json::SimpleProperty<bool> IssueMandatoryAttributesAssignedTo {"IssueMandatoryAttributesAssignedTo"};
    Velmora::Json::SimpleProperty<bool> IssueMandatoryAttributesPriority {"IssueMandatoryAttributesPriority"};
    Velmora::Json::SimpleProperty<bool> IssueMandatoryAttributesLabel {"IssueMandatoryAttributesLabel"};
    Velmora::Json::SimpleProperty<bool> IssueMandatoryAttributesIssueGroup {"IssueMandatoryAttributesIssueGroup"};
    Velmora::Json::SimpleProperty<bool> IssueMandatoryAttributesDueDate {"IssueMandatoryAttributesDueDate"};
    Velmora::Json::SimpleProperty<bool> IssueMandatoryAttributesNotify {"IssueMandatoryAttributesNotify"};
    Velmora::Json::SimpleProperty<bool> IssueMandatoryAttributesStatus {"IssueMandatoryAttributesStatus"};
    Velmora::Json::SimpleProperty<bool> IssueMandatoryAttributesTeam {"IssueMandatoryAttributesTeam"};
    Velmora::Json::SimpleProperty<bool> IssueMandatoryAttributesType {"IssueMandatoryAttributesType"};
    // Ids of the custom attributes that must be filled in, carried as an ArrayProperty of long
    // values.
    Velmora::Json::ArrayProperty<long> IssueMandatoryCustomAttributeId {"IssueMandatoryCustomAttributeId"};
    // Each element is a ProjectSettingsCustomAttributeDefault, a BaseObject that has its own JSON
    // mapping.
    Velmora::Json::ArrayProperty<ProjectSettingsCustomAttributeDefault> DefaultProjectCustomAttributes {
        "DefaultProjectCustomAttributes"};

    // The JSON mapping of the members above, through the same three hooks as
    // ProjectSettingsCustomAttributeDefault.
    void LoadFromJsonValue (const rapidjson::Value* value) override;
    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const override;
    void WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const override;
};

}  // namespace corvanta::models

#endif
