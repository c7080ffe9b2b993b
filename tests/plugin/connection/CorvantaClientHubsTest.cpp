// The service client's hubs, projects and hub users against the cloud peer; the conventions every
// operation shares (token, address, path segments, last error).
#include <fstream>
#include <functional>
#include <iterator>
#include <sstream>

#include "ClientPeerFixture.hpp"
#include "connection/srv_CorvantaClientPaths.hpp"
#include "PluginVersionService.hpp"
#include "TempDir.hpp"

namespace clienttest {
namespace {

using velmora::services::CorvantaClient;

// Each case gets a fresh peer and a client signed with alice's token, so Recorded and Last see
// only that case's requests.
class ClientHubsTest : public ClientPeerTest {};

TEST_F (ClientHubsTest, HubsAreTheSignedInUsersWithTokenAndClientName)
{
    const GS::Array<corvanta::models::Hub> hubs = client->GetHubs ();

    ASSERT_EQ (hubs.GetSize (), 2u);
    EXPECT_EQ (hubs[0].Id.Get ().ToUtf8 (), kHub);
    EXPECT_EQ (hubs[0].Name.Get ().ToUtf8 (), "Nordbau Engineering");
    EXPECT_EQ (hubs[1].Name.Get ().ToUtf8 (), "Alpine Build Partners");
    ASSERT_TRUE (hubs[0].Image.HasValue ());
    // Image addresses point at the peer on the loopback host, the API host the fixture configures.
    EXPECT_TRUE (hubs[0].Image.Get ().Url.Get ().ToUtf8 ().rfind ("https://127.0.0.1/files/images/", 0) == 0);

    const RecordedRequest request = Last ();
    EXPECT_EQ (request.method, "GET");
    EXPECT_EQ (request.target, "/v3/hubs");
    // Exactly one Authorization field holds the bearer token; a duplicate would make the vector
    // longer.
    EXPECT_EQ (request.Header ("Authorization"), std::vector<std::string> {"Bearer " + token});
    EXPECT_EQ (request.Header ("User-Agent"),
               std::vector<std::string> {velmora::services::PluginVersion::getClientName ().ToUtf8 ()});
    // A successful read leaves the last error empty.
    EXPECT_TRUE (client->getLastError ().IsEmpty ());
}

TEST_F (ClientHubsTest, ProjectsOfAHubAndOneProjectWithItsCatalogues)
{
    const GS::Array<corvanta::models::ShortProject> projects = client->GetProjects (kHub);
    ASSERT_EQ (projects.GetSize (), 2u);
    EXPECT_EQ (projects[0].Id.Get (), 101);
    EXPECT_EQ (projects[1].Id.Get (), 102);
    EXPECT_EQ (Last ().target, std::string ("/v3/hubs/") + kHub + "/projects");

    const GS::Optional<corvanta::models::Project> project = client->GetProject (kHub, kProject);
    ASSERT_TRUE (project.HasValue ());
    EXPECT_EQ (project->Name.Get ().ToUtf8 (), "Riverside Office Tower");
    ASSERT_EQ (project->Statuses.Get ().GetSize (), 4u);
    EXPECT_EQ (project->Statuses.Get ()[3].Name.Get ().ToUtf8 (), "Closed");
    EXPECT_EQ (project->Disciplines.Get ().GetSize (), 5u);
    EXPECT_EQ (Last ().target, std::string ("/v3/hubs/") + kHub + "/projects/101");
}

// Operations that record the failure's text, each refused with the same statuses.
struct RecordingCase {
    const char* name;
    const char* pathRegex;
    // True when the operation returned its empty form, which is an empty array or no value.
    std::function<bool (CorvantaClient&)> callGivesEmpty;
};

TEST_F (ClientHubsTest, RefusedHubAndProjectReadsGiveEmptyFormsAndKeepTheStatusText)
{
    // The regexes are anchored at the end, so "/projects$" forces the list of projects but not
    // "/projects/101".
    const RecordingCase cases[] = {
        {"GetHubs", "^/v3/hubs$", [] (CorvantaClient& c) { return c.GetHubs ().IsEmpty (); }},
        {"GetProjects", "/projects$", [] (CorvantaClient& c) { return c.GetProjects (kHub).IsEmpty (); }},
        {"GetProject", "/projects/101$", [] (CorvantaClient& c) { return !c.GetProject (kHub, kProject).HasValue (); }},
    };
    for (const RecordingCase& c : cases) {
        for (const int status : {404, 500, 401}) {
            SCOPED_TRACE (std::string (c.name) + " " + std::to_string (status));
            // Force answers only once by default, so each status needs its own Force call before
            // the next call.
            Force ("GET", c.pathRegex, status, R"({"Message":"refused )" + std::to_string (status) + "\"}");
            EXPECT_TRUE (c.callGivesEmpty (*client));
            // The last error is the status, a colon and the raw body: for 404 that is `404:
            // {"Message":"refused 404"}`.
            EXPECT_EQ (client->getLastError ().ToUtf8 (),
                       std::to_string (status) + R"(: {"Message":"refused )" + std::to_string (status) + "\"}");
        }
    }
}

