// The markers behind the session's page functions, against the cloud peer: a page fetch places
// the pinpoints' markers, choosing the same project keeps them, another project and sign-out
// delete them all, each in its undoable command.
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "ClientPeerFixture.hpp"
#include "SignedInSession.hpp"
#include "StandIn/Host.hpp"
#include "StandIn/Model.hpp"
#include "bridge/WebIncommingInteractions.hpp"
#include "ctrl_PaletteController.hpp"
#include "modelviews/srv_SphereTracker.hpp"
#include "srv_AppState.hpp"

namespace {

using velmora::services::AppState;
using velmora::services::SphereTracker;
using velmora::services::WebIncommingInteractions;
namespace Model = StandIn::Model;

constexpr const char* kHub = "4f1c2b7e-9a35-4d8e-b6a1-2c7e5f903d18";  // the sample's first hub

int Count (const std::vector<std::string>& commands, const std::string& name)
{
    int count = 0;
    for (const std::string& command : commands)
        count += command == name;
    return count;
}

TEST (MarkerHandlersTest, AFetchPlacesMarkersAnotherProjectAndSignOutDeleteThem)
{
    AppState::getInstance ()->ClearState ();
    AppState::getInstance ()->SetPageSize (25);
    testsupport::CloudPeer peer;
    authtest::SignedInSession session (peer);
    ASSERT_TRUE (session.SignIn (testsupport::BrowserOptions ())) << session.LastBrowser ().output;

    char pattern[] = "/tmp/marker-library-XXXXXX";
    ASSERT_NE (nullptr, mkdtemp (pattern));
    Model::Reset ();
    Model::SetEmbeddedLibrary (pattern);
    SphereTracker::getInstance ()->SetGlobalCreateSphereState (true);
    SphereTracker::ResetOnDocumentChange ();

    const std::string project101 = std::string (R"({"Hub":")") + kHub + R"(","ProjectId":101})";
    ASSERT_TRUE (WebIncommingInteractions::SetActiveProject (project101.c_str ()));
    const auto page = WebIncommingInteractions::GetIssues ("{}");
    ASSERT_TRUE (page.HasValue ());
    int pinned = 0;
    for (const auto& issue : page->Issues.Get ())
        for (const auto& viewpoint : issue.Viewpoints.Get ())
            pinned += viewpoint.Pinpoint.HasValue () && viewpoint.Pinpoint.GetConstRef ().Position.HasValue ();
    ASSERT_GT (pinned, 0) << "the sample's first page has pinpoints";
    EXPECT_EQ (pinned, Count (Model::UndoableCommands (), "creating clashpinpoint"));
    EXPECT_EQ (static_cast<std::size_t> (pinned), Model::ElementCount ());

    // The same project again keeps them; another project deletes them all in one command.
    ASSERT_TRUE (WebIncommingInteractions::SetActiveProject (project101.c_str ()));
    EXPECT_EQ (0, Count (Model::UndoableCommands (), "deleting clashpinpoint"));
    const std::string project102 = std::string (R"({"Hub":")") + kHub + R"(","ProjectId":102})";
    ASSERT_TRUE (WebIncommingInteractions::SetActiveProject (project102.c_str ()));
    EXPECT_EQ (1, Count (Model::UndoableCommands (), "deleting clashpinpoint"));
    EXPECT_EQ (0u, Model::ElementCount ());

    // Sign-out deletes the markers of the project fetched since.
    ASSERT_TRUE (WebIncommingInteractions::SetActiveProject (project101.c_str ()));
    ASSERT_TRUE (WebIncommingInteractions::GetIssues ("{}").HasValue ());
    ASSERT_GT (Model::ElementCount (), 0u);
    EXPECT_TRUE (WebIncommingInteractions::LogOut ());
    EXPECT_EQ (0u, Model::ElementCount ());
    EXPECT_EQ ("deleting clashpinpoint", Model::UndoableCommands ().back ());

    velmora::controllers::PaletteController::DispIfNeeded ();
    std::filesystem::remove_all (pattern);
}

}  // namespace
