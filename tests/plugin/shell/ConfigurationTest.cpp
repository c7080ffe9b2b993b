// The compiled-in page configuration and the deployment values with their environment overrides.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "GSDebug.hpp"
#include "ScratchFiles.hpp"
#include "srv_Config.hpp"
#include "StandIn/Host.hpp"

namespace {

using velmora::services::ConfigService;
using velmora::services::configuration::Configuration;
using velmora::services::configuration::DeploymentSettings;

// Each row ties a pointer to one page property of Configuration to the tag that property must
// carry and to the file name its address must end in, so one loop checks all eight pages.
struct PageCase {
    Velmora::Json::SimpleProperty<GS::UniString> Configuration::*field;
    const char* key;
    const char* pageFile;
};

// Eight rows, one per page property; the test below runs through all of them for each web host it
// tries.
const PageCase pageCases[] = {
    {&Configuration::IssuePage, "IssuePage", "index.html"},
    {&Configuration::CreateIssuePage, "CreateIssuePage", "createIssue.html"},
    {&Configuration::EditIssuePage, "EditIssuePage", "editIssue.html"},
    {&Configuration::MultiEditIssuePage, "MultiEditIssuePage", "multiEditIssue.html"},
    {&Configuration::ExportPage, "ExportPage", "exportWindow.html"},
    {&Configuration::ViewpointPage, "ViewpointPage", "viewpoint.html"},
    {&Configuration::CreateIssueFromViewsPage, "CreateIssueFromViewsPage", "createIssueView.html"},
    {&Configuration::ExportOverviewPage, "ExportOverviewPage", "exportStatus.html"},
};

TEST (PageConfigurationTest, EveryPageLiesAtTheRootOfTheWebHostAndPagesHoldTwentyFive)
{
    for (const char* webHost : {"app.corvanta.com", "pages.staging.internal"}) {
        DeploymentSettings deployment = DeploymentSettings::Defaults ();
        deployment.webHost = webHost;
        // LoadConfiguration is called statically with the settings, so neither the process-wide
        // instance nor any settings file takes part here.
        const Configuration configuration = ConfigService::LoadConfiguration (deployment);
        for (const PageCase& c : pageCases) {
            const auto& property = configuration.*c.field;
            // The tag must equal the key name in the row, so each property carries its own name
            // and not a neighbour's.
            EXPECT_EQ (property.Tag (), GS::UniString (c.key));
            ASSERT_TRUE (property.HasValue ()) << c.key;
            EXPECT_EQ (property.Get (), GS::UniString ("https://") + webHost + "/" + c.pageFile) << c.key;
        }
        ASSERT_TRUE (configuration.PageSize.HasValue ());
        EXPECT_EQ (configuration.PageSize.Get (), 25);
        // The refresh function is the one property left without a value.
        EXPECT_FALSE (configuration.RefreshFunction.HasValue ());
    }
}

// Checks the form of each default rather than its text: plain host names, a suffix that is a dot
// followed by a plain host name, a client id of 32 lowercase hex digits, an empty secret and
// xdg-open as the browser.
TEST (DeploymentDefaultsTest, HaveTheFormsTheirUsersNeedAndNoBuiltInSecret)
{
    const DeploymentSettings d = DeploymentSettings::Defaults ();
    for (const GS::UniString* host : {&d.apiHost, &d.authHost, &d.webHost})
        EXPECT_TRUE (DeploymentSettings::IsPlainHostName (*host)) << host->ToUtf8 ();
    ASSERT_FALSE (d.webDomainSuffix.IsEmpty ());
    EXPECT_EQ (d.webDomainSuffix[0], u'.');
    // GetSubstring (1, length - 1) drops only the lead dot; a suffix ".a.b" of length 4 gives
    // "a.b".
    EXPECT_TRUE (
        DeploymentSettings::IsPlainHostName (d.webDomainSuffix.GetSubstring (1, d.webDomainSuffix.GetLength () - 1)));
    const std::string clientId = d.clientId.ToUtf8 ();
    EXPECT_EQ (clientId.size (), 32u);
    // find_first_not_of returns npos only when every character is a digit or a to f, so any
    // uppercase letter fails the check.
    EXPECT_EQ (clientId.find_first_not_of ("0123456789abcdef"), std::string::npos);
    EXPECT_TRUE (d.clientSecret.IsEmpty ());
    EXPECT_EQ (d.browserProgram, GS::UniString ("xdg-open"));
}

// FromEnvironment is fed from a map here instead of the process environment, so each case sets
// exactly the variables it names.
class DeploymentOverrideTest : public ::testing::Test {
protected:
    // Debug output is emptied before each test, so what a test reads from it was written by that
    // test alone.
    void SetUp () override { StandIn::ClearDebugOutput (); }

