// The service client's issue operations against the cloud peer: the issue list's query and paging
// header, one issue with its viewpoints, update, creation with a first viewpoint, archive and the
// multi-issue patch.
#include <climits>
#include <cstdlib>

#include "ClientPeerFixture.hpp"

namespace clienttest {
namespace {

using velmora::services::CorvantaClient;
using velmora::webRequestModels::GetIssues;

// Every request in these tests goes under this path. The project segment comes from the project
// argument, so a project id set inside a query never changes it.
constexpr const char* kIssueList = "/v3/hubs/4f1c2b7e-9a35-4d8e-b6a1-2c7e5f903d18/projects/101/Issues";
constexpr int kMay1 = 1714521600;  // 2024-05-01T00:00:00Z

class ClientIssuesTest : public ClientPeerTest {
protected:
    // Keeps the recorded requests in their original order, picking those whose path contains
    // pathPart anywhere. A substring rather than an exact match lets one call collect every
    // viewpoint fetch of an issue.
    std::vector<RecordedRequest> RequestsTo (const std::string& pathPart) const
    {
        std::vector<RecordedRequest> found;
        for (const RecordedRequest& r : Recorded ()) {
            if (r.path.find (pathPart) != std::string::npos) {
                found.push_back (r);
            }
        }
        return found;
    }
};

// Reads each issue's Id with Get and no presence check, so it relies on every listed issue
// carrying an id. Order follows the answer, so comparisons also check the service's ordering.
std::vector<long> IssueIds (const GS::Array<corvanta::models::Issue>& issues)
{
    std::vector<long> ids;
    for (const auto& issue : issues) {
        ids.push_back (issue.Id.Get ());
    }
    return ids;
}

TEST_F (ClientIssuesTest, FirstPageCarriesIncludesAndPagingAndReadsTheHeader)
{
    // The start record is (page − 1) × count + 1. Page 1 of 25 gives 1, and page 2 gives 26. With
    // 28 seeded issues that makes two pages, holding 25 and 3 records.
    const auto page = client->GetIssues (kHub, kProject, 25, 1, GetIssues ());
    ASSERT_TRUE (page.HasValue ()) << client->getLastError ().ToUtf8 ();
    EXPECT_EQ (page->second.GetSize (), 25u);
    EXPECT_EQ (page->first.TotalCount.Get (), 28);
    EXPECT_EQ (page->first.TotalPages.Get (), 2);
    // Viewpoints come with the list because additionalIncludes always asks for them, even when the
    // query sets no includes.
    EXPECT_FALSE (page->second[0].Viewpoints.Get ().IsEmpty ());

    const RecordedRequest request = Last ();
    EXPECT_EQ (request.method, "GET");
    EXPECT_EQ (request.path, kIssueList);
    // The order is fixed: includes first, then startRecord, then returnCount. A query with nothing
    // set adds no further parameters.
    EXPECT_EQ (request.rawQuery.value_or (""), "additionalIncludes=Viewpoints,ClashGroup&startRecord=1&returnCount=25");
    EXPECT_EQ (request.Header ("Authorization"), std::vector<std::string> {"Bearer " + token});

    const auto second = client->GetIssues (kHub, kProject, 25, 2, GetIssues ());
    ASSERT_TRUE (second.HasValue ());
    EXPECT_EQ (second->second.GetSize (), 3u);
    EXPECT_EQ (Last ().rawQuery.value_or (""),
               "additionalIncludes=Viewpoints,ClashGroup&startRecord=26&returnCount=25");
}

TEST_F (ClientIssuesTest, EveryFilterTravelsInItsPlaceAndOrder)
{
    // Hub, ProjectId and Page are set here but never reach the wire. The hub, project and page
    // arguments of GetIssues decide the path and the start record instead.
    GetIssues query;
    query.Hub.Set ("another hub");  // not read: the hub argument decides
    query.ProjectId.Set (999);
    query.Page.Set (7);
    query.Sort.Set ("Number asc");
    query.AssignedToUserId.Set (2);
    query.PriorityId.Set (1204);
    query.StatusId.Set (1301);
    query.Filters_Term.Set ("stair core");
    query.Filters_Description.Set ("a&b=c");
    query.Filters_AssignedToUserIds.Set ({2, 4});
    query.Filters_AuthorUserIds.Set ({1});
    query.Filters_IssueGroups.Set ({"Fire safety", "Structure vs. MEP"});
    query.Filters_PriorityIds.Set ({1204});
    query.Filters_ProjectPhaseIds.Set ({1503});
    query.Filters_ConfidentialityIds.Set ({1701});
    query.Filters_ProjectZoneIds.Set ({1604});
    // The duplicate 3 is kept and sent as its own parameter, in the order given. The client
    // neither sorts nor removes duplicates.
    query.Filters_StatusIds.Set ({3, 1, 3});
    query.Filters_DisciplineIds.Set ({1105});
    query.Filters_TypeIds.Set ({1401});
    // Dates go out as UTC text without a zone suffix, with their colons percent-encoded. kMay1 +
    // 86400 gives 2024-05-02. Adding 31 × 86400 gives June 1, and 61 × 86400 gives July 1, since
    // May has 31 days and June has 30.
    query.Filters_CreationDateStart.Set (kMay1);
    query.Filters_CreationDateEnd.Set (kMay1 + 86400);
    query.Filters_DueDateStart.Set (kMay1 + 31 * 86400);
    query.Filters_DueDateEnd.Set (kMay1 + 61 * 86400);
    query.Filters_CustomAttributes.Set ({1801, 18013});

    // Page 3 of 25 starts at record 51. The seeded data has fewer matches than that, so the answer
    // succeeds with an empty list.
    const auto page = client->GetIssues (kHub, kProject, 25, 3, query);
    ASSERT_TRUE (page.HasValue ()) << client->getLastError ().ToUtf8 ();
    EXPECT_TRUE (page->second.IsEmpty ());

    const RecordedRequest request = Last ();
    EXPECT_EQ (request.path, kIssueList);
    // Spaces become %20, and & and = inside a value become %26 and %3D. Each list element repeats
    // its parameter name. Singles come before the filters.* group, and that group follows a fixed
    // order.
    EXPECT_EQ (request.rawQuery.value_or (""),
               "additionalIncludes=Viewpoints,ClashGroup&startRecord=51&returnCount=25&sort=Number%20asc"
               "&assignedToUserId=2&priorityId=1204&statusId=1301&filters.term=stair%20core"
               "&filters.description=a%26b%3Dc&filters.assignedToUserIds=2&filters.assignedToUserIds=4"
               "&filters.authorUserIds=1&filters.issueGroups=Fire%20safety&filters.issueGroups=Structure%20vs.%20MEP"
               "&filters.priorityIds=1204&filters.projectPhaseIds=1503&filters.confidentialityIds=1701"
               "&filters.projectZoneIds=1604&filters.statusIds=3&filters.statusIds=1&filters.statusIds=3"
               "&filters.disciplineIds=1105&filters.typeIds=1401"
               "&filters.creationDateStart=2024-05-01T00%3A00%3A00&filters.creationDateEnd=2024-05-02T00%3A00%3A00"
               "&filters.dueDateStart=2024-06-01T00%3A00%3A00&filters.dueDateEnd=2024-07-01T00%3A00%3A00"
               "&filters.customAttributes=1801&filters.customAttributes=18013");
}

TEST_F (ClientIssuesTest, FiltersSelectIssuesAtTheService)
{
    GetIssues term;
    term.Filters_Term.Set ("sprinkler");
    auto page = client->GetIssues (kHub, kProject, 25, 1, term);
    ASSERT_TRUE (page.HasValue ());
    // Both filters are applied by the service, not by the client. The ids come back in the
    // service's order, not in ascending order.
    EXPECT_EQ (IssueIds (page->second), (std::vector<long> {5015, 5002}));
    EXPECT_EQ (page->first.TotalCount.Get (), 2);

    GetIssues created;  // 2024-01-10 to 2024-01-16, read by the service as UTC
    created.Filters_CreationDateStart.Set (1704844800);
    created.Filters_CreationDateEnd.Set (1705363200);
    created.Filters_StatusIds.Set ({1301});
    page = client->GetIssues (kHub, kProject, 25, 1, created);
    ASSERT_TRUE (page.HasValue ());
    EXPECT_EQ (IssueIds (page->second), (std::vector<long> {5004, 5003, 5002}));
}

TEST_F (ClientIssuesTest, PresentEmptySortIsSentEmpty)
{
    GetIssues query;
    // A sort that is present but empty still produces a bare sort= parameter. Presence, not
    // content, decides whether a parameter is written.
    query.Sort.Set ("");
    ASSERT_TRUE (client->GetIssues (kHub, kProject, 10, 1, query).HasValue ());
    EXPECT_EQ (Last ().rawQuery.value_or (""),
               "additionalIncludes=Viewpoints,ClashGroup&startRecord=1&returnCount=10&sort=");
}

TEST_F (ClientIssuesTest, PageZeroAsksForRecordsBeforeTheFirstAndTheRefusalHasNoPagingHeader)
{
    // For page 0 the formula gives (0 − 1) × 25 + 1 = −24, and the request is sent anyway. The
    // service answers 400 without a paging header, and that missing header is what the error
    // reports.
    EXPECT_FALSE (client->GetIssues (kHub, kProject, 25, 0, GetIssues ()).HasValue ());
    const RecordedRequest request = Last ();
    EXPECT_EQ (request.rawQuery.value_or (""),
               "additionalIncludes=Viewpoints,ClashGroup&startRecord=-24&returnCount=25");
    EXPECT_EQ (request.status, 400);
    EXPECT_EQ (client->getLastError ().ToUtf8 (), "No x-pagination returned");
}

TEST_F (ClientIssuesTest, PageOutsideTheRecordRangeIsRefusedWithoutARequest)
{
    // In both calls (page − 1) × count + 1 lies outside the range of long. The client refuses
    // before anything reaches the peer, yet it still sets an error.
    EXPECT_FALSE (client->GetIssues (kHub, kProject, 25, LONG_MAX, GetIssues ()).HasValue ());
    EXPECT_FALSE (client->GetIssues (kHub, kProject, LONG_MAX, LONG_MIN, GetIssues ()).HasValue ());
    EXPECT_TRUE (Recorded ().empty ());
    EXPECT_FALSE (client->getLastError ().IsEmpty ());
}

TEST_F (ClientIssuesTest, MissingPagingHeaderIsReportedWhateverTheStatus)
{
    // The pattern is anchored at /Issues, so only the list route is forced, not single-issue
    // routes. A missing x-pagination header is checked first, so it hides both the 401 status and
    // a successful empty list.
    Force ("GET", "/Issues$", 401, R"({"Message":"denied"})");
    EXPECT_FALSE (client->GetIssues (kHub, kProject, 25, 1, GetIssues ()).HasValue ());
    EXPECT_EQ (client->getLastError ().ToUtf8 (), "No x-pagination returned");

    Force ("GET", "/Issues$", 200, "[]");
    EXPECT_FALSE (client->GetIssues (kHub, kProject, 25, 1, GetIssues ()).HasValue ());
    EXPECT_EQ (client->getLastError ().ToUtf8 (), "No x-pagination returned");
}

TEST_F (ClientIssuesTest, PagingHeaderWithAFailureStatusGivesTheStatusText)
{
    // Once the header is present, the status is checked next. A failure is reported as the status,
    // a colon and the raw body.
    Force ("GET", "/Issues$", 500, R"({"Message":"down"})", R"({"x-pagination":"{\"TotalCount\":0}"})");
    EXPECT_FALSE (client->GetIssues (kHub, kProject, 25, 1, GetIssues ()).HasValue ());
    EXPECT_EQ (client->getLastError ().ToUtf8 (), R"(500: {"Message":"down"})");
}

TEST_F (ClientIssuesTest, PagingHeaderIsFoundIgnoringCaseAndReadLeniently)
{
    // The header name is matched regardless of case. A value that is not valid JSON still yields
    // the issues, but with neither paging total set.
    Force ("GET", "/Issues$", 200, R"([{"Id":1,"Title":"A"},{"Id":2,"Title":"B"}])", R"({"X-PAGINATION":"not json"})");
    const auto page = client->GetIssues (kHub, kProject, 25, 1, GetIssues ());
    ASSERT_TRUE (page.HasValue ());
    EXPECT_EQ (IssueIds (page->second), (std::vector<long> {1, 2}));
    EXPECT_FALSE (page->first.TotalCount.HasValue ());
    EXPECT_FALSE (page->first.TotalPages.HasValue ());
}

TEST_F (ClientIssuesTest, IssueComesWithEachViewpointFetchedOnItsOwn)
{
    // One request fetches the issue, then one more goes out per listed viewpoint, in list order.
    // That makes three requests for the two seeded viewpoints.
    const auto issue = client->GetIssue (kHub, kProject, kIssue);
    ASSERT_TRUE (issue.HasValue ());
    EXPECT_EQ (issue->Title.Get ().ToUtf8 (), "Duct clashes with primary beam on grid C/4");
    ASSERT_EQ (issue->Viewpoints.Get ().GetSize (), 2u);
    EXPECT_EQ (issue->Viewpoints.Get ()[0].Id.Get (), kFirstViewpoint);
    EXPECT_EQ (issue->Viewpoints.Get ()[1].Id.Get (), kSecondViewpoint);
    // The list gives only a summary; the full view state comes with the viewpoint's own answer.
    EXPECT_TRUE (issue->Viewpoints.Get ()[0].ViewState.HasValue ());

    const std::vector<RecordedRequest> requests = Recorded ();
    ASSERT_EQ (requests.size (), 3u);
    EXPECT_EQ (requests[0].target, std::string (kIssueList) + "/5001");
    EXPECT_EQ (requests[1].target, std::string (kIssueList) + "/5001/Viewpoints/30001");
    EXPECT_EQ (requests[2].target, std::string (kIssueList) + "/5001/Viewpoints/30002");
}

TEST_F (ClientIssuesTest, ViewpointsThatCannotBeFetchedAreLeftOut)
{
    // The answer names another issue id and lists four viewpoints: one of another issue (404 at the
    // service), one without an id (not asked for).
    Force ("GET", "/Issues/5001$", 200,
           R"({"Id":777,"Title":"T","Viewpoints":[{"Id":30001},{"Id":30003},{"ViewName":"no id"},{"Id":30002}]})");
    // Viewpoint requests use the issue id that was asked for (5001), not the id in the answer
    // (777). The returned issue keeps 777.
    const auto issue = client->GetIssue (kHub, kProject, kIssue);
    ASSERT_TRUE (issue.HasValue ());
    EXPECT_EQ (issue->Id.Get (), 777);
    // 30003 fails with 404 and is dropped. The entry without an id is never requested. The two
    // survivors keep their relative order.
    ASSERT_EQ (issue->Viewpoints.Get ().GetSize (), 2u);
    EXPECT_EQ (issue->Viewpoints.Get ()[0].Id.Get (), 30001);
    EXPECT_EQ (issue->Viewpoints.Get ()[1].Id.Get (), 30002);

    const std::vector<RecordedRequest> viewpointRequests = RequestsTo ("/Viewpoints/");
    // Three requests went out, one each for 30001, 30003 and 30002. The id-less entry made none.
    ASSERT_EQ (viewpointRequests.size (), 3u);
    EXPECT_EQ (viewpointRequests[1].target, std::string (kIssueList) + "/5001/Viewpoints/30003");
    EXPECT_EQ (viewpointRequests[1].status, 404);
}

TEST_F (ClientIssuesTest, UnknownIssueGivesNothingAndTheStatusText)
{
    EXPECT_FALSE (client->GetIssue (kHub, kProject, 4242).HasValue ());
    // A failed single read gives no value and keeps the service's status and body as the last
    // error.
    EXPECT_EQ (client->getLastError ().ToUtf8 (), R"(404: {"Message":"Issue 4242 does not exist."})");
}

TEST_F (ClientIssuesTest, UpdateSendsTheBodyOverTheHttpsLayerAndReadsTheAnswer)
{
    corvanta::models::requests::put::Issue body;
    body.Title.Set ("Duct rerouted");
    body.StatusId.Set (1302);
    // Only fields that were set are written to the body, in a fixed order: Title and then
    // StatusId. Unset fields are left out entirely rather than sent as null.
    const auto updated = client->UpdateIssue (kHub, kProject, kIssue, body);
    ASSERT_TRUE (updated.HasValue ()) << client->getLastError ().ToUtf8 ();
    EXPECT_EQ (updated->Title.Get ().ToUtf8 (), "Duct rerouted");
    EXPECT_EQ (updated->Status.Get ().Id.Get (), 1302);

    const RecordedRequest request = Last ();
    EXPECT_EQ (request.method, "PUT");
    EXPECT_EQ (request.target, std::string (kIssueList) + "/5001");
    EXPECT_EQ (request.body, R"({"Title":"Duct rerouted","StatusId":1302})");
    EXPECT_EQ (request.Header ("Authorization"), std::vector<std::string> {"Bearer " + token});
    EXPECT_EQ (request.Header ("Content-Type"), std::vector<std::string> {"application/json"});
    EXPECT_EQ (request.Header ("User-Agent"), std::vector<std::string> {"Archicad Beta"});
}

TEST_F (ClientIssuesTest, RefusedUpdateKeepsTheServicesAnswer)
{
    corvanta::models::requests::put::Issue body;
    body.StatusId.Set (9999);
    EXPECT_FALSE (client->UpdateIssue (kHub, kProject, kIssue, body).HasValue ());
    // rfind with position 0 tests for a prefix, so only the status and the start of the service's
    // message are pinned.
    EXPECT_EQ (client->getLastError ().ToUtf8 ().rfind ("400: {\"Message\":", 0), 0u)
        << client->getLastError ().ToUtf8 ();
}

TEST_F (ClientIssuesTest, FailedHttpsStepIsKeptAsMinusOneWithItsMessage)
{
    // The peer's certificate is no longer trusted: neither the add-on's file nor the system store
    // (SSL_CERT_FILE) holds its CA.
    ASSERT_EQ (unsetenv ("CORVANTA_CA_FILE"), 0);
    // Both variables are cleared, so the peer's CA can no longer be found. The handshake fails
    // before any HTTP exchange, which is why the peer records nothing.
    ASSERT_EQ (unsetenv ("SSL_CERT_FILE"), 0);
    corvanta::models::requests::put::Issue body;
    body.Title.Set ("never sent");
    EXPECT_FALSE (client->UpdateIssue (kHub, kProject, kIssue, body).HasValue ());
    // When the HTTPS layer fails rather than the service, the status is written as −1 and followed
    // by the layer's message.
    EXPECT_EQ (client->getLastError ().ToUtf8 ().rfind ("-1: failed on ssl handshake: ", 0), 0u)
        << client->getLastError ().ToUtf8 ();
    EXPECT_TRUE (Recorded ().empty ());
}

TEST_F (ClientIssuesTest, CreateWithoutViewpointMakesOneRequest)
{
    corvanta::models::requests::put::Issue body;
    body.Title.Set ("Cable tray blocks access hatch");
    body.AssignedToUserId.Set (2);
    // With no viewpoint and no snapshot handle, creation is a single POST to the list route.
    const auto created = client->CreateIssue (kHub, kProject, body, GS::NoValue, nullptr);
    ASSERT_TRUE (created.HasValue ()) << client->getLastError ().ToUtf8 ();
    EXPECT_TRUE (created->Id.HasValue ());
    EXPECT_EQ (created->AssignedTo.Get ().UserName.Get ().ToUtf8 (), "bob");

    const std::vector<RecordedRequest> requests = Recorded ();
    ASSERT_EQ (requests.size (), 1u);
    EXPECT_EQ (requests[0].method, "POST");
    EXPECT_EQ (requests[0].target, kIssueList);
    EXPECT_EQ (requests[0].body, R"({"Title":"Cable tray blocks access hatch","AssignedToUserId":2})");
}

TEST_F (ClientIssuesTest, CreateWithViewpointUploadsItToTheNewIssue)
{
    corvanta::models::requests::put::Issue body;
    body.Title.Set ("Pipe through beam web");
    const Handle snapshot (SnapshotBytes ());
    // After the issue's POST, the viewpoint is posted to the new issue's Viewpoints route as a
    // two-part upload, and the snapshot is the second part. The issue returned is the create
    // answer, which came before the upload.
    const auto created = client->CreateIssue (kHub, kProject, body, SampleViewpoint (), snapshot.Get ());
    ASSERT_TRUE (created.HasValue ());
    EXPECT_TRUE (created->Viewpoints.Get ().IsEmpty ());  // the answer came before the upload

    const std::vector<RecordedRequest> requests = Recorded ();
    ASSERT_EQ (requests.size (), 2u);
    EXPECT_EQ (requests[1].method, "POST");
    EXPECT_EQ (requests[1].target,
               std::string (kIssueList) + "/" + std::to_string (created->Id.Get ()) + "/Viewpoints");
    EXPECT_EQ (requests[1].status, 201);
    ASSERT_EQ (requests[1].parts.size (), 2u);
    EXPECT_EQ (requests[1].parts[1].bytes, SnapshotBytes ());

    // A fresh read confirms the uploaded viewpoint is attached to the new issue.
    const auto reread = client->GetIssue (kHub, kProject, created->Id.Get ());
    ASSERT_TRUE (reread.HasValue ());
    ASSERT_EQ (reread->Viewpoints.Get ().GetSize (), 1u);
    EXPECT_EQ (reread->Viewpoints.Get ()[0].ViewName.Get ().ToUtf8 (), "{3D}");
}

TEST_F (ClientIssuesTest, CreateAnsweredWithOkIsAFailureAndSendsNoViewpoint)
{
    // Creation accepts only a created status. A 200 with a body is reported as a failure with that
    // body, and no viewpoint upload follows.
    Force ("POST", "/Issues$", 200, R"({"Id":123})");
    corvanta::models::requests::put::Issue body;
    body.Title.Set ("T");
    EXPECT_FALSE (client->CreateIssue (kHub, kProject, body, SampleViewpoint (), nullptr).HasValue ());
    EXPECT_EQ (client->getLastError ().ToUtf8 (), R"(200: {"Id":123})");
    EXPECT_EQ (Recorded ().size (), 1u);
}

TEST_F (ClientIssuesTest, FailedViewpointUploadLeavesTheCreatedIssue)
{
    // A 500 from the upload does not turn the creation into a failure, since the issue already
    // exists at the service.
    Force ("POST", "/Viewpoints$", 500, R"({"Message":"storage full"})");
    corvanta::models::requests::put::Issue body;
    body.Title.Set ("Created anyway");
    EXPECT_TRUE (client->CreateIssue (kHub, kProject, body, SampleViewpoint (), nullptr).HasValue ());

    // A connection that breaks during the upload raises in the host client; the issue exists all
    // the same and must not be reported as a failure (the caller would create it a second time).
    const testsupport::CloudResponse rule =
        peer->Request ("POST", "/__control/fail", {{"Content-Type", "application/json"}},
                       R"({"method":"POST","pathRegex":"/Viewpoints$","dropConnection":true})");
    // The peer's control route answers 201 when it registers the rule. After that, every POST to a
    // Viewpoints route has its connection dropped.
    ASSERT_EQ (rule.status, 201);
    const auto created = client->CreateIssue (kHub, kProject, body, SampleViewpoint (), nullptr);
    ASSERT_TRUE (created.HasValue ());
    EXPECT_TRUE (created->Id.HasValue ());
    // The issue is still returned. The broken upload shows only in the last error, as a prefixed
    // message.
    EXPECT_EQ (client->getLastError ().ToUtf8 ().rfind ("Viewpoint upload failed: ", 0), 0u)
        << client->getLastError ().ToUtf8 ();
}

TEST_F (ClientIssuesTest, ArchiveSendsTheFixedTextAndTheIssueLeaves)
{
    EXPECT_TRUE (client->ArchiveIssue (kHub, kProject, kIssue));
    const RecordedRequest request = Last ();
    EXPECT_EQ (request.method, "PATCH");
    EXPECT_EQ (request.target, std::string (kIssueList) + "/5001");
    // The body is fixed text with newlines, not serialised from a model. Its size is 1 + 1 + 14 +
    // 1 + 4 + 1 + 1 = 23 characters.
    EXPECT_EQ (request.body, "{\n\"ArchiveIssue\":true\n}");
    EXPECT_EQ (request.body.size (), 23u);
    // Archived issues are no longer served, so reading the issue back fails.
    EXPECT_FALSE (client->GetIssue (kHub, kProject, kIssue).HasValue ());

    // Archiving counts as a success only on a status this 204 is not. A 204 with an empty JSON
    // string body gives false.
    Force ("PATCH", "/Issues/5002$", 204, "\"\"");
    EXPECT_FALSE (client->ArchiveIssue (kHub, kProject, 5002));
}

TEST_F (ClientIssuesTest, PatchChangesSeveralIssuesAtOnce)
{
    corvanta::models::requests::patch::PatchIssues patch;
    patch.IssueIds.Set ({5002, 5003});
    patch.Operations.StatusId.Set (1302);
    // The body lists LabelIds before StatusId even though StatusId was set first. The order of
    // operations comes from the serialiser, not from the order of the Set calls.
    patch.Operations.LabelIds.Set ({1103, 1104});
    EXPECT_TRUE (client->UpdateIssues (kHub, kProject, patch));
    const RecordedRequest request = Last ();
    EXPECT_EQ (request.method, "PATCH");
    EXPECT_EQ (request.target, kIssueList);
    EXPECT_EQ (request.body,
               R"({"IssueIds":[5002,5003],"Operations":[{"op":"replace","path":"/LabelIds","value":[1103,1104]},)"
               R"({"op":"replace","path":"/StatusId","value":1302}]})");
    // Reading one of the patched issues back shows the new status was applied at the service.
    EXPECT_EQ (client->GetIssue (kHub, kProject, 5003)->Status.Get ().Id.Get (), 1302);

    patch.Operations.StatusId.Set (424242);
    // An unknown status id makes the service refuse the whole patch with 400, and the call gives
    // false.
    EXPECT_FALSE (client->UpdateIssues (kHub, kProject, patch));
    EXPECT_EQ (Last ().status, 400);
}

}  // namespace
}  // namespace clienttest
