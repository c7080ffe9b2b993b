// A browser window of the add-on whose page is a scripted engine: the test calls the page's script
// object as the page would. For tests that link the window controller; header only.
#ifndef TESTS_SUPPORT_SCRIPTEDPAGEWINDOW_HPP
#define TESTS_SUPPORT_SCRIPTEDPAGEWINDOW_HPP

#include "ScriptedEngine.hpp"
#include "UI_BrowserWindow.hpp"

namespace testsupport {

class ScriptedPageWindow : public velmora::qvWebEngine::IBrowserWindow {
public:
    // A palette or a dialog showing the page at address.
    ScriptedPageWindow (bool palette, const char* address) : IBrowserWindow (palette) { page.LoadURL (address); }
    void NotifySelectionChanged () override {}
    void InitBrowserControl (const GS::UniString&, short, short, const GS::UniString&) override {}
    void Reload (const GS::UniString&, const GS::UniString*) override {}
    void SetTitle (const GS::UniString&) override {}
    void ClearCache () override {}
    void ExecuteJs (const GS::UniString&) override {}
    bool IsVisible () override { return true; }
    bool ShowIt () override { return true; }
    bool HideIt () override { return true; }
    GS::UniString GetCurrentPageUrl () const override { return page.GetURL (); }

    StandIn::ScriptedEngine page;
};

}  // namespace testsupport

#endif
