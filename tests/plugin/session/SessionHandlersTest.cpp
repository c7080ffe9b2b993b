// The session, hub, project and issue-list page handlers after a real sign-in against the cloud
// peer (identity provider and service), each case in its own network namespace and process.
#include <atomic>
#include <chrono>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "ClientPeerFixture.hpp"
#include "RecordingWindow.hpp"
#include "PaletteIdentifiers.hpp"
#include "ScriptedEngine.hpp"
#include "UI_BrowserWindow.hpp"
#include "bridge/BrowserCallbacksJS.hpp"
#include "ctrl_PaletteController.hpp"
#include "SignedInSession.hpp"
#include "PeerDeployment.hpp"
#include "ScratchFiles.hpp"
#include "SessionDeployment.hpp"
#include "bridge/WebIncommingInteractions.hpp"
#include "connection/Auth_Authenticator.hpp"
#include "connection/srv_Authentication.hpp"
#include "json/Json.hpp"
#include "srv_AppState.hpp"
#include "srv_Config.hpp"

namespace {

using clienttest::ParseRecordedRequests;
using clienttest::RecordedRequest;
using ::testing::HasSubstr;
using velmora::services::AppState;
using velmora::services::WebIncommingInteractions;

using sessiontest::kSettingsFile;
using sessiontest::SettingsFolder;
// Hub id that the cloud peer lists first; the tests choose it as the current hub.
constexpr const char* kNordbau = "4f1c2b7e-9a35-4d8e-b6a1-2c7e5f903d18";
// The same hub id in upper case, to check that hubs are matched ignoring case while the state
// keeps the listed spelling.
constexpr const char* kNordbauUpper = "4F1C2B7E-9A35-4D8E-B6A1-2C7E5F903D18";
// A second hub id, passed only in a query whose hub GetIssues does not heed.
constexpr const char* kAlpine = "a8d3e6f1-27c4-4b9a-8e5d-71f0c3b2a946";

// Serialises a model record with the add-on's JSON converter and answers it as UTF-8, so tests can
// search its text for field names and values.
template <typename T>
std::string Json (const T& record)
{
    return Velmora::Json::Converter<T>::ToString (record).ToUtf8 ();
}

using WindowId = velmora::qvWebEngine::PaletteIdentifiers;

using sessiontests::RecordingWindow;

// Fixture for the page handlers. Each case gets a fresh cloud peer and a sign-in session bound to
// it, while the application state, the authenticator and the windows are process-wide singletons
// that SetUp and TearDown bring back to a known start.
class SessionHandlersTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        // The application state and the windows are process-wide: each case starts from none.
        const auto state = AppState::getInstance ();
        // Drops hub, project, user and the rest before each case; without it a case would see the
        // project the previous case chose.
        state->ClearState ();
        // Page size 25 is what the script-object case expects as RequestedPageSize, since that
        // case does not set its own.
        state->SetPageSize (25);
        state->setClippingAreaOnlyState (false);
        // The peer must exist before the session, which is built on it; a new peer also starts
        // with no recorded requests, so Recorded counts only this case.
        peer = std::make_unique<testsupport::CloudPeer> ();
        session = std::make_unique<authtest::SignedInSession> (*peer);
    }

    // Disposes the palettes the controller made, so windows opened by a case do not carry into the
    // next one.
    void TearDown () override { velmora::controllers::PaletteController::DispIfNeeded (); }

    // Signs in through the session's browser flow with the given login, and shows the browser's
    // output on failure. ASSERT in a void helper returns only from the helper, so the calling test
    // goes on after a failed sign-in.
    void SignIn (const std::string& login = "alice")
    {
        testsupport::BrowserOptions options;
        options.login = login;
        ASSERT_TRUE (session->SignIn (options)) << session->LastBrowser ().output;
    }

    // The settings file sits in the process's settings folder under the fixed settings file name
    // shared with the deployment.
    static std::string SettingsPath () { return (SettingsFolder () / kSettingsFile).string (); }
    static std::string SettingsText ()
    {
        // Binary mode keeps every byte, including the trailing NUL the logout case expects; a
        // missing file gives empty text.
        std::ifstream in (SettingsPath (), std::ios::binary);
        return std::string (std::istreambuf_iterator<char> (in), {});
    }

    // Parses the peer's request record afresh on each call, so counts taken before and after a
    // handler show exactly what that handler sent.
    std::vector<RecordedRequest> Recorded () const { return ParseRecordedRequests (peer->Requests ()); }
    std::vector<std::string> ServicePaths () const
    {
        std::vector<std::string> paths;
        for (const RecordedRequest& request : Recorded ()) {
            // rfind with position 0 tests for a "/v3/" prefix, keeping service calls and leaving
            // out others such as "/connect/endsession".
            if (request.path.rfind ("/v3/", 0) == 0) {
                paths.push_back (request.path);
            }
        }
        return paths;
    }

    // Opens every window of the add-on but the reserved one, and answers what they record.
    std::vector<std::string>& OpenAllWindows ()
    {
        // Static so it outlives every window: each RecordingWindow keeps a reference to it, and
        // the windows live until the controller disposes them.
        static std::vector<std::string> log;
        const auto controller = velmora::controllers::PaletteController::getInstance ();
        // Identifiers 1 to 9 are cast to palette identifiers; 5 is skipped as the reserved one.
        for (int n = 1; n <= 9; ++n) {
            if (n == 5) {
                continue;
            }
            const auto id = static_cast<WindowId> (n);
            // The factory captures n by value, so each window records under its own number; for
            // example identifier 8 logs "hide 8".
            controller->RegisterFactory (id, [n] { return std::make_shared<RecordingWindow> (n, log); });
            // Every window gets the web host's index page as its address.
            controller->SetConfiguration_Url (id, [] { return GS::UniString ("https://pages.test/index.html"); });
            controller->Show (id);
        }
        // Cleared after showing, so the log holds only what happens once the windows are open.
        log.clear ();
        return log;
    }

    // Declared before session, so members are destroyed in reverse order and the session ends
    // before its peer.
    std::unique_ptr<testsupport::CloudPeer> peer;
    std::unique_ptr<authtest::SignedInSession> session;
};

