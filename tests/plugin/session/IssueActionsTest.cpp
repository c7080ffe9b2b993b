// The issue palette's one-step actions (quick update, archive, open on the web site) and the shared
// issue cache, as the issue palette's page calls them through the script object, against the
// cloud peer after a real sign-in. The program's deployment: the peer on 127.0.0.1, pages from
// pages.test, the web site under ".peer.test", and a browser that records what it was asked to open.
#include <chrono>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include "ClientPeerFixture.hpp"
#include "PeerProcess.hpp"
#include "PaletteIdentifiers.hpp"
#include "PeerDeployment.hpp"
#include "SessionDeployment.hpp"
#include "ScratchFiles.hpp"
#include "ScriptedPageWindow.hpp"
#include "SignedInSession.hpp"
#include "bridge/BrowserCallbacksJS.hpp"
#include "bridge/WebIncommingFetchPolicy.hpp"
#include "ctrl_PaletteController.hpp"
#include "ext_Shell.hpp"
#include "srv_AppState.hpp"
#include "srv_Config.hpp"

namespace {

using namespace std::chrono_literals;
using clienttest::ParseRecordedRequests;
using clienttest::RecordedRequest;
using velmora::services::AppState;

constexpr const char* kNordbau = "4f1c2b7e-9a35-4d8e-b6a1-2c7e5f903d18";
const std::string kIssues = std::string ("/v3/hubs/") + kNordbau + "/projects/101/Issues";

const testsupport::ScratchFolder& Scratch ()
{
    return testsupport::DeploymentSettingsFolder ();
}

// The configuration service reads its hosts once per process: every case shares this deployment.
class ActionsDeployment : public ::testing::Environment {
public:
    void SetUp () override
    {
        namespace cfg = velmora::services::configuration;
        testsupport::DeployAgainstCloudPeer (sessiontest::kSettingsFile, {{cfg::WebDomainVariable, ".peer.test"},
                                                                          {cfg::BrowserVariable, ARGV_RECORDER}});
    }
};

const ::testing::Environment* const deployment = ::testing::AddGlobalTestEnvironment (new ActionsDeployment);

GS::Ref<JS::Base> Text (const std::string& value)
{
    return new JS::Value (GS::UniString (value));
}

GS::Ref<JS::Base> Integer (GS::Int32 value)
{
    return new JS::Value (value);
}

// The seed data with the first hub renamed.
std::string DataWithHubName (const std::string& name)
{
    std::ifstream in (testsupport::PeersDir () + "/sample-data.json", std::ios::binary);
    std::string data ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char> ());
    const std::string original = "\"Name\": \"Nordbau Engineering\"";
    const std::size_t at = data.find (original);
    if (at == std::string::npos)
        throw std::runtime_error ("the seed data has no hub named Nordbau Engineering");
    data.replace (at, original.size (), "\"Name\": " + testsupport::JsonQuote (name));
    const std::string path = (Scratch () / ("data-" + std::to_string (getpid ()) + ".json")).string ();
    testsupport::WriteBytes (path, data);
    return path;
}

// The arguments the recording browser was started with, once it has written them; none when it
// did not write within the wait.
std::optional<std::vector<std::string>> OpenedWith (const std::string& recordPath, std::chrono::milliseconds wait)
{
    const auto deadline = std::chrono::steady_clock::now () + wait;
    do {
        if (const std::optional<std::string> bytes = testsupport::ReadBytes (recordPath)) {
            std::vector<std::string> fields;
            std::size_t start = 0;
            for (std::size_t end; (end = bytes->find ('\0', start)) != std::string::npos; start = end + 1)
                fields.push_back (bytes->substr (start, end - start));
            if (!fields.empty ())
                fields.erase (fields.begin ());  // the parent's process id
            return fields;
        }
        std::this_thread::sleep_for (10ms);
    } while (std::chrono::steady_clock::now () < deadline);
    return std::nullopt;
}

class IssueActionsTest : public ::testing::Test {
protected:
    // The first hub's name in the peer's data.
    virtual std::string HubName () const { return "nordbau"; }

