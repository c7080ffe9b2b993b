// The add-on's pages in the real browser: the issue palette shows the service's page from the
// cloud peer over TLS (the test CA trusted by its key), and the page drives the add-on through
// "ACAPI" with real promises and values: hubs, projects and issues of the signed-in user; a
// wrong argument kind; a page of another origin; a script the add-on runs in the page.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "BrowserWindowRegistrations.hpp"
#include "ChromiumEngine.hpp"
#include "CloudPeer.hpp"
#include "DGBrowser.hpp"
#include "DGDialog.hpp"
#include "DGPanel.hpp"
#include "FileSystem.hpp"
#include "StandIn/SpecialFolders.hpp"
#include "PaletteIdentifiers.hpp"
#include "RS.hpp"
#include "ScratchFiles.hpp"
#include "ScriptValueJson.hpp"
#include "SignedInSession.hpp"
#include "StandIn/Host.hpp"
#include "Windows.hpp"
#include "ctrl_PaletteController.hpp"
#include "srv_AppState.hpp"
#include "srv_Config.hpp"

namespace {

using namespace std::chrono_literals;
using Id = velmora::qvWebEngine::PaletteIdentifiers;
using velmora::controllers::PaletteController;

constexpr GSResModule OwnModule = 7;
constexpr const char* VersionText = "Corvanta Connector 1.2.3";
constexpr const char* Nordbau = "Nordbau Engineering";
constexpr const char* Riverside = "Riverside Office Tower";

// The configuration service reads its hosts once per process: every case shares this deployment
// (identity provider, service and pages all at the cloud peer on 127.0.0.1).
class PagesDeployment : public ::testing::Environment {
public:
    void SetUp () override
    {
        namespace cfg = velmora::services::configuration;
        static testsupport::ScratchFolder settings;
        const testsupport::ScopedEnv auth (cfg::AuthHostVariable, std::string ("127.0.0.1"));
        const testsupport::ScopedEnv api (cfg::ApiHostVariable, std::string ("127.0.0.1"));
        const testsupport::ScopedEnv client (cfg::ClientIdVariable,
                                             std::string (testsupport::CloudPeer::kDefaultClientId));
        const testsupport::ScopedEnv web (cfg::WebHostVariable, std::string ("127.0.0.1"));
        StandIn::SetSpecialFolder (IO::FileSystem::UserPreferences, GS::UniString (settings.Path ().c_str ()));
        velmora::services::ConfigService::InitialiseSetPrefix ("corvanta-browser-pages.cnf");
        velmora::services::ConfigService::getInstance ();
        StandIn::SetResourceString (OwnModule, 32000, 2, VersionText);
        velmora::qvWebEngine::RegisterBrowserWindows (OwnModule);
        // A dialog's page answers from the browser's own processes, which a busy machine may
        // hold up for long: the bound on a dialog's idle spell only ends a dialog left open.
        StandIn::SetModalLoopIdleBound (std::chrono::seconds (60));
    }
};

const ::testing::Environment* const deployment = ::testing::AddGlobalTestEnvironment (new PagesDeployment);

class BrowserPagesTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        if (access ("/usr/bin/chromium", X_OK) != 0)
            GTEST_SKIP () << "/usr/bin/chromium is not installed (scripts/setup.sh installs it)";
        velmora::services::AppState::getInstance ()->ClearState ();
        peer = std::make_unique<testsupport::CloudPeer> ();
        session = std::make_unique<authtest::SignedInSession> (*peer);
        ASSERT_TRUE (session->SignIn ()) << session->LastBrowser ().output;
        StandIn::ChromiumSettings settings;
        settings.trustedCertificates = peer->CaPath ();
        StandIn::UseChromium (settings);
        StandIn::ClearReports ();
    }

    void TearDown () override
    {
        PaletteController::DispIfNeeded ();
        StandIn::StopChromium ();
        StandIn::SetBrowserEngineFactory ({});
    }

    // Shows the issue palette and answers its page once the page is ready.
    StandIn::ChromiumEngine* ShowIssuePalette ()
    {
        PaletteController::getInstance ()->Show (Id::Issues);
        DG::Panel* panel = StandIn::FindPanel ("Haldorin Zuvane");
        if (panel == nullptr)
            return nullptr;
        for (DG::Item* item : panel->GetItems ()) {
            if (auto* control = dynamic_cast<DG::Browser*> (item))
                page = StandIn::ChromiumEngineOf (*control);
        }
        return page;
    }

    // Runs the host's loop until the page's state is the given one (or a failure).
    std::string WaitForState (const std::string& expected)
    {
        std::string state;
        StandIn::RunUntil (
            [&] {
                page->Evaluate ("document.body ? (document.body.dataset.state || '') : ''", state);
                return state == "\"" + expected + "\"" || state.find ("failed") != std::string::npos;
            },
            30s);
        return state.size () >= 2 ? state.substr (1, state.size () - 2) : state;
    }

    std::string Evaluate (const std::string& expression)
    {
        std::string json;
        EXPECT_TRUE (page->Evaluate (expression, json)) << expression << ": " << json;
        return json;
    }

    static std::vector<std::string> Reports (bool alerts)
    {
        std::vector<std::string> texts;
        for (const StandIn::Report& report : StandIn::Reports ()) {
            if (report.alert == alerts)
                texts.push_back (report.text);
        }
        return texts;
    }

    std::unique_ptr<testsupport::CloudPeer> peer;
    std::unique_ptr<authtest::SignedInSession> session;
    StandIn::ChromiumEngine* page = nullptr;
};

