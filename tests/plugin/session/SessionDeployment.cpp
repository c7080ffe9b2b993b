/*
 * Registers a gtest global environment that deploys the process against the cloud peer, using the
 * settings file, before the first case runs. It also answers the settings folder that deployment
 * uses.
 */
#include "SessionDeployment.hpp"

#include <gtest/gtest.h>

#include "PeerDeployment.hpp"

namespace sessiontest {

const testsupport::ScratchFolder& SettingsFolder ()
{
    return testsupport::DeploymentSettingsFolder ();
}

namespace {

class SessionDeployment : public ::testing::Environment {
public:
    void SetUp () override { testsupport::DeployAgainstCloudPeer (kSettingsFile); }
};

const ::testing::Environment* const deployment = ::testing::AddGlobalTestEnvironment (new SessionDeployment);

}  // namespace

}  // namespace sessiontest
