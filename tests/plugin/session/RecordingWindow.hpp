// A window of the add-on's web host for handler tests: it reports itself visible, records hides
// and cache clearings into a log the test shares among windows, and keeps every script run in it
// with whether it ran on the main thread. Its page is a scripted engine.
#ifndef TESTS_PLUGIN_SESSION_RECORDINGWINDOW_HPP
#define TESTS_PLUGIN_SESSION_RECORDINGWINDOW_HPP

#include <functional>
#include <string>
#include <vector>

#include "ScriptedEngine.hpp"
#include "StandIn/Host.hpp"
#include "QuietBrowserWindow.hpp"

namespace sessiontests {

class RecordingWindow : public testsupport::QuietBrowserWindow {
public:
    struct Script {
        std::string text;
        bool onMainThread;
    };

    RecordingWindow (int number, std::vector<std::string>& sharedLog)
        : QuietBrowserWindow (true), id (number), log (sharedLog)
    {
        page.LoadURL ("https://pages.test/index.html");
    }
    void ClearCache () override { log.push_back ("cookies " + std::to_string (id)); }
    void ExecuteJs (const GS::UniString& script) override
    {
        if (probe)
            probe ();
        scripts.push_back ({script.ToUtf8 (), StandIn::IsMainThread ()});
    }
    bool HideIt () override
    {
        log.push_back ("hide " + std::to_string (id));
        return true;
    }
    GS::UniString GetCurrentPageUrl () const override { return page.GetURL (); }

    StandIn::ScriptedEngine page;
    std::vector<Script> scripts;
    std::function<void ()> probe;  // run when a script arrives, before it is kept

private:
    int id;
    std::vector<std::string>& log;
};

}  // namespace sessiontests

#endif