    DeploymentSettings With (const std::map<std::string, std::string>& environment)
    {
        // A name missing from the map gives nullptr, which is how an unset variable is passed; the
        // returned pointer stays valid because the map outlives the FromEnvironment call.
        return DeploymentSettings::FromEnvironment ([&environment] (const char* name) -> const char* {
            const auto found = environment.find (name);
            return found == environment.end () ? nullptr : found->second.c_str ();
        });
    }

    // All captured debug lines are joined into one string, so a single find searches every
    // message.
    static std::string DebugText ()
    {
        std::string all;
        for (const std::string& line : StandIn::DebugOutput ())
            all += line;
        return all;
    }
};

// Each variable is set alone; only its own field may change, and the other six must keep their
// defaults.
TEST_F (DeploymentOverrideTest, EachVariableReplacesItsOwnValueOnly)
{
    struct Case {
        const char* variable;
        const char* value;
        GS::UniString DeploymentSettings::*field;
    };
    const Case cases[] = {
        {"CORVANTA_API_HOST", "api.test.internal", &DeploymentSettings::apiHost},
        {"CORVANTA_AUTH_HOST", "127.0.0.1", &DeploymentSettings::authHost},
        {"CORVANTA_WEB_HOST", "localhost", &DeploymentSettings::webHost},
        {"CORVANTA_WEB_DOMAIN", ".peer.test", &DeploymentSettings::webDomainSuffix},
        {"CORVANTA_CLIENT_ID", "test-client_1", &DeploymentSettings::clientId},
        {"CORVANTA_CLIENT_SECRET", "s3cr3t-Value~!", &DeploymentSettings::clientSecret},
        {"CORVANTA_BROWSER", "/opt/browser driver/open-page", &DeploymentSettings::browserProgram},
    };
    const DeploymentSettings defaults = DeploymentSettings::Defaults ();
    for (const Case& c : cases) {
        const DeploymentSettings d = With ({{c.variable, c.value}});
        for (const Case& other : cases) {
            // The row under test is picked by address; with the client id row, clientId must be
            // "test-client_1" while apiHost must equal defaults.apiHost.
            const GS::UniString expected = &other == &c ? GS::UniString (c.value) : defaults.*other.field;
            EXPECT_EQ (d.*other.field, expected) << c.variable << " set, reading " << other.variable;
        }
    }
    // The output is cleared only in SetUp, so this covers all seven accepted values: none of them
    // may log anything.
    EXPECT_TRUE (StandIn::DebugOutput ().empty ());
}

// A variable set to the empty string counts as unset, so every field keeps its default.
TEST_F (DeploymentOverrideTest, EmptyVariablesKeepTheDefaults)
{
    const DeploymentSettings d = With ({{"CORVANTA_API_HOST", ""},
                                        {"CORVANTA_AUTH_HOST", ""},
                                        {"CORVANTA_WEB_HOST", ""},
                                        {"CORVANTA_WEB_DOMAIN", ""},
                                        {"CORVANTA_CLIENT_ID", ""},
                                        {"CORVANTA_CLIENT_SECRET", ""},
                                        {"CORVANTA_BROWSER", ""}});
    const DeploymentSettings defaults = DeploymentSettings::Defaults ();
    EXPECT_EQ (d.apiHost, defaults.apiHost);
    EXPECT_EQ (d.authHost, defaults.authHost);
    EXPECT_EQ (d.webHost, defaults.webHost);
    EXPECT_EQ (d.webDomainSuffix, defaults.webDomainSuffix);
    EXPECT_EQ (d.clientId, defaults.clientId);
    EXPECT_TRUE (d.clientSecret.IsEmpty ());
}

// For each rejected value, every field keeps its default, and the debug output must name the
// variable but never contain the value itself.
TEST_F (DeploymentOverrideTest, MalformedValuesAreIgnoredAndReportedWithoutTheirText)
{
    struct Case {
        const char* variable;
        const char* value;
    };
    const Case cases[] = {
        {"CORVANTA_API_HOST", "https://api.test"},
        {"CORVANTA_API_HOST", "api.test/v3"},
        {"CORVANTA_API_HOST", "api.test:8443"},
        {"CORVANTA_AUTH_HOST", "a..b"},
        {"CORVANTA_AUTH_HOST", "-lead.test"},
        {"CORVANTA_WEB_HOST", "web host"},
        {"CORVANTA_WEB_HOST", "h\xC3\xB4st.test"},
        {"CORVANTA_WEB_HOST", "trailing."},
        {"CORVANTA_CLIENT_ID", "has blank"},
        {"CORVANTA_CLIENT_SECRET", "line\r\nX-Injected: 1"},
        {"CORVANTA_CLIENT_SECRET", "tab\tsecret"},
        {"CORVANTA_BROWSER", "open\n--flag"},
        // The suffix follows a hub's name in an address: no lead dot, an empty label, a path or
        // user information would make another host or address of it.
        {"CORVANTA_WEB_DOMAIN", "peer.test"},
        {"CORVANTA_WEB_DOMAIN", "."},
        {"CORVANTA_WEB_DOMAIN", "..peer.test"},
        {"CORVANTA_WEB_DOMAIN", ".peer.test/x"},
        {"CORVANTA_WEB_DOMAIN", ".peer.test@evil"},
    };
    const DeploymentSettings defaults = DeploymentSettings::Defaults ();
    for (const Case& c : cases) {
        // Cleared for each case, so the searches below only see messages about this one value.
        StandIn::ClearDebugOutput ();
        const DeploymentSettings d = With ({{c.variable, c.value}});
        EXPECT_EQ (d.apiHost, defaults.apiHost) << c.variable << "=" << c.value;
        EXPECT_EQ (d.authHost, defaults.authHost) << c.variable << "=" << c.value;
        EXPECT_EQ (d.webHost, defaults.webHost) << c.variable << "=" << c.value;
        EXPECT_EQ (d.webDomainSuffix, defaults.webDomainSuffix) << c.variable << "=" << c.value;
        EXPECT_EQ (d.clientId, defaults.clientId) << c.variable << "=" << c.value;
        EXPECT_EQ (d.clientSecret, defaults.clientSecret) << c.variable << "=" << c.value;
        EXPECT_EQ (d.browserProgram, GS::UniString ("xdg-open")) << c.variable << "=" << c.value;
        const std::string debug = DebugText ();
        EXPECT_NE (debug.find (c.variable), std::string::npos) << c.value;
        EXPECT_EQ (debug.find (c.value), std::string::npos) << "the value must not reach the debug output";
    }
}

// With no lookup given, FromEnvironment reads the real process environment; the web host variable
// is removed for this scope, so webHost must fall back to its default.
TEST_F (DeploymentOverrideTest, TheProcessEnvironmentIsRead)
{
    testsupport::ScopedEnv api ("CORVANTA_API_HOST", std::string ("api.env.test"));
    testsupport::ScopedEnv secret ("CORVANTA_CLIENT_SECRET", std::string ("fromEnv42"));
    testsupport::ScopedEnv web ("CORVANTA_WEB_HOST", std::nullopt);
    const DeploymentSettings d = DeploymentSettings::FromEnvironment ();
    EXPECT_EQ (d.apiHost, GS::UniString ("api.env.test"));
    EXPECT_EQ (d.clientSecret, GS::UniString ("fromEnv42"));
    EXPECT_EQ (d.webHost, DeploymentSettings::Defaults ().webHost);
}

}  // namespace
