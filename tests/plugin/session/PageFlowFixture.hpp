// The add-on's own windows on the stand-in host (a model with an embedded library), signed in against the cloud peer with the sample
// hub and project current: the issue palette's page calls the page functions as the real page
// does, posted tasks run from the host's loop, and a dialog they open gets the user's actions.
#ifndef TESTS_PLUGIN_SESSION_PAGEFLOWFIXTURE_HPP
#define TESTS_PLUGIN_SESSION_PAGEFLOWFIXTURE_HPP

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "APIdefs.h"
#include "ClientPeerFixture.hpp"
#include "PageValues.hpp"
#include "ScriptedEngine.hpp"
#include "SignedInSession.hpp"
#include "TempDir.hpp"

namespace pagetest {

constexpr const char* kNordbau = "4f1c2b7e-9a35-4d8e-b6a1-2c7e5f903d18";
const std::string kProjectPath = std::string ("/v3/hubs/") + kNordbau + "/projects/101";

class PageFlowTest : public ::testing::Test {
protected:
    void SetUp () override;
    void TearDown () override;

    // A function of the issue palette's page.
    StandIn::CallOutcome Palette (const char* function, const GS::Ref<JS::Base>& argument = {});
    // Runs what is posted to the host's loop. When a dialog opens meanwhile, inDialog acts as the
    // user in it with its page (loaded); the dialog must be closed by then. Answers whether a
    // dialog opened.
    bool RunTasks (const std::function<void (StandIn::ScriptedEngine& page)>& inDialog = {});
    // The user's next answer to a point request: a point in host coordinates, or none (cancel).
    static void AnswerPoint (std::optional<API_Coord3D> point);

    std::vector<std::string> PaletteScripts () const;
    std::vector<clienttest::RecordedRequest> Recorded () const;
    // The recorded requests of one method whose path (below the project) matches a regular expression.
    std::vector<clienttest::RecordedRequest> Sent (const std::string& method,
                                                   const std::string& pathBelowProject) const;
    // The undoable commands run since SetUp, by name.
    static std::vector<std::string> UndoSteps ();
    // The object elements of the model: where markers are.
    static std::vector<API_Guid> ObjectElements ();
    // The JSON of the viewpoint part of a recorded viewpoint upload.
    static std::string ViewpointPart (const clienttest::RecordedRequest& upload);
    // The bytes of its image part ("" without one).
    static std::string ImagePart (const clienttest::RecordedRequest& upload);

    testsupport::TempDir library;  // the project's embedded library, where the marker part goes
    std::unique_ptr<testsupport::CloudPeer> peer;
    std::unique_ptr<authtest::SignedInSession> session;
    StandIn::ScriptedEngine* palette = nullptr;
};

}  // namespace pagetest

#endif
