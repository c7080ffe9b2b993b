// The create and edit forms, their conversion into the issue request body, and the issue as the
// edit page receives it (every member present, absent ones as null).
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "PagePayloadText.hpp"
#include "models/PageModels.hpp"
#include "models/ServiceModels.hpp"

namespace velmora::tests {
namespace {

using velmora::webmodels::requests::CreateIssue;
using velmora::webmodels::requests::EditIssue;
using velmora::webmodels::requests::EditIssueStoreState;
using velmora::webmodels::requests::UpdateIssue;

// ---- Form to request body. ----

std::string CreateBody (const std::string& form)
{
    // Parses the create form, converts it with ToPutModel, and writes the result. The create body
    // drops DefaultViewpointId and Views but keeps CustomAttributes.
    return ToText (CreateIssue::ToPutModel (FromText<CreateIssue> (form)));
}
std::string UpdateBody (const std::string& form)
{
    // The update body keeps DefaultViewpointId and renames ViewpointToDelete to
    // ViewpointToDeleteId, keeping its order. It drops CustomAttributes.
    return ToText (UpdateIssue::ToPutModel (FromText<UpdateIssue> (form)));
}

struct FormCase {
    const char* name;
    std::string (*convert) (const std::string&);
    std::string form;
    std::string expected;
};

std::ostream& operator<< (std::ostream& out, const FormCase& c)
{
    return out << c.name;
}

// Members shared by both forms, without braces, so each row can append its own last member. In the
// form, Confidentiality is a bare list of team ids.
const std::string sharedFormFields =
    R"("Title":"Leak","Description":"Roof","Group":"Site","AssignedToUserId":8,"DueDate":"2024-05-01T09:30:00Z",)"
    R"("DefaultViewpointId":7,"ProjectPhaseId":2,"ProjectZoneId":3,"PriorityId":4,"StatusId":5,"TypeId":6,)"
    R"("Disciplines":[11,12],"Confidentiality":[21],"NotifyList":{"TeamsToNotify":[31],"UsersToNotify":[41,42]},)"
    R"("CustomAttributes":[{"ProjectAttributeId":51,"ProjectAttributeValueIds":[52],"Value":"x"}])";

// The body is split here because the update body puts DefaultViewpointId between these members and
// the ids. The trailing comma lets the parts be joined directly.
const std::string sharedBodyFields =
    R"("Title":"Leak","Description":"Roof","Group":"Site","AssignedToUserId":8,"DueDate":"2024-05-01T09:30:00Z",)";
// In the body, Confidentiality becomes an object: [21] turns into {"TeamIds":[21]}. There is no
// trailing comma, so each row starts its own addition with one.
const std::string sharedBodyIds =
    R"("ProjectPhaseId":2,"ProjectZoneId":3,"PriorityId":4,"StatusId":5,"TypeId":6,"Disciplines":[11,12],)"
    R"("Confidentiality":{"TeamIds":[21]},"NotifyList":{"TeamsToNotify":[31],"UsersToNotify":[41,42]})";

// Reading works member by member. In the mistyped row, Title 5, StatusId "5" and a DueDate without
// a time are dropped, while Disciplines [1,"2",3] keeps [1,3]. Empty Confidentiality and
// Disciplines are left out, but an empty NotifyList stays {} and an empty Title "" is kept.
// Malformed text or null gives "{}".
const FormCase formCases[] = {
    {"FullCreateForm", CreateBody, "{" + sharedFormFields + R"(,"Views":["{0A1B2C3D-0000-0000-0000-000000000001}"]})",
     "{" + sharedBodyFields + sharedBodyIds +
         R"(,"CustomAttributes":[{"ProjectAttributeId":51,"ProjectAttributeValueIds":[52],"Value":"x"}]})"},
    {"FullUpdateForm", UpdateBody, "{" + sharedFormFields + R"(,"ViewpointToDelete":[4,9]})",
     "{" + sharedBodyFields + R"("DefaultViewpointId":7,)" + sharedBodyIds + R"(,"ViewpointToDeleteId":[4,9]})"},
    {"CreateDropsDefaultViewpointAndViews", CreateBody,
     R"({"Title":"A","DefaultViewpointId":7,"Views":["{0A1B2C3D-0000-0000-0000-000000000001}"]})", R"({"Title":"A"})"},
    {"UpdateKeepsDefaultViewpoint", UpdateBody, R"({"DefaultViewpointId":7})", R"({"DefaultViewpointId":7})"},
    {"CreateCarriesCustomAttributes", CreateBody, R"({"CustomAttributes":[{"ProjectAttributeId":3,"Value":"v"}]})",
     R"({"CustomAttributes":[{"ProjectAttributeId":3,"Value":"v"}]})"},
    {"UpdateDropsCustomAttributes", UpdateBody, R"({"CustomAttributes":[{"ProjectAttributeId":3,"Value":"v"}]})", "{}"},
    {"UpdateViewpointsToDeleteInOrder", UpdateBody, R"({"ViewpointToDelete":[4,9]})",
     R"({"ViewpointToDeleteId":[4,9]})"},
    {"EmptyConfidentialityLeftOut", CreateBody, R"({"Confidentiality":[]})", "{}"},
    {"ConfidentialityBecomesTeamIds", UpdateBody, R"({"Confidentiality":[12]})",
     R"({"Confidentiality":{"TeamIds":[12]}})"},
    {"EmptyNotifyListStaysAnObject", CreateBody, R"({"NotifyList":{"TeamsToNotify":[],"UsersToNotify":[]}})",
     R"({"NotifyList":{}})"},
    {"EmptyDisciplinesLeftOut", UpdateBody, R"({"Disciplines":[],"Title":""})", R"({"Title":""})"},
    {"MalformedCreateFormGivesEmptyBody", CreateBody, R"({"Title":"A")", "{}"},
    {"MalformedUpdateFormGivesEmptyBody", UpdateBody, "null", "{}"},
    {"MistypedMembersLeftOut", CreateBody,
     R"({"Title":5,"StatusId":"5","Disciplines":[1,"2",3],"DueDate":"2024-05-01"})", R"({"Disciplines":[1,3]})"},
};

class IssueFormToBody : public testing::TestWithParam<FormCase> {};

TEST_P (IssueFormToBody, WritesTheExpectedBody)
{
    // Exact text comparison of the body, so member order and renamed keys both count.
    EXPECT_EQ (GetParam ().convert (GetParam ().form), GetParam ().expected);
}

INSTANTIATE_TEST_SUITE_P (Cases, IssueFormToBody, testing::ValuesIn (formCases), CaseName<FormCase>);

// The forms themselves read back in declaration order; the stored edit state adds its own two
// members after those of the update form.
TEST (IssueForms, ReadBackInDeclarationOrder)
{
    // The round trip must reproduce its input exactly, so sharedFormFields is also in the forms'
    // declaration order.
    const std::string create = "{" + sharedFormFields + R"(,"Views":["{0A1B2C3D-0000-0000-0000-000000000001}"]})";
    EXPECT_EQ (RoundTrip<CreateIssue> (create), create);

    const std::string update = "{" + sharedFormFields + R"(,"ViewpointToDelete":[4,9]})";
    EXPECT_EQ (RoundTrip<UpdateIssue> (update), update);

    // The stored edit state reads and writes the update form's members, followed by IssueId and
    // State.
    const std::string stored = "{" + sharedFormFields + R"(,"ViewpointToDelete":[4],"IssueId":77,"State":"open"})";
    EXPECT_EQ (RoundTrip<EditIssueStoreState> (stored), stored);
}

// ---- The issue sent to the edit page. ----

struct EditCase {
    const char* name;
    std::string issue;  // the issue as the service gives it
    std::string expected;
};

std::ostream& operator<< (std::ostream& out, const EditCase& c)
{
    return out << c.name;
}

// The edit page receives every member: unset scalars and objects as null, lists as [], and
// NotifyList as an object of two lists. Disciplines and notify entries are reduced to their ids in
// order, and entries without an id are skipped, such as {} in TeamsToNotify. A user such as Author
// gets all its members, with nulls for the unset ones.
const EditCase editCases[] = {
    {"SparseIssueHasEveryMemberAsNull", R"({"Id":42,"Title":"Leak","Author":{"Id":3,"UserName":"ann"}})",
     R"({"Id":42,"ProjectId":null,"Title":"Leak","Number":null,"Description":null,"Group":null,)"
     R"("Author":{"Id":3,"UserName":"ann","Email":null,"FirstName":null,"LastName":null,"AvatarUrl":null},)"
     R"("AssignedTo":null,"LastModificationAuthor":null,"LastModificationDate":null,"DueDate":null,)"
     R"("CreationDate":null,"ClosingDate":null,"DefaultViewpointId":null,"Disciplines":[],"ProjectPhase":null,)"
     R"("ProjectZone":null,"Priority":null,"Status":null,"Type":null,"Confidentiality":null,)"
     R"("NotifyList":{"TeamsToNotify":[],"UsersToNotify":[]},"CustomAttributes":[],"CreationSource":null,)"
     R"("Viewpoints":[],"Views":[]})"},
    {"FullIssueWithIdsForDisciplinesAndNotifyList",
     R"({"Id":7,"ProjectId":9,"Title":"T","Number":12,"Description":"D","Group":"G",)"
     R"("AssignedTo":{"Id":8,"UserName":"u","Email":"u@x","FirstName":"U","LastName":"V","AvatarUrl":"a"},)"
     R"("LastModificationDate":"2024-03-05T14:07:09Z","DueDate":"2024-05-01T00:00:00Z",)"
     R"("CreationDate":"2024-01-02T03:04:05Z","ClosingDate":"2024-06-01T00:00:00Z","DefaultViewpointId":100,)"
     R"("Disciplines":[{"Id":4,"Name":"MEP"},{"Id":1,"Name":"Arch"}],)"
     R"("ProjectPhase":{"Id":2,"Name":"P","Color":"#0f0"},"ProjectZone":{"Id":3,"Name":"Z","Color":"#00f"},)"
     R"("Priority":{"Id":5,"Name":"High","Order":1,"Color":"#f00"},)"
     R"("Status":{"Id":6,"Name":"Open","Color":"#fff","TeamsAllowedForStatus":[{"Id":31,"Name":"Site"}]},)"
     R"("Type":{"Id":10,"Name":"Clash","Color":"#000"},)"
     R"("Confidentiality":{"Teams":[{"Team":{"Id":31,"Name":"Site"}}]},)"
     R"("NotifyList":{"TeamsToNotify":[{},{"Team":{"Id":5,"Name":"X"}}],"UsersToNotify":[{"Id":8,"UserName":"u"}]},)"
     R"("CustomAttributes":[{"Id":11,"Name":"Cost","IsMandatory":true,"PredefinedValues":[],"TextValue":"12"}],)"
     R"("CreationSource":"Web"})",
     R"({"Id":7,"ProjectId":9,"Title":"T","Number":12,"Description":"D","Group":"G","Author":null,)"
     R"("AssignedTo":{"Id":8,"UserName":"u","Email":"u@x","FirstName":"U","LastName":"V","AvatarUrl":"a"},)"
     R"("LastModificationAuthor":null,"LastModificationDate":"2024-03-05T14:07:09Z","DueDate":"2024-05-01T00:00:00Z",)"
     R"("CreationDate":"2024-01-02T03:04:05Z","ClosingDate":"2024-06-01T00:00:00Z","DefaultViewpointId":100,)"
     R"("Disciplines":[4,1],)"
     R"("ProjectPhase":{"Id":2,"Name":"P","Color":"#0f0"},"ProjectZone":{"Id":3,"Name":"Z","Color":"#00f"},)"
     R"("Priority":{"Id":5,"Name":"High","Order":1,"Color":"#f00"},)"
     R"("Status":{"Id":6,"Name":"Open","Color":"#fff","TeamsAllowedForStatus":[{"Id":31,"Name":"Site"}]},)"
     R"("Type":{"Id":10,"Name":"Clash","Color":"#000"},)"
     R"("Confidentiality":{"Teams":[{"Team":{"Id":31,"Name":"Site"}}]},)"
     R"("NotifyList":{"TeamsToNotify":[5],"UsersToNotify":[8]},)"
     R"("CustomAttributes":[{"Id":11,"Name":"Cost","IsMandatory":true,"PredefinedValues":[],"TextValue":"12"}],)"
     R"("CreationSource":"Web","Viewpoints":[],"Views":[]})"},
    {"EntriesWithoutIdsAreSkipped",
     R"({"Id":1,"Disciplines":[{"Name":"NoId"},{"Id":2}],)"
     R"("NotifyList":{"TeamsToNotify":[{"Team":{"Name":"NoId"}},{"Team":{"Id":6}}],"UsersToNotify":[{"UserName":"x"},{"Id":9}]}})",
     R"({"Id":1,"ProjectId":null,"Title":null,"Number":null,"Description":null,"Group":null,"Author":null,)"
     R"("AssignedTo":null,"LastModificationAuthor":null,"LastModificationDate":null,"DueDate":null,)"
     R"("CreationDate":null,"ClosingDate":null,"DefaultViewpointId":null,"Disciplines":[2],"ProjectPhase":null,)"
     R"("ProjectZone":null,"Priority":null,"Status":null,"Type":null,"Confidentiality":null,)"
     R"("NotifyList":{"TeamsToNotify":[6],"UsersToNotify":[9]},"CustomAttributes":[],"CreationSource":null,)"
     R"("Viewpoints":[],"Views":[]})"},
};

class EditPageIssue : public testing::TestWithParam<EditCase> {};

TEST_P (EditPageIssue, IsWrittenWithNulls)
{
    // The text is first read as the service's issue model, and the edit record is built from that
    // model.
    const EditIssue edit (FromText<corvanta::models::Issue> (GetParam ().issue));
    // Passing false keeps nulls, so absent members appear as null rather than being left out.
    EXPECT_EQ (ToText (edit, false), GetParam ().expected);
}

INSTANTIATE_TEST_SUITE_P (Cases, EditPageIssue, testing::ValuesIn (editCases), CaseName<EditCase>);

// The viewpoints travel whole and the edit record owns its copy of them.
TEST (EditPageIssue, CarriesViewpointsWhole)
{
    corvanta::models::Issue issue =
        FromText<corvanta::models::Issue> (R"({"Id":1,"Viewpoints":[{"Id":100,"ViewName":"3D"},{"Id":101}]})");
    // The edit record is built before the source is changed, so the checks below show whether it
    // shares the source's viewpoints.
    const EditIssue edit (issue);
    // Renames the source's first viewpoint after the edit record was built. The record is expected
    // to still hold "3D".
    issue.Viewpoints.GetByRef ()[0].ViewName.Set (GS::UniString ("changed"));

    const GS::Array<corvanta::models::Viewpoint>& viewpoints = edit.Viewpoints.Get ();
    // ASSERT stops the test on a wrong size before the elements are indexed.
    ASSERT_EQ (viewpoints.GetSize (), 2u);
    EXPECT_EQ (viewpoints[0].Id.Get (), 100);
    EXPECT_EQ (viewpoints[0].ViewName.Get (), GS::UniString ("3D"));
    // The second viewpoint, read with only an Id, is still carried over.
    EXPECT_EQ (viewpoints[1].Id.Get (), 101);
}

}  // namespace
}  // namespace velmora::tests
