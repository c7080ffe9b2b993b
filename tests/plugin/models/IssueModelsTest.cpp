// Issues and their companion records (users, images, catalogue entries, comments, attachments,
// history, uploaded models, the paging header) read from service answers and written back.
#include <gtest/gtest.h>

#include "ServiceRecordText.hpp"
#include "models/ServiceModels.hpp"

namespace corvanta::tests {
namespace {

using namespace corvanta::models;

// A service answer holding every Issue member, already in the order Issue writes them. It includes
// nested users, catalogue entries, status teams, confidentiality, notify list, custom attributes
// and viewpoints. Used as both input and expected text, it fails the round trip on any lost,
// reordered or reformatted member. The non-ASCII letter in Description checks that text passes
// through the host string and back to UTF-8 intact.
const std::string FullIssue =
    R"({"Id":101,"ProjectId":7,"Title":"Leaking pipe","Number":12,"Description":"Water near the façade",)"
    R"("Group":"MEP","Author":{"Id":1,"UserName":"ann","Email":"ann@example.com","FirstName":"Ann",)"
    R"("LastName":"Lee","AvatarUrl":"https://img.example.com/ann.png"},"AssignedTo":{"Id":2,"UserName":"bob"},)"
    R"("LastModificationAuthor":{"Id":1},"LastModificationDate":"2024-03-06T08:00:00Z",)"
    R"("DueDate":"2024-04-01T00:00:00Z","CreationDate":"2024-03-05T14:07:09Z","ClosingDate":"2024-05-01T12:30:00Z",)"
    R"("DefaultViewpointId":555,"Disciplines":[{"Id":3,"Name":"Structure"}],)"
    R"("ProjectPhase":{"Id":4,"Name":"Design","Color":"#00ff00"},"ProjectZone":{"Id":5,"Name":"North","Color":"#0000ff"},)"
    R"("Priority":{"Id":6,"Name":"High","Order":1,"Color":"#ff0000"},)"
    R"("Status":{"Id":8,"Name":"Open","Color":"#ffffff","TeamsAllowedForStatus":[{"Id":9,"Name":"Site"}]},)"
    R"("Type":{"Id":10,"Name":"Clash","Color":"#123456"},"Confidentiality":{"Teams":[{"Team":{"Id":9,"Name":"Site"}}]},)"
    R"("NotifyList":{"TeamsToNotify":[{"Team":{"Id":9,"Name":"Site"}}],"UsersToNotify":[{"Id":2}]},)"
    R"("CustomAttributes":[{"Id":11,"Name":"Cost","IsMandatory":true,"PredefinedValues":[{"Id":12,"Name":"Low","Color":"#eeeeee"}],"TextValue":"n/a"}],)"
    R"("CreationSource":"Web","Viewpoints":[{"Id":555,"IssueId":101,"ViewType":"ThreeD"}]})";

// Each row carries its own conversion, so one fixture covers many record types. Members are
// written in each record's table order whatever the input order, and members a record does not
// know, such as Other, are dropped.
class IssueRecordText : public testing::TestWithParam<TextCase> {};

TEST_P (IssueRecordText, WritesWhatWasRead)
{
    const TextCase& c = GetParam ();
    // RoundTrip leaves absent members out. RoundTripWithNulls writes absent scalars and records as
    // null and absent lists as empty arrays, which is how DefaultIssueWithNulls lists every Issue
    // member from {}.
    EXPECT_EQ (c.convert (c.input), c.expected);
}

// A user Id of 2147483648, one past the largest 32-bit signed value, is left out while UserName
// stays. An Image with no ThumbnailUrl of its own writes Url and UrlExpiration into the thumbnail
// members, each only when present; one with its own ThumbnailUrl keeps it and gains no thumbnail
// expiry. Attachment dates are read only as numbers, so date-time text is dropped. A null PrevLink
// is left out, and a Confidentiality entry without Team is kept as {}.
INSTANTIATE_TEST_SUITE_P (
    Records, IssueRecordText,
    testing::Values (
        TextCase {"IssueWithEveryField", &RoundTrip<Issue>, FullIssue, FullIssue},
        TextCase {
            "IssueMembersInTableOrder", &RoundTrip<Issue>,
            R"({"Viewpoints":[],"Title":"T","Id":1,"DueDate":"2024-04-01T00:00:00Z","Priority":{"Color":"red","Order":2,"Name":"High","Id":6}})",
            R"({"Id":1,"Title":"T","DueDate":"2024-04-01T00:00:00Z","Priority":{"Id":6,"Name":"High","Order":2,"Color":"red"}})"},
        TextCase {
            "DefaultIssueWithNulls", &RoundTripWithNulls<Issue>, "{}",
            R"({"Id":null,"ProjectId":null,"Title":null,"Number":null,"Description":null,"Group":null,)"
            R"("Author":null,"AssignedTo":null,"LastModificationAuthor":null,"LastModificationDate":null,)"
            R"("DueDate":null,"CreationDate":null,"ClosingDate":null,"DefaultViewpointId":null,"Disciplines":[],)"
            R"("ProjectPhase":null,"ProjectZone":null,"Priority":null,"Status":null,"Type":null,)"
            R"("Confidentiality":null,"NotifyList":null,"CustomAttributes":[],"CreationSource":null,"Viewpoints":[]})"},
        TextCase {
            "NestedRecordWithNulls", &RoundTripWithNulls<NotifyList>, R"({"UsersToNotify":[{"Id":2}]})",
            R"({"TeamsToNotify":[],"UsersToNotify":[{"Id":2,"UserName":null,"Email":null,"FirstName":null,"LastName":null,"AvatarUrl":null}]})"},
        TextCase {"UserIdBeyond32Bits", &RoundTrip<ShortUser>, R"({"Id":2147483648,"UserName":"x"})",
                  R"({"UserName":"x"})"},
        TextCase {
            "HubUser", &RoundTrip<HubUser>,
            R"({"User":{"Id":3,"UserName":"ann"},"Role":"Admin","LastWebLogin":"2024-03-05T14:07:09Z",)"
            R"("LastAddinLogin":"2024-03-06T08:00:00Z","LastHubProjectActivity":"2024-03-07T09:10:11Z","IsActivated":true})",
            R"({"User":{"Id":3,"UserName":"ann"},"Role":"Admin","LastWebLogin":"2024-03-05T14:07:09Z",)"
            R"("LastAddinLogin":"2024-03-06T08:00:00Z","LastHubProjectActivity":"2024-03-07T09:10:11Z","IsActivated":true})"},
        TextCase {
            "ImageWithEveryField", &RoundTrip<Image>,
            R"({"ThumbnailUrl":"https://t","ThumbnailUrlExpiration":"2024-03-05T15:00:00Z","Id":"img-1","Name":"snap.png",)"
            R"("Size":2048,"Date":"2024-03-05T14:07:09Z","Url":"https://u","UrlExpiration":"2024-03-05T16:00:00Z"})",
            R"({"ThumbnailUrl":"https://t","ThumbnailUrlExpiration":"2024-03-05T15:00:00Z","Id":"img-1","Name":"snap.png",)"
            R"("Size":2048,"Date":"2024-03-05T14:07:09Z","Url":"https://u","UrlExpiration":"2024-03-05T16:00:00Z"})"},
        TextCase {
            "ImageOffersFullImageAsThumbnail", &RoundTrip<Image>,
            R"({"Url":"https://u","UrlExpiration":"2024-03-05T16:00:00Z"})",
            R"({"ThumbnailUrl":"https://u","ThumbnailUrlExpiration":"2024-03-05T16:00:00Z","Url":"https://u","UrlExpiration":"2024-03-05T16:00:00Z"})"},
        TextCase {"ImageKeepsItsOwnThumbnail", &RoundTrip<Image>,
                  R"({"ThumbnailUrl":"https://t","Url":"https://u","UrlExpiration":"2024-03-05T16:00:00Z"})",
                  R"({"ThumbnailUrl":"https://t","Url":"https://u","UrlExpiration":"2024-03-05T16:00:00Z"})"},
        TextCase {"ImageOffersExpiryWithoutAddress", &RoundTrip<Image>, R"({"UrlExpiration":"2024-03-05T16:00:00Z"})",
                  R"({"ThumbnailUrlExpiration":"2024-03-05T16:00:00Z","UrlExpiration":"2024-03-05T16:00:00Z"})"},
        TextCase {"ImageOffersAddressWithoutExpiry", &RoundTrip<Image>, R"({"Url":"https://u"})",
                  R"({"ThumbnailUrl":"https://u","Url":"https://u"})"},
        TextCase {"PriorityOrderBetweenNameAndColor", &RoundTrip<ColorWithOrder>,
                  R"({"Color":"red","Order":2,"Name":"High","Id":1})",
                  R"({"Id":1,"Name":"High","Order":2,"Color":"red"})"},
        TextCase {"StatusColourItemFirst", &RoundTrip<Status>,
                  R"({"TeamsAllowedForStatus":[{"Id":4,"Name":"Site"}],"Color":"c","Name":"Open","Id":1})",
                  R"({"Id":1,"Name":"Open","Color":"c","TeamsAllowedForStatus":[{"Id":4,"Name":"Site"}]})"},
        TextCase {"ConfidentialityTeamWithoutTeam", &RoundTrip<Confidentiality>,
                  R"({"Teams":[{"Team":{"Id":4,"Name":"Site"}},{"Other":1}]})",
                  R"({"Teams":[{"Team":{"Id":4,"Name":"Site"}},{}]})"},
        TextCase {
            "CommentWithLineBreak", &RoundTrip<Comment>,
            R"({"Id":5,"Author":{"Id":1,"UserName":"ann"},"CreationDate":"2024-03-05T14:07:09Z","Comment":"Looks fine\nto me","UniqueId":"c-5"})",
            R"({"Id":5,"Author":{"Id":1,"UserName":"ann"},"CreationDate":"2024-03-05T14:07:09Z","Comment":"Looks fine\nto me","UniqueId":"c-5"})"},
        TextCase {"AttachmentDatesAreNumbers", &RoundTrip<IssueAttachment>,
                  R"({"Id":1,"Name":"a.pdf","Date":1709647629,"Url":"https://f","UrlExpirationDate":1709651229})",
                  R"({"Id":1,"Name":"a.pdf","Date":1709647629,"Url":"https://f","UrlExpirationDate":1709651229})"},
        TextCase {"AttachmentDateTextNotRead", &RoundTrip<IssueAttachment>,
                  R"({"Id":1,"Date":"2024-03-05T14:07:09Z","UrlExpirationDate":"2024-03-05T14:07:09Z"})",
                  R"({"Id":1})"},
        TextCase {"History", &RoundTrip<History>,
                  R"({"ChangeSets":[{"Author":{"Id":1},"CreationDate":"2024-03-05T14:07:09Z","ChangeType":"Update",)"
                  R"("Changes":[{"NewValue":"Closed","OldValue":"Open","Property":"Status"}]}]})",
                  R"({"ChangeSets":[{"Author":{"Id":1},"CreationDate":"2024-03-05T14:07:09Z","ChangeType":"Update",)"
                  R"("Changes":[{"NewValue":"Closed","OldValue":"Open","Property":"Status"}]}]})"},
        TextCase {
            "UploadedModel", &RoundTrip<Model>,
            R"({"Name":"Tower.ifc","Id":40,"Folder":{"Id":2,"Name":"Models"},"Disciplines":[{"Id":1,"Name":"Arch"}],)"
            R"("CurrentRevisionNumber":3,"LastModificationDate":"2024-03-05T14:07:09Z"})",
            R"({"LastModificationDate":"2024-03-05T14:07:09Z","CurrentRevisionNumber":3,"Disciplines":[{"Id":1,"Name":"Arch"}],)"
            R"("Id":40,"Name":"Tower.ifc","Folder":{"Id":2,"Name":"Models"}})"},
        TextCase {
            "PagingHeader", &RoundTrip<XPagination>,
            R"({"TotalCount":120,"TotalProjectIssues":300,"TotalPages":5,"PrevLink":null,"NextLink":"https://api.example.com/issues?page=2"})",
            R"({"TotalCount":120,"TotalProjectIssues":300,"TotalPages":5,"NextLink":"https://api.example.com/issues?page=2"})"}),
    TextCaseName);

// Checks that reading puts values into the typed properties, not only that the text survives:
// nested objects, arrays and the due date are reached through Get.
TEST (IssueRecord, ReadsEveryFieldIntoItsProperty)
{
    const Issue issue = FromText<Issue> (FullIssue);
    EXPECT_EQ (issue.Id.Get (), 101);
    EXPECT_EQ (issue.Title.Get (), GS::UniString ("Leaking pipe"));
    EXPECT_EQ (issue.AssignedTo.Get ().Id.Get (), 2);
    // Compared with HostTime built from the same parts as the service's text, so reading must turn
    // that text into the matching host time.
    EXPECT_EQ (issue.DueDate.Get (), HostTime (2024, 4, 1, 0, 0, 0));
    EXPECT_EQ (issue.Status.Get ().TeamsAllowedForStatus.Get ().GetSize (), 1u);
    EXPECT_EQ (issue.Confidentiality.Get ().Teams.Get ()[0].Team.Get ().Name.Get (), GS::UniString ("Site"));
    // ASSERT, not EXPECT, so the [0] below is never reached on an empty array.
    ASSERT_EQ (issue.Viewpoints.Get ().GetSize (), 1u);
    EXPECT_EQ (issue.Viewpoints.Get ()[0].ViewType.Get (), GS::UniString ("ThreeD"));
}

// A copied Issue must not share nested records or arrays with its source. Changing the copy's
// first viewpoint and its assignee leaves the original reading and writing exactly as before.
TEST (IssueRecord, CopyOwnsItsViewpoints)
{
    const Issue original = FromText<Issue> (FullIssue);
    Issue copy = original;
    // GetByRef gives writable access to the copy's array. FullIssue's viewpoint has no ViewName,
    // so the original's must stay absent.
    copy.Viewpoints.GetByRef ()[0].ViewName.Set ("changed");
    // A default ShortUser replaces the copy's assignee, whose Id was 2.
    copy.AssignedTo.Set (ShortUser ());

    EXPECT_FALSE (original.Viewpoints.Get ()[0].ViewName.HasValue ());
    EXPECT_EQ (original.AssignedTo.Get ().Id.Get (), 2);
    // Writing the original back as FullIssue proves that no member changed, not only the two
    // checked above.
    EXPECT_EQ (ToText (original), FullIssue);
}

// Entries that are not objects are skipped rather than failing the whole list. Of four entries,
// null and 7 are dropped and two issues remain in answer order, with their nested viewpoints read
// too.
TEST (IssueRecord, ListReadsEveryObjectOfTheAnswer)
{
    const GS::Array<Issue> issues = Velmora::Json::Converter<Issue>::ArrayFromString (
        R"([{"Id":1,"Title":"A"},null,7,{"Id":2,"Viewpoints":[{"Id":20},{"Id":21}]}])");
    // ASSERT stops the test before indexing when the count is wrong.
    ASSERT_EQ (issues.GetSize (), 2u);
    EXPECT_EQ (issues[0].Title.Get (), GS::UniString ("A"));
    EXPECT_EQ (issues[1].Id.Get (), 2);
    EXPECT_EQ (issues[1].Viewpoints.Get ().GetSize (), 2u);
}

}  // namespace
}  // namespace corvanta::tests
