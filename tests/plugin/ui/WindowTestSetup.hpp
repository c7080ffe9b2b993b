// One set-up for tests of the add-on's windows and page script object: a scratch settings folder,
// a known web host, the add-on's version text, and a clean slate of windows and reports.
#ifndef TESTS_PLUGIN_UI_WINDOWTESTSETUP_HPP
#define TESTS_PLUGIN_UI_WINDOWTESTSETUP_HPP

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ACAPinc.h"
#include "RS.hpp"
#include "StandIn/Host.hpp"
#include "ScratchFiles.hpp"
#include "Windows.hpp"
#include "ctrl_PaletteController.hpp"
#include "srv_Config.hpp"

namespace windowtests {

constexpr GSResModule OwnModule = 7;
constexpr const char* WebHost = "pages.example.test";
constexpr const char* VersionText = "Corvanta Connector 1.2.3";

inline std::string Page (const char* file)
{
    return std::string ("https://") + WebHost + "/" + file;
}

// Before the configuration service is first made: it reads the environment once.
inline void PrepareHost ()
{
    static testsupport::ScratchFolder settings;
    setenv ("XDG_CONFIG_HOME", settings.Path ().c_str (), 1);
    setenv ("CORVANTA_WEB_HOST", WebHost, 1);
    velmora::services::ConfigService::InitialiseSetPrefix ("corvanta-window-tests.cnf");
    StandIn::SetResourceString (OwnModule, 32000, 2, VersionText);
}

class WindowTest : public ::testing::Test {
protected:
    void SetUp () override
    {
        PrepareHost ();
        velmora::controllers::PaletteController::DispIfNeeded ();
        StandIn::RunUserActions ();
        StandIn::ClearWindowJournal ();
        StandIn::ClearWindowFailures ();
        StandIn::ClearReports ();
        StandIn::SetModalLoopIdleBound (std::chrono::milliseconds (200));
    }
    void TearDown () override
    {
        velmora::controllers::PaletteController::DispIfNeeded ();
        EXPECT_TRUE (StandIn::LivePanels ().empty ());
        EXPECT_EQ (StandIn::WindowFailures (), std::vector<std::string> ());
    }
};

}  // namespace windowtests

#endif
