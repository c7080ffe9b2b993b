/*
 * Builds the one configuration service from a path prefix, the deployment settings and the
 * settings file, and answers page addresses and host values from them. The prefix has to be set
 * with InitialiseSetPrefix before the first getInstance; it is read once, when the service is
 * built. Page addresses come from a configuration made in code, not from a file. The user settings
 * record is loaded once and shared by every caller that asks for it.
 */
#include "srv_Config.hpp"

#include <mutex>

#include "FileSystem.hpp"
#include "srv_ConfigSettingsFile.hpp"

namespace velmora {
namespace services {

namespace {

constexpr GS::Int64 DefaultPageSize = 25;

// A function-local static is built on first use, so the prefix can be set at any point in startup
// without depending on the order in which globals are built.
std::mutex& PrefixMutex ()
{
    static std::mutex m;
    return m;
}

GS::UniString& Prefix ()
{
    static GS::UniString prefix;
    return prefix;
}

// Joins the scheme, the host, a slash and the page file as they are; neither part is checked here.
GS::UniString PageAddress (const GS::UniString& webHost, const char* pageFile)
{
    return GS::UniString ("https://") + webHost + "/" + pageFile;
}

}  // namespace

void ConfigService::InitialiseSetPrefix (const GS::UniString& prefix)
{
    std::lock_guard<std::mutex> lock (PrefixMutex ());
    Prefix () = prefix;
}

std::shared_ptr<ConfigService> ConfigService::getInstance ()
{
    // A function-local static is built exactly once even when several threads arrive together;
    // when the build throws, the next call builds again.
    static const std::shared_ptr<ConfigService> instance = [] {
        // The prefix is copied under its mutex and the lock is released before the service is
        // built, so a concurrent InitialiseSetPrefix does not wait on file access.
        GS::UniString prefix;
        {
            std::lock_guard<std::mutex> lock (PrefixMutex ());
            prefix = Prefix ();
        }
        return std::shared_ptr<ConfigService> (
            new ConfigService (prefix, configuration::DeploymentSettings::FromEnvironment ()));
    }();
    return instance;
}

ConfigService::ConfigService (const GS::UniString& prefix, const configuration::DeploymentSettings& deploymentSettings)
    : deployment (deploymentSettings)
{
    // The location is found first because the settings record below is loaded from it; deployment
    // is already set by the initializer list.
    location = configuration::SettingsFile::Locate (IO::FileSystem::UserPreferences, prefix);
    configuration = LoadConfiguration (deployment);
    userConfiguration =
        std::make_shared<configuration::UserConfiguration> (configuration::SettingsFile::Load (location.get ()));
}

configuration::Configuration ConfigService::LoadConfiguration (const configuration::DeploymentSettings& deployment)
{
    configuration::Configuration result;
    // The eight pages share one web host; RefreshFunction is never set, which is why
    // getRefreshFunction answers empty.
    result.IssuePage.Set (PageAddress (deployment.webHost, "index.html"));
    result.CreateIssuePage.Set (PageAddress (deployment.webHost, "createIssue.html"));
    result.EditIssuePage.Set (PageAddress (deployment.webHost, "editIssue.html"));
    result.MultiEditIssuePage.Set (PageAddress (deployment.webHost, "multiEditIssue.html"));
    result.ExportPage.Set (PageAddress (deployment.webHost, "exportWindow.html"));
    result.ViewpointPage.Set (PageAddress (deployment.webHost, "viewpoint.html"));
    result.CreateIssueFromViewsPage.Set (PageAddress (deployment.webHost, "createIssueView.html"));
    result.ExportOverviewPage.Set (PageAddress (deployment.webHost, "exportStatus.html"));
    result.PageSize.Set (DefaultPageSize);
    return result;
}

// Takes a pointer to one text field of the configuration, so every page getter shares the same
// empty-on-absent rule.
GS::UniString ConfigService::TextOrEmpty (
    const Velmora::Json::SimpleProperty<GS::UniString> configuration::Configuration::*field) const
{
    if (!configuration.HasValue ())
        return GS::UniString ();
    const auto& property = configuration.Get ().*field;
    return property.HasValue () ? property.Get () : GS::UniString ();
}

GS::UniString ConfigService::getIssuePage () const
{
    return TextOrEmpty (&configuration::Configuration::IssuePage);
}
GS::UniString ConfigService::getCreateIssuePage () const
{
    return TextOrEmpty (&configuration::Configuration::CreateIssuePage);
}
GS::UniString ConfigService::getEditIssuePage () const
{
    return TextOrEmpty (&configuration::Configuration::EditIssuePage);
}
GS::UniString ConfigService::getMultiEditIssuePage () const
{
    return TextOrEmpty (&configuration::Configuration::MultiEditIssuePage);
}
GS::UniString ConfigService::getViewpointPage () const
{
    return TextOrEmpty (&configuration::Configuration::ViewpointPage);
}
GS::UniString ConfigService::getCreateFromViews () const
{
    return TextOrEmpty (&configuration::Configuration::CreateIssueFromViewsPage);
}
GS::UniString ConfigService::getExportPage () const
{
    return TextOrEmpty (&configuration::Configuration::ExportPage);
}
GS::UniString ConfigService::getExportOverview () const
{
    return TextOrEmpty (&configuration::Configuration::ExportOverviewPage);
}
GS::UniString ConfigService::getRefreshFunction () const
{
    return TextOrEmpty (&configuration::Configuration::RefreshFunction);
}

GS::Int64 ConfigService::getPageSize () const
{
    // Falls back to the same 25 that LoadConfiguration stores, so the answer does not change if
    // the field is missing.
    if (!configuration.HasValue () || !configuration.Get ().PageSize.HasValue ())
        return DefaultPageSize;
    return configuration.Get ().PageSize.Get ();
}

GS::UniString ConfigService::getBaseUrl () const
{
    // The constructor always assigns configuration, so these host getters return the deployment
    // values on any built service.
    return configuration.HasValue () ? deployment.apiHost : GS::UniString ();
}

GS::UniString ConfigService::getBaseAuthUrl () const
{
    return configuration.HasValue () ? deployment.authHost : GS::UniString ();
}

GS::UniString ConfigService::getMainUrl () const
{
    return configuration.HasValue () ? deployment.webDomainSuffix : GS::UniString ();
}

// Unlike the hosts above, the client values are not tied to the configuration being present.
GS::UniString ConfigService::getClientId () const
{
    return deployment.clientId;
}

GS::UniString ConfigService::getClientSecret () const
{
    return deployment.clientSecret;
}

GS::UniString ConfigService::getBrowserProgram () const
{
    return deployment.browserProgram;
}

std::shared_ptr<configuration::UserConfiguration> ConfigService::GetUserConfiguration () const
{
    return userConfiguration;
}

bool ConfigService::StoreUserConfiguration (std::shared_ptr<configuration::UserConfiguration> record) const
{
    // A null record is refused before any file access; otherwise the answer is the settings file's
    // write result.
    if (record == nullptr)
        return false;
    return configuration::SettingsFile::Write (location.get (), *record);
}

}  // namespace services
}  // namespace velmora