TEST_F (BrowserPagesTest, TheIssuePageListsHubsProjectsAndIssuesThroughTheAddOn)
{
    ASSERT_NE (ShowIssuePalette (), nullptr);
    ASSERT_EQ (WaitForState ("ready"), "ready");
    EXPECT_EQ (page->GetURL ().ToUtf8 (), "https://127.0.0.1/index.html");
    EXPECT_EQ (Evaluate ("document.getElementById('version').textContent"),
               "\"Add-on: " + std::string (VersionText) + "\"");
    const std::string hubs = Evaluate ("[...document.querySelectorAll('#hub option')].map(o => o.text)");
    EXPECT_NE (hubs.find (Nordbau), std::string::npos) << hubs;
    const std::string projects = Evaluate ("[...document.querySelectorAll('#project option')].map(o => o.text)");
    EXPECT_NE (projects.find (Riverside), std::string::npos) << projects;

    // The add-on runs a script in its page: the user's choice, made in the page.
    PaletteController::getInstance ()->ExecuteJs (
        Id::Issues, GS::UniString (("choose('" + std::string (Nordbau) + "', '" + Riverside + "')").c_str ()));
    ASSERT_EQ (WaitForState ("listed"), "listed");
    EXPECT_EQ (Evaluate ("document.querySelectorAll('#issues li').length"), "25");
    // Every row is one of the project's own issues, each once.
    EXPECT_EQ (Evaluate ("new Set([...document.querySelectorAll('#issues li')].filter(li => "
                         "/^#\\d+ \\S/.test(li.textContent)).map(li => li.textContent)).size"),
               "25");
    const std::string requests = peer->Requests ();
    EXPECT_NE (requests.find ("/projects/101/Issues?"), std::string::npos) << "the issues came from the service";
    const std::string summary = Evaluate ("document.getElementById('summary').textContent");
    EXPECT_NE (summary.find ("Riverside Office Tower: 25 issues on page 1 of 2"), std::string::npos) << summary;
    EXPECT_TRUE (Reports (true).empty ());

    // The peer serves a page at every page address of the add-on.
    for (const char* file : {"index.html", "createIssue.html", "editIssue.html", "multiEditIssue.html",
                             "viewpoint.html", "createIssueView.html", "exportWindow.html", "exportStatus.html"}) {
        const testsupport::CloudResponse response = peer->Request ("GET", std::string ("/") + file);
        EXPECT_EQ (response.status, 200) << file;
        EXPECT_NE (response.body.find ("<script src=\"pages.js\"></script>"), std::string::npos) << file;
    }
}

