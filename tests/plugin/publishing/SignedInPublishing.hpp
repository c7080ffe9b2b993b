// What the publishing tests against the cloud peer share: the program's deployment (the peer on
// 127.0.0.1, pages from pages.test), a real sign-in with the sample hub's project 101 current, and
// the uploads the service accepted.
#ifndef TESTS_PLUGIN_PUBLISHING_SIGNEDINPUBLISHING_HPP
#define TESTS_PLUGIN_PUBLISHING_SIGNEDINPUBLISHING_HPP

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClientPeerFixture.hpp"
#include "FileSystem.hpp"
#include "PeerDeployment.hpp"
#include "ScratchFiles.hpp"
#include "SignedInSession.hpp"
#include "StandIn/Host.hpp"
#include "StandIn/Model.hpp"
#include "StandIn/SpecialFolders.hpp"
#include "srv_AppState.hpp"

namespace publishtest {

constexpr const char* kNordbau = "4f1c2b7e-9a35-4d8e-b6a1-2c7e5f903d18";
const std::string ProjectPath = std::string ("/v3/hubs/") + kNordbau + "/projects/101";

// The configuration reads its hosts once per process.
class Deployment : public ::testing::Environment {
public:
    void SetUp () override { testsupport::DeployAgainstCloudPeer ("com.corvanta.connector.archicad.27.cnf"); }
};

inline const ::testing::Environment* const deployment = ::testing::AddGlobalTestEnvironment (new Deployment);

class SignedInPublishing : public ::testing::Test {
protected:
    void SetUp () override
    {
        StandIn::Model::Reset ();
        StandIn::ClearFailures ();
        StandIn::ClearReports ();
        // Orders make their folders in a temporary folder of this case's own: in the system's,
        // other test processes take the freed names at once, so a folder that is gone could not
        // be told from another's that came.
        StandIn::SetSpecialFolder (IO::FileSystem::TemporaryFolder,
                                   GS::UniString (temporary.Path ().string ().c_str ()));
        velmora::services::AppState::getInstance ()->ClearState ();
        peer = std::make_unique<testsupport::CloudPeer> ();
        session = std::make_unique<authtest::SignedInSession> (*peer);
        ASSERT_TRUE (session->SignIn ()) << session->LastBrowser ().output;
        ASSERT_TRUE (velmora::services::AppState::getInstance ()->SetActiveHub (kNordbau));
        ASSERT_TRUE (velmora::services::AppState::getInstance ()->SetActiveProject (kNordbau, 101));
    }

    void TearDown () override
    {
        StandIn::ClearFailures ();
        StandIn::Model::Reset ();
        StandIn::SetSpecialFolder (IO::FileSystem::TemporaryFolder, GS::UniString ());
    }

    // The requests the service accepted (201) whose path ends with suffix, oldest first.
    std::vector<clienttest::RecordedRequest> Accepted (const std::string& suffix) const
    {
        std::vector<clienttest::RecordedRequest> accepted;
        for (clienttest::RecordedRequest& request : clienttest::ParseRecordedRequests (peer->Requests ())) {
            if (request.status == 201 && request.path.size () >= suffix.size () &&
                request.path.compare (request.path.size () - suffix.size (), suffix.size (), suffix) == 0)
                accepted.push_back (std::move (request));
        }
        return accepted;
    }

    const testsupport::ScratchFolder temporary;
    std::unique_ptr<testsupport::CloudPeer> peer;
    std::unique_ptr<authtest::SignedInSession> session;
};

}  // namespace publishtest

#endif
