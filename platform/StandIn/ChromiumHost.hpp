// The host's one headless browser: started at first use with a private profile folder in the
// host's temporary folder and a short private temporary folder of its own under /tmp (both mode
// 0700, removed when it stops, or at the next start after the host ended abnormally), and a
// reduced environment. Its start is bounded: a browser that ends or does not answer first is
// reported with its exit status and the end of its standard error, and not started again until
// the host is configured again; one that ended after it served a page starts again at the next
// use. Routes the browser's events to the pages (ChromiumEngine) on the main thread.
#ifndef STANDIN_CHROMIUMHOST_HPP
#define STANDIN_CHROMIUMHOST_HPP

#include <memory>
#include <string>
#include <vector>

#include "ChromiumEngine.hpp"
#include "DevToolsBrowser.hpp"

namespace StandIn {

class ChromiumHost {
public:
    static ChromiumHost& Get ();
    ~ChromiumHost ();

    void Configure (const ChromiumSettings& newSettings)
    {
        settings = newSettings;
        startFailure.clear ();
    }
    const ChromiumSettings& Settings () const { return settings; }

    // The running browser, started (again) when it does not run; nullptr with the reason.
    DevToolsBrowser* Browser (std::string& error);
    // Why the browser could not start; empty while it may.
    const std::string& StartFailure () const { return startFailure; }
    // A page is ready in the running browser: it started for good.
    void PageReady () { servedPage = true; }
    // The browser when it runs, never started here; nullptr otherwise.
    DevToolsBrowser* Live () const { return browser != nullptr && browser->Running () ? browser.get () : nullptr; }
    // Counts starts: a page made in an earlier browser must make itself again.
    unsigned Generation () const { return generation; }
    void Stop ();

    void Add (ChromiumEngine* page);
    void Remove (ChromiumEngine* page);
    const std::vector<ChromiumEngine*>& Pages () const { return pages; }
    const std::string& ProfileFolder () const { return profile; }
    pid_t ProcessId () const;

private:
    ChromiumHost () = default;
    void OnEvent (const DevToolsEvent& event);
    // The browser of that start ended after it had answered (told on the main thread).
    void OnEnd (const std::string& why, unsigned endedGeneration);
    ChromiumEngine* PageOf (const std::string& session) const;
    std::vector<std::string> Arguments () const;
    std::vector<std::string> Environment () const;
    // Records why the browser cannot start, reports it and takes back what was made.
    DevToolsBrowser* Fail (const std::string& why);
    DevToolsBrowser* FailEndedBeforeAPage ();
    // The running browser, which served a page, has ended: its pages learn how (once).
    void TellPagesEnded ();

    ChromiumSettings settings;
    std::unique_ptr<DevToolsBrowser> browser;
    std::string profile;
    int profileLock = -1;   // held while the profile is in use
    std::string temporary;  // the browser's TMPDIR
    int temporaryLock = -1;
    std::string startFailure;
    bool servedPage = false;
    unsigned generation = 0;
    unsigned toldEnd = 0;  // the generation whose end the pages were told
    std::vector<ChromiumEngine*> pages;
};

}  // namespace StandIn

#endif
