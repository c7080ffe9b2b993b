// The deployment a page-handler test program runs under: the configuration service reads its
// hosts and settings location once per process, at its first getInstance, so every case of the
// program shares it. Identity provider and service on the cloud peer (127.0.0.1), pages from
// pages.test, the settings file in the given folder; further deployment variables as given.
#ifndef TESTS_PLUGIN_SESSION_PEERDEPLOYMENT_HPP
#define TESTS_PLUGIN_SESSION_PEERDEPLOYMENT_HPP

#include <filesystem>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "CloudPeer.hpp"
#include "FileSystem.hpp"
#include "ScratchFiles.hpp"
#include "StandIn/SpecialFolders.hpp"
#include "srv_Config.hpp"

namespace sessiontests {

constexpr const char* kSettingsFile = "com.corvanta.connector.archicad.27.cnf";

inline void DeployForPeer (const std::filesystem::path& settingsFolder,
                           const std::vector<std::pair<const char*, std::string>>& more = {})
{
    namespace cfg = velmora::services::configuration;
    std::vector<std::pair<const char*, std::string>> variables = {
        {cfg::AuthHostVariable, "127.0.0.1"},
        {cfg::ApiHostVariable, "127.0.0.1"},
        {cfg::ClientIdVariable, testsupport::CloudPeer::kDefaultClientId},
        {cfg::WebHostVariable, "pages.test"}};
    variables.insert (variables.end (), more.begin (), more.end ());
    std::vector<std::unique_ptr<testsupport::ScopedEnv>> switches;
    for (const auto& [name, value] : variables)
        switches.push_back (std::make_unique<testsupport::ScopedEnv> (name, value));
    StandIn::SetSpecialFolder (IO::FileSystem::UserPreferences, GS::UniString (settingsFolder.c_str ()));
    velmora::services::ConfigService::InitialiseSetPrefix (kSettingsFile);
    velmora::services::ConfigService::getInstance ();
}

}  // namespace sessiontests

#endif