// Hubs and projects come in the peer's order, and GetProject reads one project from a JSON request
// that names both its hub and its project.
TEST_F (SessionHandlersTest, ListsHubsAndProjectsAndReadsAProject)
{
    SignIn ();
    const GS::Array<corvanta::models::Hub> hubs = WebIncommingInteractions::GetHubs ();
    ASSERT_EQ (hubs.GetSize (), 2u);
    EXPECT_EQ (hubs[0].Id.Get (), kNordbau);

    const GS::Array<corvanta::models::ShortProject> projects = WebIncommingInteractions::GetProjects (kNordbau);
    ASSERT_EQ (projects.GetSize (), 2u);
    EXPECT_EQ (projects[0].Id.Get (), 101);

    const auto project =
        WebIncommingInteractions::GetProject (R"({"Hub":")" + std::string (kNordbau) + R"(","ProjectId":102})");
    ASSERT_TRUE (project.HasValue ());
    EXPECT_EQ (project->Id.Get (), 102);
    EXPECT_EQ (project->Name.Get (), "Harbour Logistics Hall");

    // Counted before the incomplete requests, so an equal count afterwards proves none of them was
    // sent.
    const std::size_t before = Recorded ().size ();
    // A missing ProjectId, a missing Hub and unparsable text each answer no project.
    for (const char* incomplete : {R"({"Hub":"x"})", R"({"ProjectId":101})", "not json"}) {
        EXPECT_FALSE (WebIncommingInteractions::GetProject (incomplete).HasValue ()) << incomplete;
    }
    EXPECT_EQ (Recorded ().size (), before) << "an incomplete request reached the service";
}

