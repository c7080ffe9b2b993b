#ifndef TESTS_SUPPORT_QUIETBROWSERWINDOW_HPP
#define TESTS_SUPPORT_QUIETBROWSERWINDOW_HPP

#include "UI_BrowserWindow.hpp"

namespace testsupport {

// A browser window of the add-on without a control: what the window would do to its browser does
// nothing. The page functions only ask it for its page's address, which each user supplies.
class QuietBrowserWindow : public velmora::qvWebEngine::IBrowserWindow {
public:
    explicit QuietBrowserWindow (bool palette) : IBrowserWindow (palette) {}
    void NotifySelectionChanged () override {}
    void InitBrowserControl (const GS::UniString&, short, short, const GS::UniString&) override {}
    void Reload (const GS::UniString&, const GS::UniString*) override {}
    void SetTitle (const GS::UniString&) override {}
    void ClearCache () override {}
    void ExecuteJs (const GS::UniString&) override {}
    bool IsVisible () override { return true; }
    bool ShowIt () override { return true; }
    bool HideIt () override { return true; }
};

}  // namespace testsupport

#endif
