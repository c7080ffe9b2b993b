// A publication of the sample project as the pages make it, against the cloud peer: the export
// page's call starts it, the issue palette's page answers each poll the add-on asks for, and the
// export overview's page reads the files' words.
#ifndef TESTS_PLUGIN_PUBLISHING_PAGEPUBLICATION_HPP
#define TESTS_PLUGIN_PUBLISHING_PAGEPUBLICATION_HPP

#include <chrono>
#include <functional>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "PaletteIdentifiers.hpp"
#include "ScriptedPageWindow.hpp"
#include "SignedInPublishing.hpp"
#include "bridge/BrowserCallbacksJS.hpp"
#include "ctrl_PaletteController.hpp"
#include "modelviews/srv_RawExporter_Web_Interactions.hpp"

namespace publishtest {

const std::string SampleProject = std::string (STANDIN_SAMPLES_DIR) + "/harbour-office.json";
const std::string PlansLayout = "8961D2A6-AB58-4F9B-90F3-DCFFB15A7CEF";
const std::string SectionsLayout = "97825E7B-3AE4-4D38-A1A5-A7025CC5C5FB";
const std::string EntranceView = "EF9A0A5F-D0A6-4F5C-84F8-BAB7DFBA231D";
const std::string Poll = "exp_WaitForPublication();";

class PagePublication : public SignedInPublishing {
protected:
    void SetUp () override
    {
        using namespace std::chrono_literals;
        SignedInPublishing::SetUp ();
        if (HasFatalFailure ())
            return;
        std::string error;
        ASSERT_TRUE (StandIn::Model::OpenProject (SampleProject, &error)) << error;
        palette = std::make_shared<sessiontests::ScriptedPageWindow> ("https://pages.test/index.html");
        palette->page.RegisterObject (
            GS::Ref<JS::Object> (velmora::controllers::BrowserCallbacksJS::GenerateCBObject ("1.0", palette.get ())));
        auto windows = velmora::controllers::PaletteController::getInstance ();
        windows->RegisterFactory (velmora::qvWebEngine::PaletteIdentifiers::Issues, [this] { return palette; });
        windows->RegisterFactory (velmora::qvWebEngine::PaletteIdentifiers::ExportOverview,
                                  [this] { return overview; });
        windows->Show (velmora::qvWebEngine::PaletteIdentifiers::Issues);
        velmora::services::RawExporterns::Web::WebInteractions::SetPollLimits ({10ms, 2s});
    }

    void TearDown () override
    {
        velmora::controllers::PaletteController::DispIfNeeded ();
        SignedInPublishing::TearDown ();
    }

    // Calls a function of the script object as the issue palette's page does; its answer as text.
    std::string Ask (const char* function, const std::string& argument = {})
    {
        const GS::Ref<JS::Base> value =
            argument.empty () ? GS::Ref<JS::Base> ()
                              : GS::Ref<JS::Base> (new JS::Value (GS::UniString (argument.c_str (), CC_UTF8)));
        const StandIn::CallOutcome outcome = palette->page.Call ("ACAPI", function, value);
        EXPECT_TRUE (outcome.found && !outcome.escaped) << function << ": " << outcome.escapedWhat;
        return outcome.IsBool (true) ? "true" : outcome.IsBool (false) ? "false" : outcome.Text ();
    }

    std::size_t Polls () const
    {
        std::size_t n = 0;
        for (const std::string& script : palette->scripts)
            n += script == Poll ? 1 : 0;
        return n;
    }

    // Publishes as the export page does and answers each poll the add-on asks for as the issue
    // palette's page does; bringDrawingsUpToDate runs after the first poll (the host at work).
    // Returns once the second stage has run: the process window is closed then.
    void PublishAndPoll (const std::string& request, const std::function<void ()>& bringDrawingsUpToDate)
    {
        using namespace std::chrono_literals;
        palette->scripts.clear ();
        ASSERT_EQ ("true", Ask ("exp_Publish", request));
        std::string answer = "false";
        for (std::size_t poll = 1; answer == "false"; ++poll) {
            ASSERT_TRUE (StandIn::RunUntil ([&] { return Polls () == poll; }, 10s)) << "poll " << poll;
            answer = Ask ("exp_ProgressUpdate");
            if (poll == 1)
                bringDrawingsUpToDate ();
        }
        ASSERT_EQ ("true", answer);
        StandIn::RunPending ();  // the second stage
        ASSERT_FALSE (StandIn::Model::ProcessWindowOpen ());
    }

    std::shared_ptr<sessiontests::ScriptedPageWindow> palette;
    std::shared_ptr<sessiontests::ScriptedPageWindow> overview =
        std::make_shared<sessiontests::ScriptedPageWindow> ("https://pages.test/index.html");
};

}  // namespace publishtest

#endif
