// The request bodies: issue and viewpoint bodies built from the service's records, and the comment,
// model and sheet bodies.
#include <gtest/gtest.h>

#include "ServiceRecordText.hpp"
#include "models/ServiceModels.hpp"

namespace corvanta::tests {
namespace {

using namespace corvanta::models;
namespace put = corvanta::models::requests::put;
namespace post = corvanta::models::requests::post;

// The body built from the issue that the service answered with.
std::string IssueBody (const std::string& issueJson)
{
    // Reads the service's issue into an Issue, builds the put body from it, and writes it with
    // nulls skipped. So "{}" in gives "{}" out.
    return ToText (put::Issue (FromText<Issue> (issueJson)));
}

// The same path for viewpoints: read a Viewpoint, build the put body, write it without nulls.
std::string ViewpointBody (const std::string& viewpointJson)
{
    return ToText (put::Viewpoint (FromText<Viewpoint> (viewpointJson)));
}

// Each TextCase carries its own converter, so one fixture and one TEST_P serve the issue,
// viewpoint and form tables alike.
class RequestBodyText : public testing::TestWithParam<TextCase> {};

TEST_P (RequestBodyText, BuildsTheBody)
{
    const TextCase& c = GetParam ();
    // The converter's output must match the expected text exactly, member order included.
    EXPECT_EQ (c.convert (c.input), c.expected);
}

// These rows show how the body is shaped. Nested records become ids, so AssignedTo {"Id":7}
// becomes AssignedToUserId 7, and output order is fixed by the body whatever the input order.
// Server-side fields such as Id, Number, Author, creation and closing dates, CustomAttributes and
// Viewpoints are dropped. List order and negative ids are kept (3,1,2 and -3). An empty
// Disciplines list and a Confidentiality with no teams drop the member, but an empty NotifyList is
// still written as {}.
INSTANTIATE_TEST_SUITE_P (
    IssueToBody, RequestBodyText,
    testing::Values (
        TextCase {"EmptyIssue", &IssueBody, "{}", "{}"},
        TextCase {"TitleAndAssignee", &IssueBody, R"({"AssignedTo":{"Id":7,"UserName":"bob"},"Title":"T"})",
                  R"({"Title":"T","AssignedToUserId":7})"},
        TextCase {
            "EveryCarriedField", &IssueBody,
            R"({"Id":101,"ProjectId":7,"Number":12,"Title":"T","Description":"D","Group":"MEP","Author":{"Id":1},)"
            R"("AssignedTo":{"Id":2},"LastModificationAuthor":{"Id":1},"LastModificationDate":"2024-03-06T08:00:00Z",)"
            R"("DueDate":"2024-03-05T14:07:09Z","CreationDate":"2024-03-01T00:00:00Z","ClosingDate":"2024-05-01T00:00:00Z",)"
            R"("DefaultViewpointId":555,"Disciplines":[{"Id":3},{"Id":1},{"Id":2}],"ProjectPhase":{"Id":4},)"
            R"("ProjectZone":{"Id":5},"Priority":{"Id":6,"Order":1},"Status":{"Id":8,"TeamsAllowedForStatus":[{"Id":9}]},)"
            R"("Type":{"Id":10},"Confidentiality":{"Teams":[{"Team":{"Id":9}},{"Team":{"Id":4}}]},)"
            R"("NotifyList":{"TeamsToNotify":[{"Team":{"Id":9}}],"UsersToNotify":[{"Id":2},{"Id":-3}]},)"
            R"("CustomAttributes":[{"Id":11,"TextValue":"x"}],"CreationSource":"Web","Viewpoints":[{"Id":555}]})",
            R"({"Title":"T","Description":"D","Group":"MEP","AssignedToUserId":2,"DueDate":"2024-03-05T14:07:09Z",)"
            R"("DefaultViewpointId":555,"ProjectPhaseId":4,"ProjectZoneId":5,"PriorityId":6,"StatusId":8,"TypeId":10,)"
            R"("Disciplines":[3,1,2],"Confidentiality":{"TeamIds":[9,4]},"NotifyList":{"TeamsToNotify":[9],"UsersToNotify":[2,-3]}})"},
        TextCase {"NoDisciplines", &IssueBody, R"({"Disciplines":[]})", "{}"},
        TextCase {"ConfidentialWithoutTeams", &IssueBody, R"({"Confidentiality":{"Teams":[]}})", "{}"},
        TextCase {"NotifyListWithoutEntries", &IssueBody, R"({"NotifyList":{}})", R"({"NotifyList":{}})"},
        TextCase {"CustomAttributesNotCarried", &IssueBody, R"({"CustomAttributes":[{"Id":11,"TextValue":"x"}]})",
                  "{}"},
        // Entries whose id the answer lacks are left out rather than sent with an invented id.
        TextCase {
            "EntriesWithoutIdLeftOut", &IssueBody,
            R"({"AssignedTo":{"UserName":"bob"},"ProjectPhase":{"Name":"Design"},"Status":{},"Priority":{"Order":1},)"
            R"("Disciplines":[{"Name":"Arch"},{"Id":3}],"NotifyList":{"TeamsToNotify":[{},{"Team":{}},{"Team":{"Id":9}}],)"
            R"("UsersToNotify":[{"UserName":"ann"},{"Id":2}]}})",
            R"({"Disciplines":[3],"NotifyList":{"TeamsToNotify":[9],"UsersToNotify":[2]}})"},
        TextCase {"ConfidentialOnlyToUnknownTeams", &IssueBody,
                  R"({"Confidentiality":{"Teams":[{},{"Team":{"Name":"Site"}}]}})", "{}"}),
    TextCaseName);

// Viewpoint body rows. The pinpoint's Position becomes ManualLocation and ViewState is written as
// ViewpointViewState. Id, IssueId, Image, Source, Comments, ViewUniqueId,
// WasCreatedFromSheetInstance and ViewStateSummary are dropped. A pinpoint without a position adds
// no ManualLocation.
INSTANTIATE_TEST_SUITE_P (
    ViewpointToBody, RequestBodyText,
    testing::Values (
        TextCase {
            "CameraViewStateAndPinpoint", &ViewpointBody,
            R"({"Id":555,"IssueId":101,"ViewType":"ThreeD","Image":{"Url":"https://u"},)"
            R"("PerspectiveCamera":{"CameraPosition":{"X":1.0,"Y":2.0,"Z":3.0},"FieldOfView":0.75},)"
            R"("OrthogonalCamera":{"Height":10.0},"Pinpoint":{"Name":"P","Position":{"X":4.0,"Y":5.0,"Z":6.0},"Element1":{"IfcGuid":"g"}},)"
            R"("Source":"AddIn","ViewName":"3D","ModelName":"Tower","Comments":[{"Id":1}],"ViewUniqueId":"v-1",)"
            R"("WasCreatedFromSheetInstance":true,"ViewStateSummary":{"ClipMode":"None"},)"
            R"("ViewState":{"SelectedElements":[{"IfcGuid":"s"}],"ClipMode":"None"}})",
            R"({"ViewType":"ThreeD","PerspectiveCamera":{"CameraPosition":{"X":1.0,"Y":2.0,"Z":3.0},"FieldOfView":0.75},)"
            R"("OrthogonalCamera":{"Height":10.0},"ViewpointViewState":{"SelectedElements":[{"IfcGuid":"s"}],"ClipMode":"None"},)"
            R"("ViewName":"3D","ModelName":"Tower","ManualLocation":{"X":4.0,"Y":5.0,"Z":6.0}})"},
        TextCase {"PinpointWithoutPosition", &ViewpointBody, R"({"ViewType":"ThreeD","Pinpoint":{"Name":"P"}})",
                  R"({"ViewType":"ThreeD"})"},
        TextCase {"NoPinpoint", &ViewpointBody, R"({"ViewName":"3D"})", R"({"ViewName":"3D"})"}),
    TextCaseName);

// The two bodies the page forms read from JSON.
INSTANTIATE_TEST_SUITE_P (
    FormParts, RequestBodyText,
    testing::Values (TextCase {"CustomAttribute", &RoundTrip<put::CustomAttribute>,
                               R"({"Value":"x","ProjectAttributeValueIds":[4,null,"5",5],"ProjectAttributeId":3})",
                               R"({"ProjectAttributeId":3,"ProjectAttributeValueIds":[4,5],"Value":"x"})"},
                     TextCase {"NotifyList", &RoundTrip<put::NotifyList>,
                               R"({"UsersToNotify":[2],"TeamsToNotify":[9]})",
                               R"({"TeamsToNotify":[9],"UsersToNotify":[2]})"}),
    TextCaseName);

// HostTime turns UTC calendar fields into the host's time, and the body writes it as ISO text
// ending in Z.
TEST (IssueBody, DueDateIsTheDateTimeText)
{
    put::Issue body;
    body.DueDate.Set (HostTime (2024, 3, 5, 14, 7, 9));
    EXPECT_EQ (ToText (body), R"({"DueDate":"2024-03-05T14:07:09Z"})");

    // An Issue with the same due date must give the identical body, so the conversion carries the
    // time without a shift.
    Issue issue;
    issue.DueDate.Set (HostTime (2024, 3, 5, 14, 7, 9));
    EXPECT_EQ (ToText (put::Issue (issue)), ToText (body));
}

// The fields are set in reverse of their written order: ViewpointToDeleteId first, Title last. The
// output still starts with Title, so the order comes from the body's declaration, not from when
// fields were set.
TEST (IssueBody, SetFieldsAreWrittenInDeclarationOrder)
{
    put::Issue body;
    // Set replaces the whole list, while Add on CustomAttributes appends one entry; both end up as
    // JSON arrays.
    body.ViewpointToDeleteId.Set (GS::Array<long> {20, 21});
    put::CustomAttribute attribute;
    // Only ProjectAttributeId and one value id are set, so the nested attribute writes just those
    // two members and no Value.
    attribute.ProjectAttributeId.Set (11);
    attribute.ProjectAttributeValueIds.Add (12);
    body.CustomAttributes.Add (attribute);
    body.Title.Set ("T");
    EXPECT_EQ (
        ToText (body),
        R"({"Title":"T","CustomAttributes":[{"ProjectAttributeId":11,"ProjectAttributeValueIds":[12]}],"ViewpointToDeleteId":[20,21]})");
}

// With only the text set, the unset mention lists are left out rather than written as empty
// arrays.
TEST (CommentBody, MentionsFollowTheText)
{
    put::Comment comment;
    comment.Comment.Set ("Please check");
    EXPECT_EQ (ToText (comment), R"({"Comment":"Please check"})");

    // Mentioned users keep the order given (5 then 3), and Add appends 9 to the teams list.
    comment.MentionedUsers.Set (GS::Array<long> {5, 3});
    comment.MentionedTeams.Add (9);
    EXPECT_EQ (ToText (comment), R"({"Comment":"Please check","MentionedUsers":[5,3],"MentionedTeams":[9]})");
}

// Label ids are written in the order they were added.
TEST (UploadBodies, ModelLabelsAndSheetDrawings)
{
    post::Model model;
    model.LabelIds.Add (3);
    model.LabelIds.Add (9);
    EXPECT_EQ (ToText (model), R"({"LabelIds":[3,9]})");

    post::SectionDefinition first;
    first.Position.Set (Xyz (1.0, 2.0, 0.0));
    first.Rotation.Set (Xyz (0.0, 0.0, 0.5));
    first.CropBoxSize.Set (Xyz (10.0, 8.0, 0.0));
    first.CropBoxCenter.Set (Xyz (5.0, 4.0, 0.0));
    first.CropBoxRotation.Set (Xyz (0.0, 0.0, 0.0));
    first.Scale.Set (0.01);
    first.IsClippingPlaneInverted.Set (false);
    first.ViewUniqueId.Set ("v-1");
    first.ViewName.Set ("Ground floor");
    first.IsDefault.Set (true);
    // The second definition sets only ViewName and Scale. It is written as Scale then ViewName,
    // following declaration order, with every other member left out.
    post::SectionDefinition second;
    second.ViewName.Set ("Section");
    second.Scale.Set (2.0);
    post::Sheet sheet;
    sheet.Instances.Set (GS::Array<post::SectionDefinition> {first, second});
    sheet.UniqueId.Set ("s-1");
    sheet.Name.Set ("A-101");

    // This ToString overload takes a GS::Array and writes a JSON array of sheets. Doubles keep a
    // fractional part, so Scale 2.0 is written as 2.0, not 2.
    EXPECT_EQ (Velmora::Json::Converter<post::Sheet>::ToString (GS::Array<post::Sheet> {sheet}).ToUtf8 (),
               R"([{"Name":"A-101","UniqueId":"s-1","Instances":[{"Position":{"X":1.0,"Y":2.0,"Z":0.0},)"
               R"("Rotation":{"X":0.0,"Y":0.0,"Z":0.5},"CropBoxSize":{"X":10.0,"Y":8.0,"Z":0.0},)"
               R"("CropBoxCenter":{"X":5.0,"Y":4.0,"Z":0.0},"CropBoxRotation":{"X":0.0,"Y":0.0,"Z":0.0},"Scale":0.01,)"
               R"("IsClippingPlaneInverted":false,"ViewUniqueId":"v-1","ViewName":"Ground floor","IsDefault":true},)"
               R"({"Scale":2.0,"ViewName":"Section"}]}])");
}

}  // namespace
}  // namespace corvanta::tests
