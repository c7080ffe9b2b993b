/*
 * Builds the service's multi-issue patch from the multi-edit dialog's form. MultiEditPatch copies
 * the issue ids, then each field the form holds into the patch's operations through two copy
 * helpers. It turns each custom attribute that has an id into the patch's attribute shape through
 * PatchAttribute.
 */
#include "bridge/EditIssuePatch.hpp"

namespace velmora {
namespace bridge {

namespace {

namespace patch = corvanta::models::requests::patch;

// An unset form field leaves the operation unset, so the patch leaves that field of the issues as
// it is.
template <typename T>
void CopyIfSet (const Velmora::Json::SimpleProperty<T>& from, Velmora::Json::SimpleProperty<T>& to)
{
    if (from.HasValue ())
        to.Set (from.Get ());
}

// An empty list counts as not set, so this patch cannot clear the labels or teams of the issues.
template <typename T>
void CopyIfAny (const Velmora::Json::ArrayProperty<T>& from, Velmora::Json::ArrayProperty<T>& to)
{
    if (!from.Get ().IsEmpty ())
        to.Set (from.Get ());
}

patch::CustomAttribute PatchAttribute (const corvanta::models::requests::put::CustomAttribute& attribute)
{
    patch::CustomAttribute made;
    made.Id.Set (attribute.ProjectAttributeId.Get ());
    // Only the first value id is kept; any further ones are dropped.
    if (!attribute.ProjectAttributeValueIds.Get ().IsEmpty ()) {
        made.Type.Set ("Predefined");
        made.PredefinedValue.Set (attribute.ProjectAttributeValueIds.Get ()[0]);
    } else {
        made.Type.Set ("text");
        CopyIfSet (attribute.Value, made.TextValue);
    }
    return made;
}

}  // namespace

patch::PatchIssues MultiEditPatch (const webmodels::requests::UpdateIssue& form, const GS::Array<GS::Int64>& issueIds)
{
    patch::PatchIssues made;
    // Each Int64 id is narrowed to long, the type of the patch's id list.
    for (const GS::Int64 id : issueIds)
        made.IssueIds.Add (static_cast<long> (id));
    patch::PatchIssuesOperations& operations = made.Operations;
    CopyIfSet (form.AssignedToUserId, operations.AssignedToUserId);
    CopyIfSet (form.DueDate, operations.DueDate);
    CopyIfSet (form.Group, operations.Group);
    // The form's disciplines become the patch's label ids and its confidentiality the team ids.
    CopyIfAny (form.Disciplines, operations.LabelIds);
    CopyIfSet (form.ProjectPhaseId, operations.PhaseId);
    CopyIfSet (form.PriorityId, operations.PriorityId);
    CopyIfSet (form.StatusId, operations.StatusId);
    CopyIfAny (form.Confidentiality, operations.TeamIds);
    CopyIfSet (form.TypeId, operations.TypeId);
    CopyIfSet (form.ProjectZoneId, operations.ZoneId);
    for (const auto& attribute : form.CustomAttributes.Get ()) {
        if (attribute.ProjectAttributeId.HasValue ())
            operations.CustomAttributes.Add (PatchAttribute (attribute));
    }
    return made;
}

}  // namespace bridge
}  // namespace velmora