TEST_F (SessionHandlersTest, SetActiveProjectChoosesHubIgnoringCaseAndKeepsTheProject)
{
    SignIn ();
    // The upper-case hub id is accepted, and the check below expects the state to hold the id in
    // the spelling the service lists.
    EXPECT_TRUE (WebIncommingInteractions::SetActiveProject (R"({"Hub":")" + std::string (kNordbauUpper) +
                                                             R"(","ProjectId":101})"));
    const auto state = AppState::getInstance ();
    ASSERT_TRUE (state->getCurrentHub ().HasValue ());
    EXPECT_EQ (state->getCurrentHub ()->Id.Get (), kNordbau);
    const auto active = WebIncommingInteractions::GetActiveProject ();
    ASSERT_TRUE (active.HasValue ());
    EXPECT_EQ (active->Id.Get (), 101);
    // Choosing the project reads it from the service, so the last service call is that project's
    // path.
    EXPECT_EQ (ServicePaths ().back (), std::string ("/v3/hubs/") + kNordbau + "/projects/101");

    // A project the hub does not list: still true, the project is cleared and not asked for.
    const std::size_t before = ServicePaths ().size ();
    EXPECT_TRUE (
        WebIncommingInteractions::SetActiveProject (R"({"Hub":")" + std::string (kNordbau) + R"(","ProjectId":999})"));
    EXPECT_FALSE (state->getCurrentProject ().HasValue ());
    const std::vector<std::string> paths = ServicePaths ();
    // Exactly two calls follow, the hub list and the hub's project list; project 999 is never
    // read.
    ASSERT_EQ (paths.size (), before + 2);
    EXPECT_EQ (paths[before], "/v3/hubs");
    EXPECT_EQ (paths[before + 1], std::string ("/v3/hubs/") + kNordbau + "/projects");
    // The state's own setter also answers false for the same unlisted project.
    EXPECT_FALSE (state->SetActiveProject (kNordbau, 999)) << "no project is current";
}

TEST_F (SessionHandlersTest, SetActiveProjectRefusesAnUnknownHubOrAnIncompleteRequest)
{
    SignIn ();
    ASSERT_TRUE (
        WebIncommingInteractions::SetActiveProject (R"({"Hub":")" + std::string (kNordbau) + R"(","ProjectId":102})"));
    const auto state = AppState::getInstance ();

    // A request without ProjectId answers false before the hub is touched.
    EXPECT_FALSE (WebIncommingInteractions::SetActiveProject (R"({"Hub":")" + std::string (kNordbau) + "\"}"));
    EXPECT_TRUE (state->getCurrentHub ().HasValue ()) << "an incomplete request changed the hub";

    // An unknown hub answers false and clears the current hub, yet the current project stays at
    // 102.
    EXPECT_FALSE (WebIncommingInteractions::SetActiveProject (R"({"Hub":"no-such-hub","ProjectId":102})"));
    EXPECT_FALSE (state->getCurrentHub ().HasValue ());
    ASSERT_TRUE (state->getCurrentProject ().HasValue ()) << "an unknown hub keeps the project";
    EXPECT_EQ (state->getCurrentProject ()->Id.Get (), 102);

    // Without a current hub nothing that needs one reaches the service.
    const std::size_t before = Recorded ().size ();
    EXPECT_FALSE (WebIncommingInteractions::GetIssues (R"({"Page":1})").HasValue ());
    EXPECT_FALSE (WebIncommingInteractions::GetCurrentHubUserInfo ().HasValue ());
    EXPECT_EQ (Recorded ().size (), before);
}

// The issue page's setActiveProject in the last quarter of the token's life, whose requests reach
// the service only after the token's end: held back here, the call is made once the service refuses
// the token, while the add-on's clock still reads a second before the token's stated end. The
// add-on renews the token first and the project is chosen; with the old token handed out, the hub
// list was refused and the page showed "failed: the project was not chosen".
TEST_F (SessionHandlersTest, SetActiveProjectLateInTheTokensLifeChoosesTheProject)
{
    session.reset ();  // the listener ends before its peer, which leaves port 443 to the next one
    peer.reset ();
    testsupport::CloudPeerOptions options;
    // A four-second access token lifetime, so the clock below can be set inside its last quarter.
    options.accessTtlSeconds = 4;
    peer = std::make_unique<testsupport::CloudPeer> (options);
    session = std::make_unique<authtest::SignedInSession> (*peer);
    const auto engine = velmora::authentication::Authenticator::getInstance ();
    // The clock value is shared so the test can move it. The shared pointer keeps it alive for the
    // authenticator singleton, which holds the lambda beyond this case.
    const auto now = std::make_shared<std::atomic<GSTime>> (TIGetTime ());
    // From here the authenticator's idea of now is the stored value, not the wall clock.
    engine->SetClock ([now] { return now->load (); });
    SignIn ();
    // The token handed out at sign-in; the peer later refuses it once its real lifetime has
    // passed.
    const auto first = engine->RetrieveToken ();
    ASSERT_TRUE (first.HasValue ());
    const std::string firstToken = first->bearerToken.Get ().ToUtf8 ();
    *now = *now + 3;  // a second before the end of the provider's 4 s

    // Asks the service directly with the first token; a 401 shows its real lifetime is over while
    // the add-on's clock still reads 3 s in.
    const auto refused = [&] {
        return peer->Request ("GET", "/v3/hubs", {{"Authorization", "Bearer " + firstToken}}).status == 401;
    };
    // Polls for at most 30 s of real time, every 100 ms, so a slow peer fails the assertion
    // instead of hanging.
    const auto bound = std::chrono::steady_clock::now () + std::chrono::seconds (30);
    while (!refused () && std::chrono::steady_clock::now () < bound)
        std::this_thread::sleep_for (std::chrono::milliseconds (100));
    ASSERT_TRUE (refused ()) << "the service still takes the first token after 30 s";

    // Succeeds only if the add-on renews the token before its hub and project calls, since the old
    // token is now refused.
    EXPECT_TRUE (
        WebIncommingInteractions::SetActiveProject (R"({"Hub":")" + std::string (kNordbau) + R"(","ProjectId":101})"));
    const auto active = WebIncommingInteractions::GetActiveProject ();
    ASSERT_TRUE (active.HasValue ());
    EXPECT_EQ (active->Id.Get (), 101);
}

