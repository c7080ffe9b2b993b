// The service client's viewpoint, comment, attachment, history and model operations and the image
// download, against the cloud peer.
#include <functional>

#include "BM.hpp"
#include "ClientPeerFixture.hpp"
#include "PluginVersionService.hpp"
#include "StandIn/Host.hpp"

namespace clienttest {
namespace {

using velmora::services::CorvantaClient;

// Built from kHub at namespace scope. The project segment is fixed at 101, matching the project
// the client is asked for.
const std::string kIssues = std::string ("/v3/hubs/") + kHub + "/projects/101/Issues";

class ClientResourcesTest : public ClientPeerTest {
protected:
    // The image of a seeded viewpoint, as the service hands it out.
    corvanta::models::Image SeededImage ()
    {
        // ADD_FAILURE does not stop the test. It returns an empty Image so the caller can go on,
        // and the later download checks then fail visibly.
        const auto viewpoint = client->GetViewpoint (kHub, kProject, kIssue, kFirstViewpoint);
        if (!viewpoint.HasValue () || !viewpoint->Image.HasValue ()) {
            ADD_FAILURE () << "viewpoint 30001 has no image";
            return {};
        }
        return viewpoint->Image.Get ();
    }

    static corvanta::models::Image ImageAt (const std::string& url)
    {
        // Only the Url is set, so the download path can be exercised with any address.
        corvanta::models::Image image;
        image.Url.Set (GS::UniString (url));
        return image;
    }

