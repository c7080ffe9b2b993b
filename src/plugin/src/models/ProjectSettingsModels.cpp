/*
 * Reads and writes a project's settings and its per-custom-attribute defaults as JSON. Each type
 * lists its members once in a template field list. Its load, store and write methods pass that
 * list to the matching visitor, so all three cover the same members in the same order. Unlike the
 * issue models, no member here is wrapped in AsDateTime.
 */
#include "models/ProjectSettingsModels.hpp"

#include "json/FieldList.hpp"

namespace corvanta::models {

using namespace Velmora::Json::fields;

namespace {

template <typename Record, typename Visit>
void ProjectSettingsCustomAttributeDefaultFields (Record& r, Visit&& visit)
{
    // Written as CustomAttributeId, then CustomAttributeValueId.
    visit (r.CustomAttributeId, r.CustomAttributeValueId);
}

// The pages expect the team and type flags after the mandatory custom attribute list.
template <typename Record, typename Visit>
void ProjectSettingsFields (Record& r, Visit&& visit)
{
    // The defaults come first, then the mandatory-attribute flags. DefaultDueDateDays is not
    // wrapped in AsDateTime, so it goes through the visitors as its own property type rather than
    // as a date-time.
    visit (r.DefaultDueDateDays, r.ClosedProjectIssueStatusId, r.DefaultProjectPhaseId, r.DefaultProjectZoneId,
           r.DefaultProjectIssueLabelId, r.DefaultProjectIssuePriorityId, r.DefaultProjectIssueStatusId,
           r.DefaultProjectIssueTypeId, r.DefaultColorCustomAttributeId, r.DefaultColorAttributeProperty,
           r.IssueMandatoryAttributesZone, r.IssueMandatoryAttributesPhase, r.IssueMandatoryAttributesAssignedTo,
           r.IssueMandatoryAttributesPriority, r.IssueMandatoryAttributesLabel, r.IssueMandatoryAttributesIssueGroup,
           r.IssueMandatoryAttributesDueDate, r.IssueMandatoryAttributesNotify, r.IssueMandatoryAttributesStatus,
           r.IssueMandatoryCustomAttributeId, r.IssueMandatoryAttributesTeam, r.IssueMandatoryAttributesType,
           r.DefaultProjectCustomAttributes);
}

}  // namespace

void ProjectSettingsCustomAttributeDefault::LoadFromJsonValue (const rapidjson::Value* value)
{
    ProjectSettingsCustomAttributeDefaultFields (*this, Load {value});
}
void ProjectSettingsCustomAttributeDefault::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator,
                                                                   bool writeNulls) const
{
    ProjectSettingsCustomAttributeDefaultFields (*this, Store {object, allocator, writeNulls});
}
void ProjectSettingsCustomAttributeDefault::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ProjectSettingsCustomAttributeDefaultFields (*this, Write {writer, writeNulls});
}

void ProjectSettings::LoadFromJsonValue (const rapidjson::Value* value)
{
    ProjectSettingsFields (*this, Load {value});
}
void ProjectSettings::StoreWithinJsonObject (rapidjson::Value* object, Allocator* allocator, bool writeNulls) const
{
    // writeNulls is passed unchanged to every member's store, so it decides for each absent
    // setting whether it appears as null.
    ProjectSettingsFields (*this, Store {object, allocator, writeNulls});
}
void ProjectSettings::WriteMembers (Velmora::Json::JsonWriter& writer, bool writeNulls) const
{
    ProjectSettingsFields (*this, Write {writer, writeNulls});
}

}  // namespace corvanta::models