// Page size 10 and 28 open issues give 3 pages. startRecord is (page − 1) × 10 + 1: page 3 gives
// 21 and the last 8 issues, and page 4 gives 31 and none.
TEST_F (SessionHandlersTest, GetIssuesPagesTheCurrentProject)
{
    SignIn ();
    const auto state = AppState::getInstance ();
    ASSERT_TRUE (state->SetPageSize (10));
    ASSERT_TRUE (
        WebIncommingInteractions::SetActiveProject (R"({"Hub":")" + std::string (kNordbau) + R"(","ProjectId":101})"));
    struct Case {
        std::string query;
        long currentPage;
        std::string startRecord;
        std::size_t issues;
    };
    // Page 0, a negative page and a missing Page all fall back to page 1.
    const Case cases[] = {
        // "Hub" and "ProjectId" of the query have no effect.
        {R"({"Page":3,"Hub":")" + std::string (kAlpine) + R"(","ProjectId":102})", 3, "startRecord=21", 8},
        {R"({"Page":2})", 2, "startRecord=11", 10},
        {R"({})", 1, "startRecord=1", 10},
        {R"({"Page":0})", 1, "startRecord=1", 10},
        {R"({"Page":-4})", 1, "startRecord=1", 10},
        {R"({"Page":4})", 4, "startRecord=31", 0},
    };
    for (const Case& c : cases) {
        const auto page = WebIncommingInteractions::GetIssues (c.query.c_str ());
        ASSERT_TRUE (page.HasValue ()) << c.query;
        EXPECT_EQ (page->CurrentPage.Get (), c.currentPage) << c.query;
        EXPECT_EQ (page->RequestedPageSize.Get (), 10) << c.query;
        EXPECT_EQ (page->TotalPageCount.Get (), 3) << c.query;
        // The total of the paging header (the project's 28 open issues), not the page's length.
        EXPECT_EQ (page->ReturnedIssues.Get (), 28) << c.query;
        EXPECT_EQ (page->Issues.Get ().GetSize (), c.issues) << c.query;
        // The last recorded request is the issue read just made, because GetIssues is the only
        // call in the loop.
        const RecordedRequest request = Recorded ().back ();
        EXPECT_EQ (request.path, std::string ("/v3/hubs/") + kNordbau + "/projects/101/Issues") << c.query;
        ASSERT_TRUE (request.rawQuery.has_value ());
        EXPECT_THAT (*request.rawQuery, HasSubstr (c.startRecord)) << c.query;
        EXPECT_THAT (*request.rawQuery, HasSubstr ("returnCount=10")) << c.query;
    }

    // A page the service refuses answers nothing.
    peer->Fail ("GET", ".*/Issues$", 500);
    // A 500 from the service becomes an empty answer, not a partial page.
    EXPECT_FALSE (WebIncommingInteractions::GetIssues (R"({"Page":1})").HasValue ());
}

