// A signed-in session in project 101 of the cloud peer with issue 5001 open for editing, an edit
// script of the test's own in the add-on's folder of a scratch settings folder, a scratch
// temporary folder and the edit windows (3, 6) and the issue list (1) as recording windows.
#ifndef TESTS_PLUGIN_SESSION_EDITFIXTURE_HPP
#define TESTS_PLUGIN_SESSION_EDITFIXTURE_HPP

#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ClientPeerFixture.hpp"
#include "FileSystem.hpp"
#include "PaletteIdentifiers.hpp"
#include "RecordingWindow.hpp"
#include "ScratchFiles.hpp"
#include "SignedInSession.hpp"
#include "StandIn/SpecialFolders.hpp"
#include "bridge/BrowserCallbacksJS.hpp"
#include "bridge/WebIncommingInteractions.hpp"
#include "connection/srv_CorvantaClient.hpp"
#include "ctrl_PaletteController.hpp"
#include "lgx_EditImageWorkers.hpp"
#include "srv_AppState.hpp"

namespace sessiontests {

constexpr const char* kEditHub = "4f1c2b7e-9a35-4d8e-b6a1-2c7e5f903d18";
constexpr long kEditProject = 101;
const std::string kEditIssuePath = std::string ("/v3/hubs/") + kEditHub + "/projects/101/Issues/";

// Scripts standing in for the user's editor. Each writes its two arguments as one line to
// $EDIT_LOG first.
namespace scripts {
constexpr const char* kLog = "printf '%s|%s\\n' \"$1\" \"$2\" >> \"$EDIT_LOG\"\n";
// Draws: the picture grows by a few bytes.
const std::string kDraws = std::string (kLog) + "printf 'drawn' >> \"$1\"\n";
// Saves a change of the same size a moment later, most likely within the second of the write.
const std::string kRedraws =
    std::string (kLog) + "sleep 0.02\nprintf 'Z' | dd of=\"$1\" bs=1 count=1 conv=notrunc 2>/dev/null\n";
const std::string kLeaves = kLog;
// Keeps a copy of what it was given, then draws.
const std::string kCopiesThenDraws = std::string (kLog) + "cp \"$1\" \"$EDIT_COPY\"\nprintf 'again' >> \"$1\"\n";
// An editor the user keeps open: it makes a pipe of its own, "$EDIT_HOLD/<its process id>", holds
// it open, adds its process id to $EDIT_HELD, and draws once a line arrives on the pipe.
const std::string kHeld = std::string ("mkfifo \"$EDIT_HOLD/$$\" && exec 3<> \"$EDIT_HOLD/$$\" || exit 1\n") +
                          "echo $$ >> \"$EDIT_HELD\"\n" + kLog + "read line <&3\nprintf 'drawn' >> \"$1\"\n";
// The same, deaf to the termination signal (an editor that asks whether to save changes).
const std::string kHeldIgnoringTerm = "trap '' TERM\n" + kHeld;
}  // namespace scripts

class EditFixture : public ::testing::Test {
protected:
    using Window = velmora::qvWebEngine::PaletteIdentifiers;

    void SetUp () override
    {
        const auto state = velmora::services::AppState::getInstance ();
        state->ClearState ();
        state->ReleaseAlteredImages ();
        peer = std::make_unique<testsupport::CloudPeer> (PeerOptions ());
        session = std::make_unique<authtest::SignedInSession> (*peer);
        ASSERT_TRUE (session->SignIn ()) << session->LastBrowser ().output;
        ASSERT_TRUE (velmora::services::WebIncommingInteractions::SetActiveProject (
            R"({"Hub":")" + std::string (kEditHub) + R"(","ProjectId":101})"));
        const auto issue = velmora::services::CorvantaClient::getInstance ()->GetIssue (kEditHub, kEditProject, 5001);
        ASSERT_TRUE (issue.HasValue ());
        state->SetActiveIssue (issue.Get ());
        state->setIsInMultiEditMode (false);

        std::filesystem::create_directory (ScriptFolder ());
        chmod (ScriptFolder ().c_str (), 0700);
        std::filesystem::create_directory (TempFolder ());
        StandIn::SetSpecialFolder (IO::FileSystem::UserTemporaryFolder, GS::UniString (TempFolder ().c_str ()));

        const auto controller = velmora::controllers::PaletteController::getInstance ();
        for (const Window id : {Window::Issues, Window::EditIssue, Window::MultiEditIssue}) {
            const int number = static_cast<int> (id);
            windows[number] = std::make_shared<RecordingWindow> (number, log);
            const std::shared_ptr<RecordingWindow> window = windows[number];
            controller->RegisterFactory (id, [this, window, number] {
                shown.push_back (number);
                return window;
            });
        }
        controller->Show (Window::Issues);
        controller->Show (Window::EditIssue);
        shown.clear ();
        Page ().RegisterObject (GS::Ref<JS::Object> (
            velmora::controllers::BrowserCallbacksJS::GenerateCBObject ("1.0", windows[3].get ())));
        StandIn::ClearDebugOutput ();
    }

