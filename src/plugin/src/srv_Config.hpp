// The configuration service: compiled-in page configuration, deployment hosts and sign-in client,
// and the per-user settings record with its file.
#ifndef VELMORA_SERVICES_CONFIG_HPP
#define VELMORA_SERVICES_CONFIG_HPP

#include <memory>

#include "Location.hpp"
#include "Optional.hpp"
#include "UniString.hpp"
#include "srv_ConfigDeployment.hpp"
#include "srv_ConfigRecords.hpp"

namespace velmora {
namespace services {

class ConfigService {
public:
    // The settings file's path below the user-preferences special folder (folders separated by
    // "/"). Set before the first getInstance; later changes do not move an existing service.
    static void InitialiseSetPrefix (const GS::UniString& prefix);

    // The process-wide service, built by the first call from the prefix, the compiled-in
    // configuration, the environment's deployment overrides and the settings file. Safe against
    // concurrent first calls. A prefix whose folder part cannot be made raises
    // GS::GSException "Failed to ensure directory ..."; a later call tries again.
    static std::shared_ptr<ConfigService> getInstance ();

    // The compiled-in page configuration for a deployment: the eight page addresses
    // ("https://" + web host + "/" + page file) and PageSize 25; RefreshFunction absent.
    static configuration::Configuration LoadConfiguration (const configuration::DeploymentSettings& deployment);

    // Page addresses; the empty text when the field is absent.
    GS::UniString getIssuePage () const;
    GS::UniString getCreateIssuePage () const;
    GS::UniString getEditIssuePage () const;
    GS::UniString getMultiEditIssuePage () const;
    GS::UniString getViewpointPage () const;
    GS::UniString getCreateFromViews () const;
    GS::UniString getExportPage () const;
    GS::UniString getExportOverview () const;

    GS::UniString getRefreshFunction () const;  // always empty: no page refresh script is configured
    GS::Int64 getPageSize () const;             // 25

    GS::UniString getBaseUrl () const;         // the service's API host name alone
    GS::UniString getBaseAuthUrl () const;     // the identity provider's host name alone
    GS::UniString getMainUrl () const;         // the service's web domain suffix, beginning with "."
    GS::UniString getClientId () const;        // the sign-in client identifier
    GS::UniString getClientSecret () const;    // the sign-in client secret; empty unless deployed with one
    GS::UniString getBrowserProgram () const;  // the program that opens web addresses

    // The one settings record, shared: a change made through it is seen by every holder.
    std::shared_ptr<configuration::UserConfiguration> GetUserConfiguration () const;
    // Replaces the settings file by the record (never with its RefreshToken). Nothing is written
    // without a settings location; a failed write leaves the old file and is only answered false.
    bool StoreUserConfiguration (std::shared_ptr<configuration::UserConfiguration> record) const;

    ConfigService (const ConfigService&) = delete;
    ConfigService& operator= (const ConfigService&) = delete;

private:
    ConfigService (const GS::UniString& prefix, const configuration::DeploymentSettings& deployment);

    GS::UniString TextOrEmpty (
        const Velmora::Json::SimpleProperty<GS::UniString> configuration::Configuration::*field) const;

    GS::Optional<configuration::Configuration> configuration;
    std::shared_ptr<configuration::UserConfiguration> userConfiguration;
    std::shared_ptr<IO::Location> location;
    configuration::DeploymentSettings deployment;
};

}  // namespace services
}  // namespace velmora

#endif