TEST_F (ClientHubsTest, ALaterSuccessLeavesTheLastErrorInPlace)
{
    Force ("GET", "/projects/101$", 404, R"({"Message":"gone"})");
    EXPECT_FALSE (client->GetProject (kHub, kProject).HasValue ());
    EXPECT_EQ (client->GetHubs ().GetSize (), 2u);
    // Errors are only overwritten by later failures; the successful GetHubs in between leaves the
    // 404 text in place.
    EXPECT_EQ (client->getLastError ().ToUtf8 (), R"(404: {"Message":"gone"})");
}

// A 200 whose body is not the expected shape (an object instead of a list, a JSON string, or a
// list instead of an object) gives an empty result and records no error.
TEST_F (ClientHubsTest, SuccessWithAnUnexpectedBodyGivesEmptyFormsWithoutError)
{
    Force ("GET", "^/v3/hubs$", 200, R"({"Id":"not a list"})");
    EXPECT_TRUE (client->GetHubs ().IsEmpty ());
    Force ("GET", "^/v3/hubs$", 200, R"("<html>maintenance</html>")");
    EXPECT_TRUE (client->GetHubs ().IsEmpty ());
    Force ("GET", "/projects/101$", 200, R"([{"Id":101}])");
    EXPECT_FALSE (client->GetProject (kHub, kProject).HasValue ());
    EXPECT_TRUE (client->getLastError ().IsEmpty ());
}

TEST_F (ClientHubsTest, WithoutATokenTheServiceRefusesAndNoAuthorizationIsSent)
{
    // With an empty token no Authorization field is sent at all; the peer answers 401, and that
    // status starts the last error.
    CorvantaClient signedOut ([] { return GS::UniString (); });
    EXPECT_TRUE (signedOut.GetHubs ().IsEmpty ());
    EXPECT_TRUE (Last ().Header ("Authorization").empty ());
    EXPECT_EQ (signedOut.getLastError ().ToUtf8 ().rfind ("401: ", 0), 0u) << signedOut.getLastError ().ToUtf8 ();
}

TEST_F (ClientHubsTest, EveryOperationAsksForTheTokenAgain)
{
    int asked = 0;
    std::string current = token;
    // The token callback runs once per operation, so switching `current` to bob's token changes
    // the very next request: two calls mean two asks.
    CorvantaClient counting ([&] {
        ++asked;
        return GS::UniString (current);
    });
    EXPECT_EQ (counting.GetHubs ().GetSize (), 2u);
    current = peer->MintToken ("bob");
    EXPECT_EQ (counting.GetHubs ().GetSize (), 1u);  // bob belongs to Nordbau only
    EXPECT_EQ (Last ().Header ("Authorization"), std::vector<std::string> {"Bearer " + current});
    EXPECT_EQ (asked, 2);
}

TEST_F (ClientHubsTest, HubUserIsTheFirstListedWithTheId)
{
    // GetHubUser reads the hub's whole user list and picks the entry by user id.
    const GS::Optional<corvanta::models::HubUser> bob = client->GetHubUser (kHub, 2);
    ASSERT_TRUE (bob.HasValue ());
    EXPECT_EQ (bob->User.Get ().UserName.Get ().ToUtf8 (), "bob");
    EXPECT_EQ (bob->Role.Get ().ToUtf8 (), "Member");
    EXPECT_EQ (Last ().target, std::string ("/v3/hubs/") + kHub + "/users");

    EXPECT_FALSE (client->GetHubUser (kHub, 5).HasValue ());  // erik is in the other hub

    // A 201 is accepted here. Entries without a User or without an Id are skipped, and of the two
    // entries with id 7 the first one wins.
    Force ("GET", "/users$", 201,
           R"([{"Role":"NoUser"},{"User":{"UserName":"noid"}},{"User":{"Id":7,"UserName":"first"},"Role":"A"},)"
           R"({"User":{"Id":7,"UserName":"second"},"Role":"B"}])");
    const GS::Optional<corvanta::models::HubUser> seven = client->GetHubUser (kHub, 7);
    ASSERT_TRUE (seven.HasValue ());
    EXPECT_EQ (seven->User.Get ().UserName.Get ().ToUtf8 (), "first");
}