    void TearDown () override
    {
        // As at unload: no editor of the case outlives it.
        velmora::logic::EditImageWorkers::StopIfNeeded ();
        StandIn::RunPending ();
        velmora::controllers::PaletteController::DispIfNeeded ();
        StandIn::SetSpecialFolder (IO::FileSystem::UserTemporaryFolder, GS::UniString ());
        velmora::services::AppState::getInstance ()->ReleaseAlteredImages ();
    }

    // How the cloud peer is started: as by default unless a case's fixture says otherwise.
    virtual testsupport::CloudPeerOptions PeerOptions () const { return {}; }

    std::filesystem::path ScriptFolder () const { return home / "com.corvanta.connector"; }
    std::filesystem::path TempFolder () const { return home / "temp"; }
    std::filesystem::path ScriptPath () const { return ScriptFolder () / "runEditImg.sh"; }

    void InstallScript (const std::string& body, const char* interpreter = "/bin/sh") const
    {
        testsupport::WriteBytes (ScriptPath (), std::string ("#!") + interpreter + "\n" + body);
        chmod (ScriptPath ().c_str (), 0700);
    }

    // The script's runs so far: one "<path>|<name>" line each.
    std::vector<std::string> Runs () const
    {
        std::vector<std::string> lines;
        std::ifstream in (home / "edit.log");
        for (std::string line; std::getline (in, line);)
            lines.push_back (line);
        return lines;
    }

    std::vector<std::string> TempEntries () const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator (TempFolder ()))
            names.push_back (entry.path ().filename ().string ());
        return names;
    }

    // The viewpoint's picture as the service keeps it.
    std::string ServicePicture (const char* imageId) const
    {
        return peer->Request ("GET", std::string ("/files/images/") + imageId + "/viewpoint.png").body;
    }

    std::vector<clienttest::RecordedRequest> Recorded () const
    {
        return clienttest::ParseRecordedRequests (peer->Requests ());
    }
    std::size_t CountRequests (const std::string& method, const std::string& pathPart) const
    {
        std::size_t count = 0;
        for (const auto& request : Recorded ())
            count += request.method == method && request.path.find (pathPart) != std::string::npos ? 1 : 0;
        return count;
    }

    StandIn::ScriptedEngine& Page () { return windows[3]->page; }
    StandIn::CallOutcome Call (const char* function, const GS::Ref<JS::Base>& argument = {})
    {
        return Page ().Call ("ACAPI", function, argument);
    }

    static std::string Bytes (const velmora::services::AppState::SharedImage& image)
    {
        if (image == nullptr)
            return std::string ();
        return std::string (*image.get (), static_cast<std::size_t> (BMGetHandleSize (image.get ())));
    }

    // The edit script is run only when no folder above it may be written by others: not under
    // the system's temporary folder.
    testsupport::ScratchFolder home {PRIVATE_SCRATCH_ROOT};
    const testsupport::ScopedEnv config {"XDG_CONFIG_HOME", home.Path ().string ()};
    const testsupport::ScopedEnv editLog {"EDIT_LOG", (home / "edit.log").string ()};
    std::unique_ptr<testsupport::CloudPeer> peer;
    std::unique_ptr<authtest::SignedInSession> session;
    std::vector<std::string> log;
    std::vector<int> shown;
    std::map<int, std::shared_ptr<RecordingWindow>> windows;
};

}  // namespace sessiontests

#endif
