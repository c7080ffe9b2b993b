#include "SessionDeployment.hpp"

#include <string>

#include <gtest/gtest.h>

#include "CloudPeer.hpp"
#include "FileSystem.hpp"
#include "StandIn/SpecialFolders.hpp"
#include "srv_Config.hpp"

namespace sessiontest {

const testsupport::ScratchFolder& SettingsFolder ()
{
    static testsupport::ScratchFolder folder;
    return folder;
}

namespace {

class SessionDeployment : public ::testing::Environment {
public:
    void SetUp () override
    {
        namespace cfg = velmora::services::configuration;
        const testsupport::ScopedEnv auth (cfg::AuthHostVariable, std::string ("127.0.0.1"));
        const testsupport::ScopedEnv api (cfg::ApiHostVariable, std::string ("127.0.0.1"));
        const testsupport::ScopedEnv client (cfg::ClientIdVariable,
                                             std::string (testsupport::CloudPeer::kDefaultClientId));
        const testsupport::ScopedEnv web (cfg::WebHostVariable, std::string (kWebHost));
        StandIn::SetSpecialFolder (IO::FileSystem::UserPreferences, GS::UniString (SettingsFolder ().Path ().c_str ()));
        velmora::services::ConfigService::InitialiseSetPrefix (kSettingsFile);
        velmora::services::ConfigService::getInstance ();
    }
};

const ::testing::Environment* const deployment = ::testing::AddGlobalTestEnvironment (new SessionDeployment);

}  // namespace

}  // namespace sessiontest