TEST_F (SessionHandlersTest, UserInfoDescribesTheSignedInUser)
{
    // A different login, so the user info must follow the signed-in user rather than a default
    // one.
    SignIn ("david");
    ASSERT_TRUE (
        WebIncommingInteractions::SetActiveProject (R"({"Hub":")" + std::string (kNordbau) + R"(","ProjectId":101})"));
    const auto user = WebIncommingInteractions::GetCurrentHubUserInfo ();
    ASSERT_TRUE (user.HasValue ());
    // The record is checked through its JSON text, so the serialised field names matter.
    EXPECT_THAT (Json (user.Get ()), HasSubstr ("\"Id\":4"));
    EXPECT_THAT (Json (user.Get ()), HasSubstr ("Okafor"));

    // A user list without the signed-in user (but with the id a fixed number would pick): nothing.
    peer->Fail ("GET", ".*/users$", 200, R"([{"User":{"Id":1892,"UserName":"fixed"}},{"User":{"Id":1}}])");
    // The peer answers 200 with a list that lacks the signed-in user; no user info is answered
    // rather than some other entry of the list.
    EXPECT_FALSE (WebIncommingInteractions::GetCurrentHubUserInfo ().HasValue ());
    // The user list was still requested, so the empty answer comes from the list's content.
    EXPECT_EQ (Recorded ().back ().path, std::string ("/v3/hubs/") + kNordbau + "/users");
}

// Only https pages of the web host on the default port get the access token, and the host's case
// does not matter. Plain http, another host, a host that only starts with pages.test, an explicit
// port or an empty address all get an empty token.
TEST_F (SessionHandlersTest, AuthInfoHandsTheAccessTokenOnlyToTheWebHostsPages)
{
    SignIn ();
    const std::string token =
        velmora::services::authentication::CorvantaAuthenticator::getInstance ()->getToken ().ToUtf8 ();
    ASSERT_FALSE (token.empty ());
    struct Case {
        const char* page;
        bool getsToken;
    };
    for (const Case& c :
         {Case {"https://pages.test/issues.html", true}, Case {"https://PAGES.test/x", true},
          Case {"http://pages.test/issues.html", false}, Case {"https://evil.test/", false},
          Case {"https://pages.test.evil.test/", false}, Case {"https://pages.test:8443/", false}, Case {"", false}}) {
        const auto info = WebIncommingInteractions::GetAuthInfo (c.page);
        EXPECT_EQ (info.Token.Get ().ToUtf8 (), c.getsToken ? token : std::string ()) << c.page;
        // RefreshToken is present but empty, and Expiration is present, whether or not the token
        // was handed out.
        EXPECT_TRUE (info.RefreshToken.HasValue ()) << c.page;
        EXPECT_TRUE (info.RefreshToken.Get ().IsEmpty ()) << c.page;
        EXPECT_TRUE (info.Expiration.HasValue ()) << c.page;
    }
}

TEST_F (SessionHandlersTest, LogOutSignsOutClearsTheStateAndWritesNoToken)
{
    SignIn ();
    // The windows are opened first, so the log captures the hides and the cookie clearing that
    // LogOut causes.
    const std::vector<std::string>& windowLog = OpenAllWindows ();
    ASSERT_TRUE (
        WebIncommingInteractions::SetActiveProject (R"({"Hub":")" + std::string (kNordbau) + R"(","ProjectId":101})"));
    const auto state = AppState::getInstance ();
    ASSERT_TRUE (state->SetPageSize (10));
    // Page size and clipping flag get values other than the defaults, so the later checks show
    // that LogOut keeps them.
    state->setClippingAreaOnlyState (true);
    // A settings record as an older settings file left it: with a refresh token.
    const auto settings = velmora::services::ConfigService::getInstance ()->GetUserConfiguration ();
    settings->RefreshToken.Set ("rt-old");
    // IsolateIssues is set to show that user settings other than the token survive the rewrite.
    settings->IsolateIssues.Set (true);

    EXPECT_TRUE (WebIncommingInteractions::LogOut ());

    // Every window but the export overview is hidden, in a fixed order; the issue list's cookies go.
    EXPECT_EQ (windowLog, (std::vector<std::string> {"hide 8", "hide 2", "hide 7", "hide 1", "hide 3", "hide 6",
                                                     "hide 4", "cookies 1"}));
    // The authenticator is signed out, and the last request is the provider's end-session call.
    EXPECT_FALSE (velmora::services::authentication::CorvantaAuthenticator::getInstance ()->IsAuthenticated ());
    EXPECT_EQ (Recorded ().back ().path, "/connect/endsession");
    EXPECT_FALSE (state->getCurrentHub ().HasValue ());
    EXPECT_FALSE (state->getCurrentProject ().HasValue ());
    EXPECT_EQ (state->getPageSize (), 10);
    EXPECT_TRUE (state->getClippingAreaOnlyState ());
    // The rewritten file holds only IsolateIssues, 22 characters of JSON plus a trailing NUL for
    // 23 bytes, with no RefreshToken.
    EXPECT_EQ (SettingsText (), std::string ("{\"IsolateIssues\":true}\0", 23));

    const auto signedOut = WebIncommingInteractions::GetAuthInfo ("https://pages.test/issues.html");
    // Once signed out, the token and refresh token are empty and no Expiration field is written.
    EXPECT_EQ (Json (signedOut), R"({"Token":"","RefreshToken":""})");
    // The user id read at sign-in is gone too.
    EXPECT_FALSE (state->getUserId ().HasValue ());
}

