// The deployment of a test program whose add-on talks to the cloud peer: the configuration reads
// its hosts and settings location once per process, so every case shares it (the peer on
// 127.0.0.1, pages from pages.test, settings in a scratch folder).
#ifndef TESTS_CONNECTION_PEERDEPLOYMENT_HPP
#define TESTS_CONNECTION_PEERDEPLOYMENT_HPP

#include <string>

#include "CloudPeer.hpp"
#include "FileSystem.hpp"
#include "ScratchFiles.hpp"
#include "StandIn/SpecialFolders.hpp"
#include "srv_Config.hpp"

namespace testsupport {

inline const ScratchFolder& DeploymentSettingsFolder ()
{
    static ScratchFolder folder;
    return folder;
}

// Makes the configuration with the settings file of that name in DeploymentSettingsFolder ().
inline void DeployAgainstCloudPeer (const char* settingsFile)
{
    namespace cfg = velmora::services::configuration;
    const ScopedEnv auth (cfg::AuthHostVariable, std::string ("127.0.0.1"));
    const ScopedEnv api (cfg::ApiHostVariable, std::string ("127.0.0.1"));
    const ScopedEnv client (cfg::ClientIdVariable, std::string (CloudPeer::kDefaultClientId));
    const ScopedEnv web (cfg::WebHostVariable, std::string ("pages.test"));
    StandIn::SetSpecialFolder (IO::FileSystem::UserPreferences,
                               GS::UniString (DeploymentSettingsFolder ().Path ().c_str ()));
    velmora::services::ConfigService::InitialiseSetPrefix (settingsFile);
    velmora::services::ConfigService::getInstance ();
}

}  // namespace testsupport

#endif