    void SetUp () override
    {
        AppState::getInstance ()->ClearState ();
        testsupport::CloudPeerOptions options;
        options.extraArgs = {"--data", DataWithHubName (HubName ())};
        peer = std::make_unique<testsupport::CloudPeer> (options);
        session = std::make_unique<authtest::SignedInSession> (*peer);
        ASSERT_TRUE (session->SignIn ()) << session->LastBrowser ().output;
        ASSERT_TRUE (velmora::services::AppState::getInstance ()->SetActiveHub (kNordbau));
        ASSERT_TRUE (velmora::services::AppState::getInstance ()->SetActiveProject (kNordbau, 101));
        issuePalette = std::make_shared<sessiontests::ScriptedPageWindow> ("https://pages.test/index.html");
        const auto controller = velmora::controllers::PaletteController::getInstance ();
        const auto palette = issuePalette;
        controller->RegisterFactory (velmora::qvWebEngine::PaletteIdentifiers::Issues, [palette] { return palette; });
        controller->SetConfiguration_Url (velmora::qvWebEngine::PaletteIdentifiers::Issues,
                                          [] { return GS::UniString ("https://pages.test/index.html"); });
        controller->Show (velmora::qvWebEngine::PaletteIdentifiers::Issues);
        issuePalette->page.RegisterObject (GS::Ref<JS::Object> (
            velmora::controllers::BrowserCallbacksJS::GenerateCBObject ("1.0", issuePalette.get ())));
        peer->Reset ();
    }

    void TearDown () override { velmora::controllers::PaletteController::DispIfNeeded (); }

    StandIn::CallOutcome Call (const char* function, const GS::Ref<JS::Base>& argument = {})
    {
        return issuePalette->page.Call ("ACAPI", function, argument);
    }

    std::vector<RecordedRequest> ServiceRequests () const
    {
        std::vector<RecordedRequest> service;
        for (const RecordedRequest& request : ParseRecordedRequests (peer->Requests ())) {
            if (request.path.rfind ("/v3/", 0) == 0)
                service.push_back (request);
        }
        return service;
    }

    testsupport::CloudResponse AskPeerForIssue (long id) const
    {
        return peer->Request ("GET", kIssues + "/" + std::to_string (id),
                              {{"Authorization", "Bearer " + peer->MintToken ("alice")}});
    }
    // The issue as the peer holds it now.
    rapidjson::Document PeerIssue (long id) const
    {
        rapidjson::Document issue;
        issue.Parse (AskPeerForIssue (id).body.c_str ());
        return issue;
    }
    // Whether the peer lists the issue (an archived one it does not).
    bool PeerListsIssue (long id) const { return AskPeerForIssue (id).status == 200; }

    std::string RecordPath (const char* name) const
    {
        return (Scratch () / (std::string (name) + "-" + std::to_string (getpid ()))).string ();
    }

    std::unique_ptr<testsupport::CloudPeer> peer;
    std::unique_ptr<authtest::SignedInSession> session;
    std::shared_ptr<sessiontests::ScriptedPageWindow> issuePalette;
};