TEST_F (BrowserPagesTest, ANestedArrayEndsTheCallWithoutAnAlertAndThePageGetsUndefined)
{
    ASSERT_NE (ShowIssuePalette (), nullptr);
    ASSERT_EQ (WaitForState ("ready"), "ready");
    page->ExecuteJS ("ACAPI.setWindowTitle([[1, 2], ['x']]).then((v) => pages.state('title ' + typeof v));");
    EXPECT_EQ (WaitForState ("title undefined"), "title undefined");
    EXPECT_EQ (Reports (true), std::vector<std::string> ()) << "an argument of another kind is no failure";
    EXPECT_EQ (StandIn::FindPanel ("Haldorin Zuvane") != nullptr, true) << "the title was not changed";
}

TEST_F (BrowserPagesTest, APageOfAnotherOriginGetsUndefined)
{
    ASSERT_NE (ShowIssuePalette (), nullptr);
    ASSERT_EQ (WaitForState ("ready"), "ready");
    // A link in the page leads elsewhere: the same peer under another name is another origin.
    page->ExecuteJS ("location.href = 'https://localhost/index.html';");
    EXPECT_EQ (WaitForState ("no add-on"), "no add-on");
    EXPECT_EQ (page->GetURL ().ToUtf8 (), "https://localhost/index.html");
    EXPECT_EQ (Evaluate ("typeof ACAPI.getHubs"), "\"function\"") << "the object is there, its answers are not";
    const std::vector<std::string> refusals = Reports (false);
    ASSERT_FALSE (refusals.empty ());
    EXPECT_NE (refusals.front ().find ("refused"), std::string::npos) << refusals.front ();
    EXPECT_TRUE (Reports (true).empty ());
}

TEST_F (BrowserPagesTest, FramesInsideTheAddOnsPageGetNoObjectAndNoToken)
{
    // A frame of the same host at another port: a second peer there, both peers' CAs trusted.
    testsupport::CloudPeerOptions options;
    options.extraArgs = {"--port", "8443"};
    testsupport::CloudPeer otherPort (options);
    const testsupport::ScratchFolder scratch;
    const std::string trusted = (scratch.Path () / "trusted.pem").string ();
    {
        std::ofstream out (trusted);
        for (const std::string& ca : {peer->CaPath (), otherPort.CaPath ()})
            out << std::ifstream (ca).rdbuf ();
    }
    StandIn::ChromiumSettings settings;
    settings.trustedCertificates = trusted;
    StandIn::UseChromium (settings);

    ASSERT_NE (ShowIssuePalette (), nullptr);
    ASSERT_EQ (WaitForState ("ready"), "ready");
    std::string probe;
    {
        std::ifstream in (std::string (CORVANTA_PEERS_DIR) + "/pages/frame-probe.html");
        probe.assign (std::istreambuf_iterator<char> (in), std::istreambuf_iterator<char> ());
    }
    page->ExecuteJS (
        GS::UniString (("window.probes = [];"
                        "addEventListener('message', (e) => window.probes.push(e.data));"
                        "for (const src of ['https://127.0.0.1:8443/frame-probe.html', "
                        "'data:text/html;base64,' + btoa(" +
                        StandIn::ScriptStringLiteral (probe) +
                        ")]) {"
                        "  const f = document.createElement('iframe'); f.src = src; document.body.append(f);"
                        "}")
                           .c_str ()));
    // Each frame's report: "<scheme> <what it found of the host> <the answer to getAuthInfos>".
    std::string probes;
    EXPECT_TRUE (StandIn::RunUntil (
        [&] {
            page->Evaluate ("window.probes.map((p) => JSON.parse(p)).map((p) => `${p.from} ${p.found} ${p.auth}`)"
                            ".sort().join('|')",
                            probes);
            return probes.find ('|') != std::string::npos;
        },
        30s))
        << probes;
    EXPECT_EQ (probes, "\"data: undefined,undefined,undefined none|https: undefined,undefined,undefined none\"");
    // A call of the page itself, made after the frames' attempts, is answered after them.
    page->ExecuteJS ("ACAPI.getVersionInfo().then((v) => pages.state('own ' + v));");
    EXPECT_EQ (WaitForState ("own " + std::string (VersionText)), "own " + std::string (VersionText));
    EXPECT_NE (StandIn::FindPanel ("Haldorin Zuvane"), nullptr) << "the frames did not retitle the window";
    EXPECT_EQ (StandIn::FindPanel ("framed"), nullptr);
}

