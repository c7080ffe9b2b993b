// The configuration service as the add-on reaches it: one process-wide instance, built from the
// prefix, the environment and the settings file by whichever thread comes first.
#include <gtest/gtest.h>

#include <future>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "FileSystem.hpp"
#include "StandIn/SpecialFolders.hpp"
#include "ScratchFiles.hpp"
#include "srv_Config.hpp"

namespace {

using velmora::services::ConfigService;
using velmora::services::configuration::DeploymentSettings;
using namespace std::string_literals;

constexpr const char* FileName = "com.corvanta.connector.archicad.27.cnf";

// The singleton lives as long as the process, so every test here shares one set-up, made before
// the first getInstance. The folder outlives the tests on purpose (removed at exit).
const testsupport::ScratchFolder& Prepared ()
{
    static testsupport::ScratchFolder scratch;
    static std::once_flag once;
    std::call_once (once, [] {
        StandIn::SetSpecialFolder (IO::FileSystem::UserPreferences, GS::UniString (scratch.Path ().string ()));
        testsupport::WriteBytes (scratch / FileName,
                                 "{\"RefreshToken\":\"rt-old\",\"IsolateIssues\":true,\"RestoreState\":false}\0"s);
        ConfigService::InitialiseSetPrefix (GS::UniString (FileName));
    });
    return scratch;
}

// The deployment the singleton is built from, set while this suite runs and put back after it, so
// that the other tests of the program see the environment they started with.
class ConfigServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite ()
    {
        using testsupport::ScopedEnv;
        deployment.push_back (std::make_unique<ScopedEnv> ("CORVANTA_API_HOST", "api.singleton.test"));
        deployment.push_back (std::make_unique<ScopedEnv> ("CORVANTA_CLIENT_SECRET", "Secret0fThisDeployment"));
        deployment.push_back (std::make_unique<ScopedEnv> ("CORVANTA_AUTH_HOST", std::nullopt));
        deployment.push_back (std::make_unique<ScopedEnv> ("CORVANTA_WEB_HOST", std::nullopt));
    }
    static void TearDownTestSuite () { deployment.clear (); }

private:
    static std::vector<std::unique_ptr<testsupport::ScopedEnv>> deployment;
};

std::vector<std::unique_ptr<testsupport::ScopedEnv>> ConfigServiceTest::deployment;

TEST_F (ConfigServiceTest, ConcurrentFirstCallsAllGetTheOneInstance)
{
    Prepared ();
    constexpr int threadCount = 16;
    std::promise<void> start;
    std::shared_future<void> go = start.get_future ().share ();
    std::vector<std::future<ConfigService*>> results;
    for (int i = 0; i < threadCount; ++i) {
        results.push_back (std::async (std::launch::async, [go] {
            go.wait ();
            return ConfigService::getInstance ().get ();
        }));
    }
    start.set_value ();
    std::vector<ConfigService*> instances;
    for (auto& result : results)
        instances.push_back (result.get ());
    ASSERT_NE (instances[0], nullptr);
    for (ConfigService* instance : instances)
        EXPECT_EQ (instance, instances[0]);
    EXPECT_EQ (ConfigService::getInstance ().get (), instances[0]);
    EXPECT_EQ (ConfigService::getInstance ()->GetUserConfiguration (), instances[0]->GetUserConfiguration ());
}

TEST_F (ConfigServiceTest, AnswersThePagesHostsAndClientOfItsDeployment)
{
    Prepared ();
    const auto service = ConfigService::getInstance ();
    const DeploymentSettings defaults = DeploymentSettings::Defaults ();
    const GS::UniString web = GS::UniString ("https://") + defaults.webHost + "/";
    struct Case {
        GS::UniString (ConfigService::*getter) () const;
        const char* pageFile;
    };
    const Case cases[] = {
        {&ConfigService::getIssuePage, "index.html"},
        {&ConfigService::getCreateIssuePage, "createIssue.html"},
        {&ConfigService::getEditIssuePage, "editIssue.html"},
        {&ConfigService::getMultiEditIssuePage, "multiEditIssue.html"},
        {&ConfigService::getViewpointPage, "viewpoint.html"},
        {&ConfigService::getCreateFromViews, "createIssueView.html"},
        {&ConfigService::getExportPage, "exportWindow.html"},
        {&ConfigService::getExportOverview, "exportStatus.html"},
    };
    for (const Case& c : cases)
        EXPECT_EQ (((*service).*c.getter) (), web + c.pageFile) << c.pageFile;
    EXPECT_EQ (service->getPageSize (), 25);
    EXPECT_TRUE (service->getRefreshFunction ().IsEmpty ());
    EXPECT_EQ (service->getBaseUrl (), GS::UniString ("api.singleton.test"));
    EXPECT_EQ (service->getBaseAuthUrl (), defaults.authHost);
    EXPECT_EQ (service->getMainUrl (), defaults.webDomainSuffix);
    EXPECT_EQ (service->getClientId (), defaults.clientId);
    EXPECT_EQ (service->getClientSecret (), GS::UniString ("Secret0fThisDeployment"));
}

TEST_F (ConfigServiceTest, TheSettingsRecordIsSharedAndSignOutWritesItWithoutTheToken)
{
    const testsupport::ScratchFolder& scratch = Prepared ();
    const auto record = ConfigService::getInstance ()->GetUserConfiguration ();
    ASSERT_NE (record, nullptr);
    EXPECT_TRUE (record->IsolateIssues.Get ());

    // What one holder changes, the next caller sees: it is one record, not copies.
    record->RefreshToken.Clear ();
    EXPECT_FALSE (ConfigService::getInstance ()->GetUserConfiguration ()->RefreshToken.HasValue ());

    ASSERT_TRUE (ConfigService::getInstance ()->StoreUserConfiguration (record));
    EXPECT_EQ (testsupport::ReadBytes (scratch / FileName), "{\"IsolateIssues\":true,\"RestoreState\":false}\0"s);
    EXPECT_EQ (testsupport::StatOf (scratch / FileName).st_mode & 07777, 0600u);
    EXPECT_FALSE (ConfigService::getInstance ()->StoreUserConfiguration (nullptr));
}

}  // namespace