TEST_F (ClientHubsTest, RefusedHubUserGivesNothingAndRecordsNothing)
{
    // Unlike the reads above, a refused user list gives no value and leaves the last error
    // untouched.
    Force ("GET", "/users$", 500, R"({"Message":"down"})");
    EXPECT_FALSE (client->GetHubUser (kHub, 2).HasValue ());
    EXPECT_TRUE (client->getLastError ().IsEmpty ());
}

TEST_F (ClientHubsTest, CorvantaGetAcceptsOnlyTheListedStatuses)
{
    const GS::UniString address = GS::UniString ("https://127.0.0.1/v3/hubs/") + kHub + "/users";
    // CorvantaGet returns the body together with whether the status was in the given list; a
    // status outside the list turns the text into "status: body", as with 200 refused by {201}.
    const auto accepted = client->CorvantaGet (address, {200, 201});
    EXPECT_TRUE (accepted.second);
    EXPECT_NE (accepted.first.ToUtf8 ().find ("\"UserName\":\"alice\""), std::string::npos);

    const auto refused = client->CorvantaGet (address, {201});
    EXPECT_FALSE (refused.second);
    EXPECT_EQ (refused.first.ToUtf8 ().rfind ("200: [", 0), 0u) << refused.first.ToUtf8 ();
}

// Identifiers become exactly one path segment each: the peer decodes the hub id back from one
// segment, so a "/" or "?" in it can neither reach another resource nor start a query.
TEST_F (ClientHubsTest, HubIdIsPercentEncodedAsOnePathSegment)
{
    // Each reserved character is percent-encoded inside one segment. The peer then looks for the
    // literal id, finds no such hub, and answers 404 quoting it.
    EXPECT_TRUE (client->GetProjects ("team/a?b#c d").IsEmpty ());
    RecordedRequest request = Last ();
    EXPECT_EQ (request.target, "/v3/hubs/team%2Fa%3Fb%23c%20d/projects");
    EXPECT_FALSE (request.rawQuery.has_value ());
    EXPECT_EQ (client->getLastError ().ToUtf8 (), R"(404: {"Message":"Hub \"team/a?b#c d\" does not exist."})");

    // Numeric ids go in as plain decimal, even when negative.
    EXPECT_FALSE (client->GetProject (kHub, -5).HasValue ());
    EXPECT_EQ (Last ().target, std::string ("/v3/hubs/") + kHub + "/projects/-5");
}

// A hub id "." or ".." would be a dot segment, which address parsers on the way remove or climb
// over (/v3/hubs/../projects reads as /v3/projects), and an empty one an empty segment: the
// request is refused before anything is sent, on each transport.
TEST_F (ClientHubsTest, DotHubIdsAreRefusedWithoutSendingAnything)
{
    struct Case {
        const char* name;
        std::function<bool (CorvantaClient&, const GS::UniString&)> callFails;
    };
    // One case per way the client sends requests, so the refusal is checked in every one of them.
    const Case cases[] = {
        {"request client", [] (CorvantaClient& c, const GS::UniString& hub) { return c.GetProjects (hub).IsEmpty (); }},
        {"request client with headers",
         [] (CorvantaClient& c, const GS::UniString& hub) {
             return !c.GetIssues (hub, kProject, 25, 1, velmora::webRequestModels::GetIssues ()).HasValue ();
         }},
        {"status-list get",
         [] (CorvantaClient& c, const GS::UniString& hub) { return !c.GetHubUser (hub, 2).HasValue (); }},
        {"HTTPS layer",
         [] (CorvantaClient& c, const GS::UniString& hub) { return !c.ArchiveIssue (hub, kProject, 1); }},
    };
    for (const char* hub : {".", "..", ""}) {
        for (const Case& c : cases) {
            SCOPED_TRACE (std::string (c.name) + " with hub " + hub);
            // An unchanged count of recorded requests shows that nothing reached the peer.
            const std::size_t before = Recorded ().size ();
            EXPECT_TRUE (c.callFails (*client, hub));
            EXPECT_EQ (Recorded ().size (), before);
        }
    }
    EXPECT_TRUE (client->GetProjects ("..").IsEmpty ());
    // A refusal made in the client is recorded with status -1 and a reason in place of the
    // response body.
    EXPECT_EQ (client->getLastError ().ToUtf8 (), R"(-1: Refused: an identifier "." or ".." cannot be a path segment)");
    // An empty id would leave an empty segment: "/v3/hubs//projects".
    EXPECT_TRUE (client->GetProjects ("").IsEmpty ());
    EXPECT_EQ (client->getLastError ().ToUtf8 (), "-1: Refused: an empty identifier cannot be a path segment");

    // Dots inside a longer identifier are ordinary characters.
    EXPECT_TRUE (client->GetProjects ("...").IsEmpty ());
    // A segment of three dots is not a dot segment and passes unencoded.
    EXPECT_EQ (Last ().target, "/v3/hubs/.../projects");
}