TEST_F (BrowserPagesTest, AForeignPageGetsNoCallServedWhileTheAddOnReloadsItsPage)
{
    ASSERT_NE (ShowIssuePalette (), nullptr);
    ASSERT_EQ (WaitForState ("ready"), "ready");
    for (int round = 0; round < 5; ++round) {
        // A link leads to a page of another origin that calls the add-on without pause ...
        page->ExecuteJS ("location.href = 'https://localhost/caller.html';");
        std::string state;
        EXPECT_TRUE (StandIn::RunUntil (
            [&] {
                page->Evaluate ("document.body ? (document.body.dataset.state || '') : ''", state);
                return state == "\"calling\"";
            },
            30s))
            << "round " << round << ": " << state;
        // ... while the add-on reloads its own page.
        PaletteController::getInstance ()->Reload (Id::Issues, nullptr);
        ASSERT_EQ (WaitForState ("ready"), "ready") << "round " << round;
        EXPECT_EQ (page->GetURL ().ToUtf8 (), "https://127.0.0.1/index.html");
    }
    EXPECT_EQ (StandIn::FindPanel ("foreign"), nullptr) << "a foreign call was served as the add-on's page";
    EXPECT_NE (StandIn::FindPanel ("Haldorin Zuvane"), nullptr);
    const std::vector<std::string> refusals = Reports (false);
    ASSERT_FALSE (refusals.empty ());
    EXPECT_LE (refusals.size (), 10u) << "refusals are reported once per page and function, with a count";
}

// A link leads the palette elsewhere while the add-on sends its scripts without pause, each one
// after the add-on's check that the page is its own. The host learns that the foreign page
// committed only when the browser's event reaches its loop; a script the browser gets meanwhile
// must not run in the foreign page. Each script would count itself there.
TEST_F (BrowserPagesTest, NoScriptOfTheAddOnRunsInAForeignPageWhileItArrives)
{
    ASSERT_NE (ShowIssuePalette (), nullptr);
    ASSERT_EQ (WaitForState ("ready"), "ready");
    const std::string foreign = "https://localhost/index.html";
    const GS::UniString marker ("window.addOnScripts = (window.addOnScripts || 0) + 1;");
    for (int round = 0; round < 3; ++round) {
        // The add-on's scripts run in its own page.
        PaletteController::getInstance ()->ExecuteJs (Id::Issues, marker);
        std::string own;
        EXPECT_TRUE (
            StandIn::RunUntil ([&] { return page->Evaluate ("window.addOnScripts || 0", own) && own == "1"; }, 30s))
            << "round " << round << ": " << own;

        page->ExecuteJS (GS::UniString (("location.href = '" + foreign + "';").c_str ()));
        int sent = 0;
        const auto deadline = std::chrono::steady_clock::now () + 30s;
        while (page->GetURL ().ToUtf8 () != foreign && std::chrono::steady_clock::now () < deadline) {
            PaletteController::getInstance ()->ExecuteJs (Id::Issues, marker);
            ++sent;
            // One round trip to the page per script, so the scripts never pile up in the browser,
            // and every script sent so far has reached it.
            std::string ignored;
            page->Evaluate ("0", ignored);
            StandIn::RunPending ();
        }
        ASSERT_EQ (page->GetURL ().ToUtf8 (), foreign) << "round " << round;
        ASSERT_EQ (WaitForState ("no add-on"), "no add-on") << "round " << round;
        EXPECT_EQ (Evaluate ("window.addOnScripts || 0"), "0")
            << "round " << round << ": scripts of the add-on ran in the foreign page (" << sent << " sent)";

        PaletteController::getInstance ()->Reload (Id::Issues, nullptr);
        ASSERT_EQ (WaitForState ("ready"), "ready") << "round " << round;
    }
}

}  // namespace