TEST_F (IssueActionsTest, AQuickUpdateSendsTheWholeIssueWithOnlyTheGivenFieldsReplaced)
{
    struct Case {
        const char* request;
        std::vector<std::pair<const char*, long>> changed;
    };
    const Case cases[] = {
        {R"({"IssueId":5001,"StatusId":1302})", {{"StatusId", 1302}}},
        {R"({"IssueId":5001,"AssignedTo":4,"PriorityId":1204})", {{"AssignedToUserId", 4}, {"PriorityId", 1204}}},
        {R"({"IssueId":5001,"TypeId":1402})", {{"TypeId", 1402}}},
    };
    for (const Case& c : cases) {
        peer->Reset ();  // the seed data again, and no request recorded
        const rapidjson::Document before = PeerIssue (5001);
        EXPECT_TRUE (Call ("issueQuickUpdate", Text (c.request)).IsBool (true)) << c.request;
        const std::vector<RecordedRequest> sent = ServiceRequests ();
        ASSERT_FALSE (sent.empty ());
        const RecordedRequest& update = sent.back ();
        EXPECT_EQ (update.method, "PUT") << c.request;
        EXPECT_EQ (update.path, kIssues + "/5001") << c.request;
        rapidjson::Document body;
        body.Parse (update.body.c_str ());
        ASSERT_TRUE (body.IsObject ()) << update.body;
        // The body carries the issue as it was, but for the fields the request gave.
        for (const char* same : {"Title", "Description", "Group"})
            EXPECT_EQ (std::string (body[same].GetString ()), before[same].GetString ()) << same;
        // Body field and the issue's nested record it names by id.
        const std::pair<const char*, const char*> fields[] = {{"StatusId", "Status"},
                                                              {"PriorityId", "Priority"},
                                                              {"TypeId", "Type"},
                                                              {"ProjectPhaseId", "ProjectPhase"},
                                                              {"ProjectZoneId", "ProjectZone"},
                                                              {"AssignedToUserId", "AssignedTo"}};
        for (const auto& [field, record] : fields) {
            std::optional<long> expected;
            if (before[record].IsObject ())
                expected = before[record]["Id"].GetInt64 ();
            for (const auto& [name, value] : c.changed)
                expected = std::string (name) == field ? std::optional<long> (value) : expected;
            if (!expected) {
                EXPECT_TRUE (!body.HasMember (field) || body[field].IsNull ()) << field << " in " << update.body;
                continue;
            }
            ASSERT_TRUE (body.HasMember (field) && body[field].IsInt64 ()) << field << " in " << update.body;
            EXPECT_EQ (body[field].GetInt64 (), *expected) << field << " after " << c.request;
        }
        // The peer now holds the change.
        const rapidjson::Document after = PeerIssue (5001);
        for (const auto& [field, record] : fields) {
            for (const auto& [name, value] : c.changed) {
                if (std::string (name) == field) {
                    EXPECT_EQ (after[record]["Id"].GetInt64 (), value) << record;
                }
            }
        }
        EXPECT_EQ (std::string (after["Title"].GetString ()), before["Title"].GetString ());
    }
}

TEST_F (IssueActionsTest, AQuickUpdateThatCannotBeMadeAnswersFalse)
{
    // No "IssueId", or text that is no JSON object: nothing is sent.
    for (const char* request : {R"({"StatusId":1302})", "not json", "[5001]"}) {
        EXPECT_TRUE (Call ("issueQuickUpdate", Text (request)).IsBool (false)) << request;
        EXPECT_TRUE (ServiceRequests ().empty ()) << request;
    }
    // An issue the service does not have: no update is sent.
    EXPECT_TRUE (Call ("issueQuickUpdate", Text (R"({"IssueId":9999,"StatusId":1302})")).IsBool (false));
    for (const RecordedRequest& request : ServiceRequests ())
        EXPECT_EQ (request.method, "GET");
    // The service refuses the update.
    peer->Fail ("PUT", ".*", 500);
    EXPECT_TRUE (Call ("issueQuickUpdate", Text (R"({"IssueId":5001,"StatusId":1302})")).IsBool (false));
    EXPECT_EQ (PeerIssue (5001)["Status"]["Id"].GetInt64 (), 1301);
    // Without a current project nothing is sent.
    AppState::getInstance ()->ClearState ();
    peer->Reset ();
    EXPECT_TRUE (Call ("issueQuickUpdate", Text (R"({"IssueId":5001,"StatusId":1302})")).IsBool (false));
    EXPECT_TRUE (ServiceRequests ().empty ());
}