    // The bytes in a downloaded handle, which is released.
    static std::string Take (CorvantaClient::DownloadedImage& image)
    {
        // The copy must happen before BMKillHandle releases the handle. Calling Take exactly once
        // per handle brings the live handle count back to where it started.
        const std::string bytes (*image.first, static_cast<std::size_t> (BMGetHandleSize (image.first)));
        BMKillHandle (&image.first);
        return bytes;
    }
};

// List reads that differ only in route and record: each with what the seed data gives, the path
// asked for, and a forced 201 answer with the number of records it holds.
struct ListCase {
    // Name used in SCOPED_TRACE so a failure shows which list read broke.
    const char* name;
    std::string path;
    std::function<GS::USize (CorvantaClient&)> count;
    // Number of records the seed data gives for this route.
    GS::USize seeded;
    const char* created;  // a 201 body
    // Records the client keeps from the created body. Non-object entries are dropped, so four
    // entries with one string give 3.
    GS::USize inCreated;
};

TEST_F (ClientResourcesTest, ListReadsAcceptOkAndCreatedAndGiveEmptyListsOtherwise)
{
    const ListCase cases[] = {
        {"GetIssueComments", kIssues + "/5001/Comments",
         [] (CorvantaClient& c) { return c.GetIssueComments (kHub, kProject, 5001).GetSize (); }, 3,
         R"([{"Id":1},{"Id":2}])", 2},
        {"GetViewpointComments", kIssues + "/5002/Viewpoints/30003/Comments",
         [] (CorvantaClient& c) { return c.GetViewpointComments (kHub, kProject, 5002, 30003).GetSize (); }, 1,
         R"([{"Id":1},"skipped",{"Id":2},{"Id":3}])", 3},
        {"GetIssueAttachments", kIssues + "/5001/Attachments",
         [] (CorvantaClient& c) { return c.GetIssueAttachments (kHub, kProject, 5001).GetSize (); }, 1, R"([{"Id":9}])",
         1},
        {"GetHistory", kIssues + "/5005/History",
         [] (CorvantaClient& c) { return c.GetHistory (kHub, kProject, 5005).GetSize (); }, 2,
         R"({"ChangeSets":[{"ChangeType":"A"}]})", 1},
        {"GetModels", std::string ("/v3/hubs/") + kHub + "/projects/101/Models",
         [] (CorvantaClient& c) { return c.GetModels (kHub, kProject).GetSize (); }, 2, R"([{"Id":1},{"Id":2}])", 2},
    };
    const std::string clientName = velmora::services::PluginVersion::getClientName ().ToUtf8 ();
    for (const ListCase& c : cases) {
        SCOPED_TRACE (c.name);
        // The first read hits the seeded route and checks the request's target and headers. The
        // User-Agent is compared with the plugin's client name.
        EXPECT_EQ (c.count (*client), c.seeded);
        const RecordedRequest request = Last ();
        EXPECT_EQ (request.method, "GET");
        EXPECT_EQ (request.target, c.path);
        EXPECT_EQ (request.Header ("User-Agent"), std::vector<std::string> {clientName});
        EXPECT_EQ (request.Header ("Authorization"), std::vector<std::string> {"Bearer " + token});

        // Anchoring the pattern forces only this exact route, so other cases' routes stay
        // untouched.
        const std::string pathRegex = "^" + c.path + "$";
        Force ("GET", pathRegex, 201, c.created);
        // A 201 is read like a 200. For history the records come from the ChangeSets array inside
        // an object.
        EXPECT_EQ (c.count (*client), c.inCreated);
        for (const int status : {404, 500, 401}) {
            Force ("GET", pathRegex, status, R"({"Message":"no"})");
            // Any failure status gives an empty list instead of an error. A 200 whose body is an
            // object where a list is expected gives one too.
            EXPECT_EQ (c.count (*client), 0u) << status;
        }
        Force ("GET", pathRegex, 200, "{}");
        EXPECT_EQ (c.count (*client), 0u);
    }
    // None of these list reads touched the last error, failures included.
    EXPECT_TRUE (client->getLastError ().IsEmpty ());
}

TEST_F (ClientResourcesTest, HistoryKeepsTheAnswersOrder)
{
    Force ("GET", "/History$", 200,
           R"({"ChangeSets":[{"ChangeType":"Created"},{"ChangeType":"StatusChanged"},{"ChangeType":"Archived"}]})");
    // Three forced change sets come back in the answer's order, with no sorting by type.
    const GS::Array<corvanta::models::ChangeSet> history = client->GetHistory (kHub, kProject, kIssue);
    ASSERT_EQ (history.GetSize (), 3u);
    EXPECT_EQ (history[0].ChangeType.Get ().ToUtf8 (), "Created");
    EXPECT_EQ (history[1].ChangeType.Get ().ToUtf8 (), "StatusChanged");
    EXPECT_EQ (history[2].ChangeType.Get ().ToUtf8 (), "Archived");
}

TEST_F (ClientResourcesTest, ViewpointIsReadWhole)
{
    const auto viewpoint = client->GetViewpoint (kHub, kProject, kIssue, kSecondViewpoint);
    ASSERT_TRUE (viewpoint.HasValue ());
    EXPECT_EQ (viewpoint->Id.Get (), kSecondViewpoint);
    // A single viewpoint read gets the full view state, unlike the summaries inside an issue.
    EXPECT_TRUE (viewpoint->ViewState.HasValue ());
    EXPECT_EQ (Last ().target, kIssues + "/5001/Viewpoints/30002");

    // As with the lists, a 201 answer is accepted as a successful read.
    Force ("GET", "/Viewpoints/30002$", 201, R"({"Id":30002,"ViewName":"created"})");
    const auto created = client->GetViewpoint (kHub, kProject, kIssue, kSecondViewpoint);
    ASSERT_TRUE (created.HasValue ());
    EXPECT_EQ (created->ViewName.Get ().ToUtf8 (), "created");

    // 30003 belongs to issue 5002, so asking for it under 5001 gets a 404 and no value.
    EXPECT_FALSE (client->GetViewpoint (kHub, kProject, kIssue, 30003).HasValue ());  // another issue's
    EXPECT_EQ (Last ().status, 404);
}

// The two comment creations differ only in route.
struct CommentCase {
    // Label for SCOPED_TRACE.
    const char* name;
    // Exact target the creation must hit.
    std::string path;
    std::function<GS::Optional<corvanta::models::Comment> (CorvantaClient&,
                                                           const corvanta::models::requests::put::Comment&)>
        create;
};

TEST_F (ClientResourcesTest, CommentsAreCreatedOverTheHttpsLayer)
{
    const CommentCase cases[] = {
        {"issue", kIssues + "/5001/Comments",
         [] (CorvantaClient& c, const auto& body) { return c.CreateIssueComment (kHub, kProject, 5001, body); }},
        {"viewpoint", kIssues + "/5001/Viewpoints/30001/Comments",
         [] (CorvantaClient& c, const auto& body) {
             return c.CreateViewpointComment (kHub, kProject, 5001, 30001, body);
         }},
    };
    for (const CommentCase& c : cases) {
        SCOPED_TRACE (c.name);
        corvanta::models::requests::put::Comment body;
        // Quotes are escaped in the JSON body, while the dash and umlauts are sent as raw UTF-8.
        body.Comment.Set ("Please check \"grid C/4\" – ÄÖÜ");
        body.MentionedUsers.Set ({2});
        const auto created = c.create (*client, body);
        ASSERT_TRUE (created.HasValue ());
        EXPECT_EQ (created->Comment.Get ().ToUtf8 (), "Please check \"grid C/4\" – ÄÖÜ");
        EXPECT_EQ (created->Author.Get ().UserName.Get ().ToUtf8 (), "alice");
        EXPECT_TRUE (created->Id.HasValue ());

        const RecordedRequest request = Last ();
        EXPECT_EQ (request.method, "POST");
        EXPECT_EQ (request.target, c.path);
        EXPECT_EQ (request.body, R"({"Comment":"Please check \"grid C/4\" – ÄÖÜ","MentionedUsers":[2]})");
        EXPECT_EQ (request.Header ("Content-Type"), std::vector<std::string> {"application/json"});
        EXPECT_EQ (request.Header ("User-Agent"), std::vector<std::string> {"Archicad Beta"});

        // A 201 whose body is the JSON empty string still gives a value, but it is a comment with
        // no field set.
        Force ("POST", "^" + c.path + "$", 201, "\"\"");
        const auto empty = c.create (*client, body);
        ASSERT_TRUE (empty.HasValue ());
        EXPECT_FALSE (empty->Id.HasValue ());
        EXPECT_FALSE (empty->Comment.HasValue ());

        corvanta::models::requests::put::Comment blank;
        // Whitespace-only text is sent anyway. The service refuses it with 400, and creation gives
        // no value.
        blank.Comment.Set ("   ");
        EXPECT_FALSE (c.create (*client, blank).HasValue ());
        EXPECT_EQ (Last ().status, 400);
    }
}

// Deletes differ only in route: each removes its record and succeeds on 200 or 201 alone.
struct DeleteCase {
    // Label for SCOPED_TRACE.
    const char* name;
    std::string path;
    // Performs the delete and reports the client's verdict.
    std::function<bool (CorvantaClient&)> remove;
    // Counts what is left through the matching list read.
    std::function<GS::USize (CorvantaClient&)> remaining;
    // Record count before any real delete.
    GS::USize before;
};

TEST_F (ClientResourcesTest, DeletesSucceedOnOkOrCreatedOnly)
{
    const DeleteCase cases[] = {
        {"issue comment", kIssues + "/5001/Comments/70001",
         [] (CorvantaClient& c) { return c.DeleteIssueComment (kHub, kProject, 5001, 70001); },
         [] (CorvantaClient& c) { return c.GetIssueComments (kHub, kProject, 5001).GetSize (); }, 3},
        {"viewpoint comment", kIssues + "/5002/Viewpoints/30003/Comments/70005",
         [] (CorvantaClient& c) { return c.DeleteViewpointComment (kHub, kProject, 5002, 30003, 70005); },
         [] (CorvantaClient& c) { return c.GetViewpointComments (kHub, kProject, 5002, 30003).GetSize (); }, 1},
        {"attachment", kIssues + "/5001/Attachments/80001",
         [] (CorvantaClient& c) { return c.DeleteIssueAttachment (kHub, kProject, 5001, 80001); },
         [] (CorvantaClient& c) { return c.GetIssueAttachments (kHub, kProject, 5001).GetSize (); }, 1},
    };
    for (const DeleteCase& c : cases) {
        SCOPED_TRACE (c.name);
        const std::string pathRegex = "^" + c.path + "$";
        // Only 200 and 201 count as deleted. A 204 gives false even though the status is a
        // success.
        Force ("DELETE", pathRegex, 204, "\"\"");
        EXPECT_FALSE (c.remove (*client));
        Force ("DELETE", pathRegex, 201, "\"\"");
        EXPECT_TRUE (c.remove (*client));
        EXPECT_EQ (c.remaining (*client), c.before);  // both answers were forced: nothing went

        // The forced rule is no longer in effect here, so the peer really removes the record and
        // the count drops by one.
        EXPECT_TRUE (c.remove (*client));
        const std::vector<RecordedRequest> all = Recorded ();
        // The last recorded request is the delete itself, checked for route and token.
        const RecordedRequest& removal = all[all.size () - 1];
        EXPECT_EQ (removal.method, "DELETE");
        EXPECT_EQ (removal.target, c.path);
        EXPECT_EQ (removal.Header ("Authorization"), std::vector<std::string> {"Bearer " + token});
        EXPECT_EQ (c.remaining (*client), c.before - 1);

        // Deleting the same record again gets a 404, so the call gives false.
        EXPECT_FALSE (c.remove (*client));  // gone: 404
        EXPECT_EQ (Last ().status, 404);
    }
}

TEST_F (ClientResourcesTest, ImageIsDownloadedWithoutTokenWithItsContentType)
{
    const corvanta::models::Image image = SeededImage ();
    const std::string url = image.Url.Get ().ToUtf8 ();
    // Strips the scheme and host so the peer's own route can be asked for directly. The bytes
    // served that way are the reference for the comparison.
    const std::string path = url.substr (std::string ("https://127.0.0.1").size ());
    const std::string served = peer->Request ("GET", path).body;
    ASSERT_FALSE (served.empty ());

    const GS::Int64 handlesBefore = StandIn::LiveHandleCount ();
    // The download returns a handle and the content type as a pair. The handle is the caller's to
    // release, and Take does it here.
    CorvantaClient::DownloadedImage downloaded = client->DownloadImage (image);
    ASSERT_NE (downloaded.first, nullptr);
    EXPECT_EQ (downloaded.second.ToUtf8 (), "image/png");
    EXPECT_EQ (Take (downloaded), served);
    EXPECT_EQ (StandIn::LiveHandleCount (), handlesBefore);

    const RecordedRequest request = Last ();
    EXPECT_EQ (request.target, path);
    // No Authorization header is sent for image downloads, while the User-Agent still is.
    EXPECT_TRUE (request.Header ("Authorization").empty ());
    EXPECT_EQ (request.Header ("User-Agent"), std::vector<std::string> {"Archicad Beta"});
}

TEST_F (ClientResourcesTest, ImageAddressIsRebuiltFromItsNonEmptyParts)
{
    const std::string url = SeededImage ().Url.Get ().ToUtf8 ();
    const std::string path = url.substr (std::string ("https://127.0.0.1").size ());  // /files/images/<id>/<name>
    // Doubles the slashes after the host and inside the path. The rebuild drops empty segments, so
    // this collapses back to the plain path.
    const std::string doubled =
        "https://127.0.0.1//files//images" + path.substr (std::string ("/files/images").size ());

    struct AddressCase {
        std::string url;
        std::string target;
    };
    const AddressCase cases[] = {
        {doubled + "/", path},                    // runs of slashes and a final slash
        {"http:" + url.substr (6), path},         // still TLS on 443
        {url + "?sig=a1b2", path + "?sig=a1b2"},  // a query without slashes stays
    };
    for (const AddressCase& c : cases) {
        SCOPED_TRACE (c.url);
        CorvantaClient::DownloadedImage downloaded = client->DownloadImage (ImageAt (c.url));
        ASSERT_NE (downloaded.first, nullptr);
        EXPECT_EQ (downloaded.second.ToUtf8 (), "image/png");
        Take (downloaded);
        EXPECT_EQ (Last ().target, c.target);
    }

    // A slash inside the query is a separator like any other.
    CorvantaClient::DownloadedImage odd = client->DownloadImage (ImageAt (url + "?next=//a//b"));
    if (odd.first != nullptr) {
        Take (odd);
    }
    EXPECT_EQ (Last ().target, path + "?next=/a/b");
}

TEST_F (ClientResourcesTest, ImageWithoutUsableAddressOrAnswerGivesNothing)
{
    const std::size_t before = Recorded ().size ();
    // None of these addresses leaves a host and path to ask for. Each gives a null handle and an
    // empty type without sending anything.
    for (const char* url : {"", "https:", "https:////"}) {
        SCOPED_TRACE (url);
        const CorvantaClient::DownloadedImage none = client->DownloadImage (ImageAt (url));
        EXPECT_EQ (none.first, nullptr);
        EXPECT_TRUE (none.second.IsEmpty ());
    }
    // An Image with no Url at all behaves the same way.
    EXPECT_EQ (client->DownloadImage (corvanta::models::Image ()).first, nullptr);
    EXPECT_EQ (Recorded ().size (), before);  // none of these made a request

    // The host alone: "/" is asked for and refused.
    EXPECT_EQ (client->DownloadImage (ImageAt ("https://127.0.0.1")).first, nullptr);
    EXPECT_EQ (Last ().target, "/");
    EXPECT_EQ (client->DownloadImage (ImageAt ("https://127.0.0.1/files/images/none/x.png")).first, nullptr);
    EXPECT_EQ (Last ().status, 404);
}

TEST_F (ClientResourcesTest, ImageContentTypeIsFoundIgnoringCaseAndRequired)
{
    const GS::Int64 handlesBefore = StandIn::LiveHandleCount ();
    // The length argument keeps the embedded NUL in the bytes. A lower-case content-type header is
    // still found, and its value is passed through as given.
    ForceBytes ("GET", "^/files/images/", 200, std::string ("\x89PNG\0\r\n", 7), R"({"content-type":"image/webp"})");
    CorvantaClient::DownloadedImage lower = client->DownloadImage (ImageAt ("https://127.0.0.1/files/images/a/b.png"));
    ASSERT_NE (lower.first, nullptr);
    EXPECT_EQ (lower.second.ToUtf8 (), "image/webp");
    EXPECT_EQ (Take (lower), std::string ("\x89PNG\0\r\n", 7));

    // Without any content-type header the download counts as failed, even with a 200 and a body.
    ForceBytes ("GET", "^/files/images/", 200, "bytes", "{}");
    const CorvantaClient::DownloadedImage untyped =
        client->DownloadImage (ImageAt ("https://127.0.0.1/files/images/a/b.png"));
    EXPECT_EQ (untyped.first, nullptr);
    EXPECT_TRUE (untyped.second.IsEmpty ());

    // An empty body with a type gives a non-null handle of size zero. It must still be released,
    // which keeps the live handle count level.
    ForceBytes ("GET", "^/files/images/", 200, "", R"({"Content-Type":"image/png"})");
    CorvantaClient::DownloadedImage empty = client->DownloadImage (ImageAt ("https://127.0.0.1/files/images/a/b.png"));
    ASSERT_NE (empty.first, nullptr);
    EXPECT_EQ (BMGetHandleSize (empty.first), 0);
    EXPECT_EQ (empty.second.ToUtf8 (), "image/png");
    Take (empty);
    EXPECT_EQ (StandIn::LiveHandleCount (), handlesBefore);
}

}  // namespace
}  // namespace clienttest
