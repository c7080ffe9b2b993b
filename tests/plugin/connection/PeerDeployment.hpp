// The deployment of a test program whose add-on talks to the cloud peer: the configuration reads
// its hosts and settings location once per process, so every case shares it (the peer on
// 127.0.0.1, pages from pages.test, settings in a scratch folder).
#ifndef TESTS_CONNECTION_PEERDEPLOYMENT_HPP
#define TESTS_CONNECTION_PEERDEPLOYMENT_HPP

#include <memory>
#include <string>
#include <utility>
#include <vector>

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

// Makes the configuration with the settings file of that name in DeploymentSettingsFolder (); further
// deployment variables (name, value) as given.
inline void DeployAgainstCloudPeer (const char* settingsFile,
                                    const std::vector<std::pair<const char*, std::string>>& more = {})
{
    namespace cfg = velmora::services::configuration;
    std::vector<std::pair<const char*, std::string>> variables = {{cfg::AuthHostVariable, "127.0.0.1"},
                                                                  {cfg::ApiHostVariable, "127.0.0.1"},
                                                                  {cfg::ClientIdVariable, CloudPeer::kDefaultClientId},
                                                                  {cfg::WebHostVariable, "pages.test"}};
    variables.insert (variables.end (), more.begin (), more.end ());
    std::vector<std::unique_ptr<ScopedEnv>> switches;
    for (const auto& [name, value] : variables)
        switches.push_back (std::make_unique<ScopedEnv> (name, value));
    StandIn::SetSpecialFolder (IO::FileSystem::UserPreferences,
                               GS::UniString (DeploymentSettingsFolder ().Path ().c_str ()));
    velmora::services::ConfigService::InitialiseSetPrefix (settingsFile);
    velmora::services::ConfigService::getInstance ();
}

}  // namespace testsupport

#endif
