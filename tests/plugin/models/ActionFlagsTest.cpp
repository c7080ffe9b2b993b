// The action flags the pages ask for and the small arguments and answers around issues,
// viewpoints, comments, attachments, edited images and views.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "PagePayloadText.hpp"
#include "models/PageModels.hpp"
#include "models/ServiceModels.hpp"

namespace velmora::tests {
namespace {

namespace requests = velmora::webmodels::requests;
namespace response = velmora::webmodels::response;

// What the bridge answers for a known issue without pinpoints, asked without a viewpoint, while a
// plan or 3D window is current and the issue's markers are hidden.
std::string IssueWithoutPinpoints (const std::string&)
{
    // Each of the nine flags is set explicitly, because an unset flag is not written at all (the
    // unknown-issue row turns "{}" into "{}"). The expected text then lists all nine in the type's
    // fixed member order.
    response::IssueActions flags;
    flags.CanEditIssue.Set (true);
    flags.CanToggleShowHidePinPoints.Set (false);
    flags.CanRestoreViewState.Set (false);
    flags.CanOpenOnWeb.Set (true);
    flags.CanArchive.Set (true);
    flags.CanAddFromLocation.Set (true);
    flags.CanAddFromCurrentView.Set (true);
    flags.CanIsolate.Set (false);
    flags.SpheresActive.Set (false);
    // By default ToText leaves out unset members but writes false values, so this text holds
    // exactly the nine flags set above, false ones included.
    return ToText (flags);
}

// What the bridge answers while a window other than a plan or the 3D window is current and the
// markers are switched on.
std::string UiActionsInOtherWindow (const std::string&)
{
    // Both the show and the hide flag derive from markersOn, so they are always opposite. With
    // markers on, showing is offered as false and hiding as true.
    const bool markersOn = true;
    response::UiActions flags;
    flags.CanCreateIssue.Set (false);
    flags.CanCreateIssueFromLocation.Set (false);
    flags.CanCreateIssueFromViews.Set (true);
    flags.CanShowAllClashPinpoints.Set (!markersOn);
    flags.CanHideAllClashPinpoints.Set (markersOn);
    return ToText (flags);
}

// Parses the page's comment form, reduces it through ToPutModel to the body the service receives,
// and writes that body. The rows show that HubId, ProjectId, IssueId and ViewpointId are dropped
// and only the text and mentions kept. An empty MentionedUsers list is left out, so
// {"IssueId":3,"Comment":"x","MentionedUsers":[]} gives {"Comment":"x"}.
std::string CommentBody (const std::string& form)
{
    return ToText (requests::Comment::ToPutModel (FromText<requests::Comment> (form)));
}

std::string EditedImage (const std::string& pngBase64)
{
    // SetPng takes the bare base64 text. The expected output shows it stored under "base64" with
    // "data:image/png;base64, " in front (note the space after the comma), and written before
    // viewId, which is fixed here at 5.
    response::ImageEdited image;
    image.viewId.Set (5);
    image.SetPng (GS::UniString (pngBase64));
    return ToText (image);
}

std::string ViewList (const std::string& json)
{
    // Reads a JSON array of IdName records and writes it back as a list. "[]" stays "[]", elements
    // keep their order, and each element is written Id before Name, with a missing Name left out.
    return ListToText (Velmora::Json::Converter<response::IdName>::ArrayFromString (GS::UniString (json)));
}

// One row of the parameterised suite: convert turns input into text that is compared with
// expected. Converters that build their value in code ignore input, and those rows pass it as "".
struct PayloadCase {
    const char* name;
    std::string (*convert) (const std::string&);
    std::string input;
    std::string expected;
};

// gtest prints a parameter through this operator in failure messages, so a failing row is shown by
// its name only.
std::ostream& operator<< (std::ostream& out, const PayloadCase& c)
{
    return out << c.name;
}

// Besides the flags, the rows pin down reading rules. Non-boolean flag values such as 1 or "true"
// are not read, and ViewPointId is read only with a capital P. Malformed text gives "{}", and
// members come out in the type's order whatever order the input used.
const PayloadCase payloadCases[] = {
    // Flags.
    {"IssueActionsWithoutPinpointsHoldsAllNine", IssueWithoutPinpoints, "",
     R"({"CanEditIssue":true,"CanToggleShowHidePinPoints":false,"CanRestoreViewState":false,"CanOpenOnWeb":true,)"
     R"("CanArchive":true,"CanAddFromLocation":true,"CanAddFromCurrentView":true,"CanIsolate":false,"SpheresActive":false})"},
    {"IssueActionsForUnknownIssueIsEmpty", RoundTrip<response::IssueActions>, "{}", "{}"},
    {"IssueActionsReadInAnyOrder", RoundTrip<response::IssueActions>,
     R"({"SpheresActive":true,"CanIsolate":true,"CanEditIssue":true})",
     R"({"CanEditIssue":true,"CanIsolate":true,"SpheresActive":true})"},
    {"UiActionsInOtherWindow", UiActionsInOtherWindow, "",
     R"({"CanCreateIssue":false,"CanCreateIssueFromLocation":false,"CanCreateIssueFromViews":true,)"
     R"("CanShowAllClashPinpoints":false,"CanHideAllClashPinpoints":true})"},
    {"UiActionsFlagsAreBooleansOnly", RoundTrip<response::UiActions>,
     R"({"CanCreateIssue":1,"CanCreateIssueFromLocation":"true","CanCreateIssueFromViews":true})",
     R"({"CanCreateIssueFromViews":true})"},
    {"ViewpointActionsBothFlags", RoundTrip<response::ViewpointActions>,
     R"({"CanUpdateViewpoint":false,"CanOpen":true})", R"({"CanOpen":true,"CanUpdateViewpoint":false})"},
    {"ViewpointActionsForUnknownViewpointIsEmpty", RoundTrip<response::ViewpointActions>, "{}", "{}"},
    // Arguments.
    {"ViewpointArgumentWithCapitalP", RoundTrip<requests::ViewpointActions>, R"({"IssueId":1,"ViewPointId":2})",
     R"({"IssueId":1,"ViewPointId":2})"},
    {"ViewpointArgumentWithLowerCasePIsNotRead", RoundTrip<requests::ViewpointActions>,
     R"({"IssueId":1,"ViewpointId":2})", R"({"IssueId":1})"},
    {"IssueAccessAllMembers", RoundTrip<requests::IssueAccess>,
     R"({"CommentId":6,"AttachmentId":5,"ViewpointId":4,"IssueId":3,"ProjectId":2,"HubId":"h"})",
     R"({"HubId":"h","ProjectId":2,"IssueId":3,"ViewpointId":4,"AttachmentId":5,"CommentId":6})"},
    {"IssueAccessMalformed", RoundTrip<requests::IssueAccess>, R"({"IssueId":3)", "{}"},
    {"CommentAllMembers", RoundTrip<requests::Comment>,
     R"({"HubId":"h","ProjectId":2,"IssueId":3,"ViewpointId":4,"Comment":"Looks fine","MentionedUsers":[7,8],"MentionedTeams":[9]})",
     R"({"HubId":"h","ProjectId":2,"IssueId":3,"ViewpointId":4,"Comment":"Looks fine","MentionedUsers":[7,8],"MentionedTeams":[9]})"},
    {"CommentBodyTakesTextAndMentions", CommentBody,
     R"({"HubId":"h","ProjectId":2,"IssueId":3,"ViewpointId":4,"Comment":"Größe \"ok\"","MentionedUsers":[7,8],"MentionedTeams":[9]})",
     R"({"Comment":"Größe \"ok\"","MentionedUsers":[7,8],"MentionedTeams":[9]})"},
    {"CommentBodyWithTextOnly", CommentBody, R"({"IssueId":3,"Comment":"x","MentionedUsers":[]})",
     R"({"Comment":"x"})"},
    {"AttachmentAllMembers", RoundTrip<requests::Attachment>,
     R"({"HubId":"h","ProjectId":2,"IssueId":3,"Filename":"/tmp/a b.pdf","Mimetype":"application/pdf"})",
     R"({"HubId":"h","ProjectId":2,"IssueId":3,"Filename":"/tmp/a b.pdf","Mimetype":"application/pdf"})"},
    // Answers around images and views.
    {"EditedImageIsADataAddressBeforeViewId", EditedImage,
     "iVBORw0KGgo=", R"({"base64":"data:image/png;base64, iVBORw0KGgo=","viewId":5})"},
    {"EditedImageKeysAreLowerCase", RoundTrip<response::ImageEdited>, R"({"Base64":"x","ViewId":5,"viewId":6})",
     R"({"viewId":6})"},
    {"NoViewsIsAnEmptyArray", ViewList, "[]", "[]"},
    {"ViewsInOrder", ViewList,
     R"([{"Name":"Level 1","Id":"{0A1B2C3D-0000-0000-0000-000000000001}"},{"Id":"{0A1B2C3D-0000-0000-0000-000000000002}"}])",
     R"([{"Id":"{0A1B2C3D-0000-0000-0000-000000000001}","Name":"Level 1"},{"Id":"{0A1B2C3D-0000-0000-0000-000000000002}"}])"},
};

class PagePayloads : public testing::TestWithParam<PayloadCase> {};

TEST_P (PagePayloads, WriteTheExpectedText)
{
    // The comparison is of exact text, so member order and escaping must both match. For example,
    // "Größe \"ok\"" must keep its escaped quotes and its non-ASCII letters unchanged.
    EXPECT_EQ (GetParam ().convert (GetParam ().input), GetParam ().expected);
}

// ValuesIn makes one test per row of payloadCases, and CaseName supplies each test's name.
INSTANTIATE_TEST_SUITE_P (Cases, PagePayloads, testing::ValuesIn (payloadCases), CaseName<PayloadCase>);

}  // namespace
}  // namespace velmora::tests
