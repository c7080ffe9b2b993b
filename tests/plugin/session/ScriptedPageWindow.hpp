// A palette of the add-on whose page is a scripted engine at a given address, recording the
// scripts the add-on runs in it: what the issue action tests call the script object through.
#ifndef TESTS_PLUGIN_SESSION_SCRIPTEDPAGEWINDOW_HPP
#define TESTS_PLUGIN_SESSION_SCRIPTEDPAGEWINDOW_HPP

#include <string>
#include <vector>

#include "QuietBrowserWindow.hpp"
#include "ScriptedEngine.hpp"

namespace sessiontests {

class ScriptedPageWindow : public testsupport::QuietBrowserWindow {
public:
    explicit ScriptedPageWindow (const char* address) : QuietBrowserWindow (true) { page.LoadURL (address); }
    void ExecuteJs (const GS::UniString& script) override { scripts.push_back (script.ToUtf8 ()); }
    GS::UniString GetCurrentPageUrl () const override { return page.GetURL (); }

    StandIn::ScriptedEngine page;
    std::vector<std::string> scripts;
};

}  // namespace sessiontests

#endif
