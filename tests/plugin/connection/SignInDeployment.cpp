// Builds the configuration service from the sign-in tests' deployment before the first case, then
// puts the environment back.
#include "SignInDeployment.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CloudPeer.hpp"
#include "ScratchFiles.hpp"
#include "srv_Config.hpp"
#include "srv_ConfigDeployment.hpp"

namespace authtest {
namespace {

// A global gtest environment whose SetUp runs once, before the first case of the program, so the
// configuration singleton is built from these values.
class SignInDeployment : public ::testing::Environment {
public:
    void SetUp () override
    {
        namespace cfg = velmora::services::configuration;
        // The switches live only in this vector, which ends with SetUp, so the variables stand
        // only while getInstance below reads them.
        std::vector<std::unique_ptr<testsupport::ScopedEnv>> deployment;
        deployment.push_back (std::make_unique<testsupport::ScopedEnv> (cfg::AuthHostVariable, kDeployedHost));
        deployment.push_back (std::make_unique<testsupport::ScopedEnv> (cfg::ApiHostVariable, kDeployedHost));
        deployment.push_back (
            std::make_unique<testsupport::ScopedEnv> (cfg::ClientIdVariable, testsupport::CloudPeer::kDefaultClientId));
        deployment.push_back (std::make_unique<testsupport::ScopedEnv> (cfg::ClientSecretVariable, kDeployedSecret));
        // Called for its side effect of building the singleton; the result is dropped.
        velmora::services::ConfigService::getInstance ();
    }
};

// Registered during static initialisation, so gtest owns the environment before any case runs.
const ::testing::Environment* const registered = ::testing::AddGlobalTestEnvironment (new SignInDeployment);

}  // namespace
}  // namespace authtest
