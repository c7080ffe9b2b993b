// The add-on's own client (getInstance) after a real sign-in: its requests carry the token of the
// sign-in facade, renewed when it has expired, and none once the user has signed out.
#include <atomic>

#include "ClientPeerFixture.hpp"
#include "GSTime.hpp"
#include "SignedInSession.hpp"
#include "connection/Auth_Authenticator.hpp"
#include "connection/srv_Authentication.hpp"

namespace clienttest {
namespace {

using velmora::services::CorvantaClient;
using velmora::services::authentication::CorvantaAuthenticator;

TEST (ClientSignInTest, ClientSendsTheFacadesTokenRenewedWhenExpiredAndNoneAfterSignOut)
{
    testsupport::CloudPeer peer;
    authtest::SignedInSession session (peer);
    std::atomic<GSTime> now {TIGetTime ()};
    velmora::authentication::Authenticator::getInstance ()->SetClock ([&now] { return now.load (); });
    ASSERT_TRUE (session.SignIn ()) << session.LastBrowser ().output;

    const std::shared_ptr<CorvantaClient> client = CorvantaClient::getInstance ();
    const std::string firstToken = CorvantaAuthenticator::getInstance ()->getToken ().ToUtf8 ();
    ASSERT_FALSE (firstToken.empty ());
    const GS::Array<corvanta::models::Hub> hubs = client->GetHubs ();
    ASSERT_EQ (hubs.GetSize (), 2u) << client->getLastError ().ToUtf8 ();
    RecordedRequest request = ParseRecordedRequests (peer.Requests ()).back ();
    EXPECT_EQ (request.target, "/v3/hubs");
    EXPECT_EQ (request.Header ("Authorization"), std::vector<std::string> {"Bearer " + firstToken});

    // An hour later the token has expired: the client's next request waits for the renewal.
    now = now.load () + 3600;
    const GS::Array<corvanta::models::ShortProject> projects = client->GetProjects (hubs[0].Id.Get ());
    EXPECT_EQ (projects.GetSize (), 2u) << client->getLastError ().ToUtf8 ();
    const std::vector<RecordedRequest> requests = ParseRecordedRequests (peer.Requests ());
    ASSERT_GE (requests.size (), 2u);
    EXPECT_EQ (requests[requests.size () - 2].path, "/connect/token");
    request = requests.back ();
    ASSERT_EQ (request.Header ("Authorization").size (), 1u);
    EXPECT_NE (request.Header ("Authorization")[0], "Bearer " + firstToken);
    EXPECT_EQ (request.Header ("Authorization")[0],
               "Bearer " + CorvantaAuthenticator::getInstance ()->getToken ().ToUtf8 ());

    CorvantaAuthenticator::getInstance ()->Logout ();
    EXPECT_TRUE (client->GetHubs ().IsEmpty ());
    request = ParseRecordedRequests (peer.Requests ()).back ();
    EXPECT_EQ (request.target, "/v3/hubs");
    EXPECT_TRUE (request.Header ("Authorization").empty ());
    EXPECT_EQ (client->getLastError ().ToUtf8 ().rfind ("401: ", 0), 0u) << client->getLastError ().ToUtf8 ();
}

}  // namespace
}  // namespace clienttest
