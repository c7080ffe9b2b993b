// The multi-edit form as the patch of the selected issues: which form fields become which
// operations, and what is never patched.
#include <string>

#include <gtest/gtest.h>

#include "bridge/EditIssuePatch.hpp"
#include "json/Json.hpp"

namespace {

using corvanta::models::requests::patch::PatchIssues;
using velmora::webmodels::requests::UpdateIssue;

// Runs a form through the whole path: the Json Converter reads it as an UpdateIssue,
// MultiEditPatch turns it and the selected ids into a PatchIssues, and the Converter writes that
// back as JSON text, which the tests compare whole. With ids left empty the expected text holds no
// IssueIds member, only Operations.
std::string PatchOf (const std::string& form, const GS::Array<GS::Int64>& ids = {})
{
    const UpdateIssue read = Velmora::Json::Converter<UpdateIssue>::FromString (GS::UniString (form.c_str ()));
    return Velmora::Json::Converter<PatchIssues>::ToString (velmora::bridge::MultiEditPatch (read, ids)).ToUtf8 ();
}

// Several form fields are expected under other paths: Disciplines as LabelIds, Confidentiality as
// TeamIds, ProjectPhaseId as PhaseId and ProjectZoneId as ZoneId, while Title, Description and the
// viewpoint and notify fields give no operation.
TEST (EditIssuePatchTest, EachFormFieldBecomesItsOperationAndTheRestIsNotPatched)
{
    struct Case {
        const char* name;
        std::string form;
        std::string operations;  // the "Operations" array
    };
    const Case cases[] = {
        {"StatusOnly", R"({"StatusId":7})", R"([{"op":"replace","path":"/StatusId","value":7}])"},
        {"NeverPatched",
         R"({"Title":"t","Description":"d","DefaultViewpointId":3,"NotifyList":{"Users":[2]},"ViewpointToDelete":[4]})",
         "[]"},
        {"EmptyListsAreLeftOut", R"({"Disciplines":[],"Confidentiality":[],"CustomAttributes":[]})", "[]"},
        {"RenamedPaths",
         R"({"Disciplines":[3,4],"ProjectPhaseId":5,"Confidentiality":[8],"ProjectZoneId":9,"AssignedToUserId":2,)"
         R"("Group":"MEP","PriorityId":6,"TypeId":10})",
         R"([{"op":"replace","path":"/AssignedToUserId","value":2},{"op":"replace","path":"/Group","value":"MEP"},)"
         R"({"op":"replace","path":"/LabelIds","value":[3,4]},{"op":"replace","path":"/PriorityId","value":6},)"
         R"({"op":"replace","path":"/PhaseId","value":5},{"op":"replace","path":"/TeamIds","value":[8]},)"
         R"({"op":"replace","path":"/TypeId","value":10},{"op":"replace","path":"/ZoneId","value":9}])"},
        {"DueDateAsText", R"({"DueDate":"2024-03-05T14:07:09Z"})",
         R"([{"op":"replace","path":"/DueDate","value":"2024-03-05T14:07:09Z"}])"},
        // The first value id only; a text value; an attribute without a value; one without an id
        // has nothing to name and is left out.
        {"CustomAttributes",
         R"({"CustomAttributes":[{"ProjectAttributeId":7,"ProjectAttributeValueIds":[70,71]},)"
         R"({"ProjectAttributeId":8,"Value":"free"},{"ProjectAttributeId":9},{"Value":"orphan"}]})",
         R"([{"op":"replace","path":"/CustomAttributes","value":[{"id":7,"type":"Predefined","Value":70},)"
         R"({"id":8,"type":"text","Value":"free"},{"id":9,"type":"text"}]}])"},
        {"MalformedForm", "not json", "[]"},
    };
    // A form that is not JSON is expected to give an empty Operations array rather than an error.
    for (const Case& c : cases)
        EXPECT_EQ (PatchOf (c.form), R"({"Operations":)" + c.operations + "}") << c.name;
}

// The ids passed become IssueIds in the given order, written before Operations.
TEST (EditIssuePatchTest, EverySelectedIssueIsPatched)
{
    EXPECT_EQ (PatchOf (R"({"StatusId":7})", {7, 9, 12}),
               R"({"IssueIds":[7,9,12],"Operations":[{"op":"replace","path":"/StatusId","value":7}]})");
}

}  // namespace