TEST (CorvantaPathsTest, FindsDotSegmentsPlainOrEncodedInPathsAndAddresses)
{
    using velmora::services::corvantaPaths::HoldsDotSegment;
    // Encoded dots count in either case, and mixed forms count too. Dots in a query, a longer run
    // of dots, and dots in the host do not count.
    const std::pair<const char*, bool> cases[] = {
        {"/v3/hubs/./projects", true},
        {"/v3/hubs/%2E%2E/projects", true},
        {"/v3/hubs/.%2e", true},
        {"https://api.example/v3/hubs/../x?y=1", true},
        {"/v3/hubs/a.b/projects", false},
        {"/v3/hubs/.../projects", false},
        {"/v3/hubs/%2E%2E%2E", false},
        {"https://api.example/v3/hubs/x?a=/../", false},
        {"https://..", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ (HoldsDotSegment (c.first), c.second) << c.first;
    }
}

TEST (CorvantaPathsTest, FindsEmptySegmentsInPathsAndAddresses)
{
    using velmora::services::corvantaPaths::HoldsEmptySegment;
    namespace paths = velmora::services::corvantaPaths;
    // An empty segment can come from an empty id, from "//", or from a slash right before the
    // query. A "//" inside the query, an address with no path, and a relative word do not count.
    const std::pair<GS::UniString, bool> cases[] = {
        {paths::Hub ("") + "/projects", true},
        {paths::Hub (""), true},
        {"https://api.example/v3/hubs//projects?x=1", true},
        {"https://api.example/v3/hubs/x/?x=1", true},
        {paths::Issue ("hub", 1, 2), false},
        {"https://api.example/v3/hubs?x=//", false},
        {"https://api.example", false},
        {"relative", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ (HoldsEmptySegment (c.first), c.second) << c.first.ToUtf8 ();
    }
}

// A peer whose hub id holds every character that needs encoding: the hub is reached through it.
class ClientOddHubTest : public ClientPeerTest {
protected:
    static constexpr const char* kOddHub = "nordbau/ost?x=1#a b&c%d";

    // Every occurrence of the seed hub id is replaced with the odd one and the result is written
    // as the peer's data file. The search resumes at the replacement, which cannot loop because
    // the new id does not contain the old one.
    testsupport::CloudPeerOptions PeerOptions () const override
    {
        std::ifstream in (testsupport::PeersDir () + "/sample-data.json", std::ios::binary);
        std::string seed ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char> ());
        for (std::size_t at = seed.find (kHub); at != std::string::npos; at = seed.find (kHub, at)) {
            seed.replace (at, std::char_traits<char>::length (kHub), kOddHub);
        }
        std::ofstream (seedDir.File ("seed.json"), std::ios::binary) << seed;
        testsupport::CloudPeerOptions options;
        options.extraArgs = {"--data", seedDir.File ("seed.json")};
        return options;
    }

    // Holds the rewritten seed file that the peer is started with.
    testsupport::TempDir seedDir;
};

TEST_F (ClientOddHubTest, HubWithReservedCharactersIsReachedThroughItsEncodedId)
{
    const GS::Array<corvanta::models::Hub> hubs = client->GetHubs ();
    ASSERT_FALSE (hubs.IsEmpty ());
    ASSERT_EQ (hubs[0].Id.Get ().ToUtf8 (), kOddHub);

    const GS::Array<corvanta::models::ShortProject> projects = client->GetProjects (hubs[0].Id.Get ());
    ASSERT_EQ (projects.GetSize (), 2u);
    // Each reserved character is escaped: '/' %2F, '?' %3F, '=' %3D, '#' %23, ' ' %20, '&' %26 and
    // '%' itself %25.
    EXPECT_EQ (Last ().target, "/v3/hubs/nordbau%2Fost%3Fx%3D1%23a%20b%26c%25d/projects");
    const GS::Optional<corvanta::models::Issue> issue = client->GetIssue (hubs[0].Id.Get (), kProject, kIssue);
    ASSERT_TRUE (issue.HasValue ());
    EXPECT_EQ (issue->Viewpoints.Get ().GetSize (), 2u);
}

}  // namespace
}  // namespace clienttest