// The same handlers as a page of the add-on calls them through the script object.
TEST_F (SessionHandlersTest, APageListsChoosesAndPagesThroughTheScriptObject)
{
    SignIn ();
    std::vector<std::string> log;
    // The window is made here rather than through the controller, and its page gets the script
    // object built for version "1.0" with this window passed to it.
    RecordingWindow window (1, log);
    window.page.RegisterObject (
        GS::Ref<JS::Object> (velmora::controllers::BrowserCallbacksJS::GenerateCBObject ("1.0", &window)));
    // Wraps text as a script value for the page's calls.
    auto text = [] (const char* value) { return GS::Ref<JS::Base> (new JS::Value (value)); };

    EXPECT_THAT (window.page.Call ("ACAPI", "getHubs").Text (), HasSubstr (kNordbau));
    EXPECT_THAT (window.page.Call ("ACAPI", "getProjects", text (kNordbau)).Text (), HasSubstr ("Riverside"));
    const std::string choice = R"({"Hub":")" + std::string (kNordbau) + R"(","ProjectId":101})";
    EXPECT_TRUE (window.page.Call ("ACAPI", "setActiveProject", text (choice.c_str ())).IsBool (true));
    EXPECT_THAT (window.page.Call ("ACAPI", "getActiveProject").Text (), HasSubstr ("\"Id\":101"));
    const std::string issues = window.page.Call ("ACAPI", "getIssues", text (R"({"Page":2})")).Text ();
    EXPECT_THAT (issues, HasSubstr ("\"CurrentPage\":2"));
    // 25 is the page size SetUp set, since this case does not change it.
    EXPECT_THAT (issues, HasSubstr ("\"RequestedPageSize\":25"));
    EXPECT_THAT (window.page.Call ("ACAPI", "getUserInfo").Text (), HasSubstr ("Hartmann"));
    EXPECT_THAT (window.page.Call ("ACAPI", "getAuthInfos").Text (), HasSubstr ("\"RefreshToken\":\"\""));
    EXPECT_THAT (window.page.Call ("ACAPI", "getArchicadVersion").Text (), HasSubstr ("\"Os\":"));
    {
        // Under the C locale the date format is "mm/dd/yy"; the variable is restored at the
        // closing brace.
        const testsupport::ScopedEnv locale ("LC_ALL", std::string ("C"));
        EXPECT_EQ (window.page.Call ("ACAPI", "getLocalDateFormat").Text (), "mm/dd/yy");
    }
    // A fetch over plain http to the peer answers code 0 and an empty body.
    EXPECT_EQ (window.page.Call ("ACAPI", "fetch", text (R"({"url":"http://127.0.0.1/","method":"GET"})")).Text (),
               R"({"Code":0,"Body":""})");

    EXPECT_TRUE (window.page.Call ("ACAPI", "logout").IsBool (true));
    // After logout the state holds no project, so getActiveProject and getIssues answer empty
    // text.
    EXPECT_EQ (window.page.Call ("ACAPI", "getActiveProject").Text (), "");
    EXPECT_EQ (window.page.Call ("ACAPI", "getIssues", text ("{}")).Text (), "");
}

}  // namespace