// The create page in its dialog: the issue palette's button opens it, the page shows the view the
// add-on captured and creates the issue with it; the list then shows the new issue from page one.
TEST_F (BrowserPagesTest, TheCreatePageMakesAnIssueFromTheView)
{
    ASSERT_NE (ShowIssuePalette (), nullptr);
    ASSERT_EQ (WaitForState ("ready"), "ready");
    page->ExecuteJS (GS::UniString (("choose('" + std::string (Nordbau) + "', '" + Riverside + "')").c_str ()));
    ASSERT_EQ (WaitForState ("listed"), "listed");

    // The user waits in the dialog until its page shows the view, then fills in the form.
    std::string dialogState;
    bool filledIn = false;
    StandIn::PostUserAction ([&] {
        DG::ModalDialog* dialog = StandIn::TopModalDialog ();
        ASSERT_NE (dialog, nullptr);
        StandIn::ChromiumEngine* form = nullptr;
        for (DG::Item* item : dialog->GetItems ()) {
            if (auto* control = dynamic_cast<DG::Browser*> (item))
                form = StandIn::ChromiumEngineOf (*control);
        }
        ASSERT_NE (form, nullptr);
        StandIn::RunUntil (
            [&] {
                form->Evaluate ("document.body ? (document.body.dataset.state || '') : ''", dialogState);
                return dialogState == "\"ready\"" || dialogState.find ("failed") != std::string::npos;
            },
            30s);
        if (dialogState != "\"ready\"") {
            StandIn::ClickCloseBox (*dialog);
            return;
        }
        form->ExecuteJS ("fillInAndCreate('Sleeve missing at the shaft', 'Made in the create page')");
        filledIn = true;
    });
    page->ExecuteJS ("document.getElementById('new').click()");
    StandIn::RunUntil (
        [&] {
            return filledIn && StandIn::FindPanel ("Create Issue") == nullptr &&
                   peer->Requests ().find ("/Viewpoints\"") != std::string::npos;
        },
        60s);
    ASSERT_TRUE (filledIn) << dialogState;
    EXPECT_EQ (StandIn::FindPanel ("Create Issue"), nullptr);
    const std::string requests = peer->Requests ();
    EXPECT_NE (requests.find (R"(Sleeve missing at the shaft)"), std::string::npos);
    const std::string uploads = peer->Uploads ();
    EXPECT_NE (uploads.find ("\"kind\":\"viewpoint\""), std::string::npos) << uploads.substr (0, 400);
    EXPECT_NE (uploads.find ("image/png"), std::string::npos);
    // The add-on asked the list to show page one again: the new issue is on it.
    std::string list;
    StandIn::RunUntil (
        [&] {
            page->Evaluate ("document.getElementById('issues').textContent", list);
            return list.find ("Sleeve missing at the shaft") != std::string::npos;
        },
        30s);
    EXPECT_NE (list.find ("Sleeve missing at the shaft"), std::string::npos) << list;
    EXPECT_TRUE (Reports (true).empty ());
}