TEST_F (IssueActionsTest, ArchivingSendsTheFixedBodyAndTheListAppliesItsFilterEvenWhenRefused)
{
    peer->Fail ("PATCH", ".*", 500);
    EXPECT_TRUE (Call ("archiveIssue", Integer (5002)).IsBool (false));
    EXPECT_EQ (issuePalette->scripts, std::vector<std::string> {"ApplyFilter();"});
    EXPECT_TRUE (PeerListsIssue (5002));

    peer->Reset ();
    issuePalette->scripts.clear ();
    EXPECT_TRUE (Call ("archiveIssue", Integer (5002)).IsBool (true));
    const std::vector<RecordedRequest> sent = ServiceRequests ();
    ASSERT_EQ (sent.size (), 1u);
    EXPECT_EQ (sent[0].method, "PATCH");
    EXPECT_EQ (sent[0].path, kIssues + "/5002");
    rapidjson::Document body;
    body.Parse (sent[0].body.c_str ());
    ASSERT_TRUE (body.IsObject ()) << sent[0].body;
    EXPECT_TRUE (body["ArchiveIssue"].GetBool ());
    EXPECT_EQ (issuePalette->scripts, std::vector<std::string> {"ApplyFilter();"});
    EXPECT_FALSE (PeerListsIssue (5002));

    // Without a current hub nothing is sent and the list is left alone.
    AppState::getInstance ()->ClearState ();
    peer->Reset ();
    issuePalette->scripts.clear ();
    EXPECT_TRUE (Call ("archiveIssue", Integer (5003)).IsBool (false));
    EXPECT_TRUE (ServiceRequests ().empty ());
    EXPECT_TRUE (issuePalette->scripts.empty ());
}

TEST_F (IssueActionsTest, OpenOnWebOpensTheIssuesNumberedAddressUnderTheDeploymentsDomain)
{
    const std::string record = RecordPath ("opened");
    const testsupport::ScopedEnv out ("ARGV_RECORDER_OUT", record);
    // Issue 5001 is number 1 of project 101.
    EXPECT_TRUE (Call ("openIssueOnWeb", Integer (5001)).IsBool (true));
    const std::optional<std::vector<std::string>> opened = OpenedWith (record, 20s);
    ASSERT_TRUE (opened.has_value ());
    EXPECT_EQ (*opened, std::vector<std::string> {"https://nordbau.peer.test/Projects/101/Issues/1"});

    // The fetch relay lets pages reach the same domain.
    EXPECT_EQ (velmora::services::fetchrelay::RelayHosts::FromConfiguration ().domainSuffix,
               GS::UniString (".peer.test"));

    // An issue the service does not have opens nothing.
    const std::string missing = RecordPath ("missing");
    const testsupport::ScopedEnv outMissing ("ARGV_RECORDER_OUT", missing);
    EXPECT_TRUE (Call ("openIssueOnWeb", Integer (9999)).IsBool (false));
    EXPECT_FALSE (OpenedWith (missing, 500ms).has_value ());
}

// A hub whose name cannot be the first label of a host name.
class HostileHubNameTest : public IssueActionsTest {
protected:
    std::string HubName () const override { return "evil.test/x?"; }
};

TEST_F (HostileHubNameTest, OpenOnWebOpensNothingAndAsksNothing)
{
    const std::string record = RecordPath ("hostile");
    const testsupport::ScopedEnv out ("ARGV_RECORDER_OUT", record);
    EXPECT_TRUE (Call ("openIssueOnWeb", Integer (5001)).IsBool (false));
    EXPECT_TRUE (ServiceRequests ().empty ());
    // A later browser start writes its own record; by then a start for the call above would have
    // written one too.
    const std::string later = RecordPath ("later");
    {
        const testsupport::ScopedEnv outLater ("ARGV_RECORDER_OUT", later);
        ASSERT_TRUE (velmora::extension::Shell::OpenProcessNoWait (ARGV_RECORDER, "https://later.test/"));
    }
    ASSERT_TRUE (OpenedWith (later, 20s).has_value ());
    EXPECT_FALSE (OpenedWith (record, 200ms).has_value ());
}

