// The multi-edit dialog's form as the patch of the selected issues: one operation per field the
// form sets (a list: when it is not empty).
#ifndef VELMORA_BRIDGE_EDITISSUEPATCH_HPP
#define VELMORA_BRIDGE_EDITISSUEPATCH_HPP

#include "Array.hpp"
#include "models/IssueForms.hpp"
#include "models/PatchIssues.hpp"

namespace velmora {
namespace bridge {

// Title, description, default viewpoint, notification list and viewpoints to delete are not
// patched. A custom attribute with value ids becomes "Predefined" with the first of them, any
// other "text" with its text; one without an attribute id has nothing to name and is left out.
corvanta::models::requests::patch::PatchIssues MultiEditPatch (const webmodels::requests::UpdateIssue& form,
                                                               const GS::Array<GS::Int64>& issueIds);

}  // namespace bridge
}  // namespace velmora

#endif