TEST_F (IssueActionsTest, AvailabilityQuestionsAboutOneIssueFetchItOnceAndAnotherIssueReplacesIt)
{
    const char* first = R"({"IssueId":5001,"ViewPointId":30001})";
    EXPECT_THAT (Call ("getIssueActions", Text (first)).Text (), ::testing::HasSubstr ("\"CanEditIssue\":true"));
    const std::size_t afterFirst = ServiceRequests ().size ();
    EXPECT_GT (afterFirst, 0u);
    EXPECT_THAT (Call ("getViewpointActions", Text (first)).Text (), ::testing::HasSubstr ("\"CanOpen\":true"));
    EXPECT_THAT (Call ("getIssueActions", Text (first)).Text (), ::testing::HasSubstr ("\"CanEditIssue\":true"));
    EXPECT_EQ (ServiceRequests ().size (), afterFirst) << "the cached issue was fetched again";

    // Changing the issue here drops the kept copy: the next question reads the issue again, and
    // an archived issue is one the service no longer gives.
    struct Change {
        const char* function;
        GS::Ref<JS::Base> argument;
        const char* answerHolds;
    };
    for (const Change& change :
         {Change {"issueQuickUpdate", Text (R"({"IssueId":5001,"StatusId":1302})"), "\"CanEditIssue\":true"},
          Change {"archiveIssue", Integer (5001), "{}"}}) {
        EXPECT_TRUE (Call (change.function, change.argument).IsBool (true)) << change.function;
        EXPECT_FALSE (AppState::getInstance ()->getCurrentIssueX ().HasValue ()) << change.function;
        const std::size_t afterChange = ServiceRequests ().size ();
        EXPECT_THAT (Call ("getIssueActions", Text (first)).Text (), ::testing::HasSubstr (change.answerHolds))
            << change.function;
        EXPECT_GT (ServiceRequests ().size (), afterChange) << change.function;
    }
    const std::size_t afterUpdate = ServiceRequests ().size ();

    // Another issue is fetched and replaces it.
    EXPECT_THAT (Call ("getIssueActions", Text (R"({"IssueId":5002})")).Text (),
                 ::testing::HasSubstr ("\"CanEditIssue\":true"));
    EXPECT_GT (ServiceRequests ().size (), afterUpdate);
    ASSERT_TRUE (AppState::getInstance ()->getCurrentIssueX ().HasValue ());
    EXPECT_EQ (AppState::getInstance ()->getCurrentIssueX ()->Id.Get (), 5002);

    // An issue the service does not have: "{}", and the cache keeps what it held.
    EXPECT_TRUE (Call ("getIssueActions", Text (R"({"IssueId":9999})")).IsText ("{}"));
    EXPECT_TRUE (Call ("getViewpointActions", Text (R"({"IssueId":9999,"ViewPointId":1})")).IsText ("{}"));
    EXPECT_EQ (AppState::getInstance ()->getCurrentIssueX ()->Id.Get (), 5002);
}

// Every action goes through the script object's guard: a page from elsewhere gets undefined and
// reaches neither the service nor the browser.
TEST_F (IssueActionsTest, APageFromElsewhereGetsNoActionServed)
{
    const std::string record = RecordPath ("foreign");
    const testsupport::ScopedEnv out ("ARGV_RECORDER_OUT", record);
    issuePalette->page.Navigate ("https://elsewhere.test/index.html");
    struct Case {
        const char* function;
        GS::Ref<JS::Base> argument;
    };
    const Case cases[] = {
        {"issueQuickUpdate", Text (R"({"IssueId":5001,"StatusId":1302})")},
        {"getUiActions", {}},
        {"getIssueActions", Text (R"({"IssueId":5004})")},
        {"getViewpointActions", Text (R"({"IssueId":5004,"ViewPointId":1})")},
        {"openIssueOnWeb", Integer (5001)},
        {"archiveIssue", Integer (5001)},
    };
    for (const Case& c : cases)
        EXPECT_TRUE (Call (c.function, c.argument).IsUndefined ()) << c.function;
    EXPECT_TRUE (ServiceRequests ().empty ());
    EXPECT_TRUE (issuePalette->scripts.empty ());
    EXPECT_FALSE (OpenedWith (record, 200ms).has_value ());
}

}  // namespace
