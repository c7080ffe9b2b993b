// The real browser engine: each browser control is one page (target) of a headless Chromium that
// the host starts at first use and drives over the DevTools pipe. Registered script objects
// appear in every document the page's main frame shows (never in its frames) as objects whose
// functions return promises; the calls are served on the host's main thread (through its event
// loop), only from the main frame's default context of the document committed last, and their
// results settle the promises. The page's address is the main frame's committed one, and the
// host's scripts run in that document's context, never in a later one. A browser that ends is
// reported and started again on the next use; one that cannot start is reported with its reason
// and not started again.
#ifndef STANDIN_CHROMIUMENGINE_HPP
#define STANDIN_CHROMIUMENGINE_HPP

#include <sys/types.h>

#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "BindingRefusals.hpp"
#include "BrowserEngine.hpp"
#include "PageContexts.hpp"

class JavascriptEngine;

namespace StandIn {

struct ChromiumSettings {
    // The browser binary itself: the distribution's start script would add its own flags and
    // settings (flag files, keys) to the browser's.
    std::string program = "/usr/lib/chromium/chromium";
    // PEM certificates whose keys the browser trusts in a server's chain (the test CA); each is
    // passed as its key's hash, so no other certificate error is ignored.
    std::string trustedCertificates;
    // A copy of the browser's own output; none when empty (its end is kept for a failed start's
    // reason either way).
    std::string errorLog;
    std::chrono::milliseconds commandBound {30000};
    // How long a started browser that has not answered its first command yet may go without a
    // sign of life (output, processor time); one that does is ended (0: not waited for). A start
    // on a crowded machine is slow, not silent: it is waited for.
    std::chrono::milliseconds startBound {20000};
    // How long a start may take at most, signs of life or not: a browser busy for ever is ended too.
    std::chrono::milliseconds startLimit {180000};
    int width = 1024;
    int height = 768;
};

class ChromiumEngine : public BrowserEngine {
public:
    ChromiumEngine ();
    ~ChromiumEngine () override;

    void LoadURL (const GS::UniString& url) override;
    void Reload () override;
    void ExecuteJS (const GS::UniString& script) override;
    void RegisterObject (const GS::Ref<JS::Object>& object) override;
    void DeleteAllCookies () override;
    GS::UniString GetURL () const override { return GS::UniString (contexts.Address ().c_str ()); }

    // Runs script in the page and waits for its value (a promise is awaited), at most the
    // command bound; the value as JSON text, "undefined" for none. False with the reason.
    bool Evaluate (const std::string& expression, std::string& json);
    // Runs script as the page's own code or its user would: in the document the browser shows
    // when the script reaches it, whichever that is (ExecuteJS runs only in the document the
    // host knows). Nothing comes back.
    void RunAsPage (const std::string& script);
    // The page as a PNG picture.
    bool CaptureScreenshot (std::vector<unsigned char>& png, std::string& error);

    // Why the page, as it was made, can no longer answer: its browser ended (how: exit status or
    // signal), or the page crashed or was closed. A use of the page makes it again (in a browser
    // started again) with an empty document: it stays lost until an address is loaded in it.
    const std::string& Lost () const { return lost; }

    // From the host, on the main thread.
    const std::string& SessionId () const { return sessionId; }
    void ServeCall (const std::string& params);
    // Script contexts made and ended, navigations committed.
    void PageEvent (const std::string& method, const std::string& params);
    void TargetLost (const std::string& why);
    // The browser the page was made in ended (how: "the browser was ended by signal 9 ...").
    void BrowserEnded (unsigned endedGeneration, const std::string& how);

private:
    struct Registered {
        GS::Ref<JS::Object> object;
        std::string scriptId;  // its script for new documents; empty before the page exists
    };

    // The page exists in the running browser and is prepared; false with why.
    bool Ready (std::string& why);
    bool Command (const std::string& method, const std::string& params, std::string& result);
    void Install (Registered& registered);
    struct Caller {
        long id;
        std::string uniqueId;
    };
    void Settle (long callId, const Caller& caller, const GS::Ref<JS::Base>& value);
    // Runs a script of the host in the context of the document whose address the host answers.
    void RunInDocument (const std::string& script);
    // Scripts that wait at most for the context of one committed document.
    static constexpr std::size_t kWaitingScripts = 256;

    PageContexts contexts;
    BindingRefusals refusals;  // the debug lines of calls not served as asked, folded
    // Scripts of the host for the document committed as the waitingDocument-th, whose context
    // the browser has not reported yet.
    std::vector<std::string> waiting;
    unsigned long waitingDocument = 0;
    std::vector<Registered> objects;
    std::string targetId;
    std::string sessionId;
    unsigned generation = 0;
    std::string lost;
};

// Browser controls made from now on use the real engine with these settings.
void UseChromium (const ChromiumSettings& settings);
// Ends the browser and removes its profile folder (also done when the process exits).
void StopChromium ();
// Why the browser could not start (it ended or did not answer at first: its exit status and the
// end of its standard error), reported once in the debug output; empty while it runs or may
// start. The browser is not started again until UseChromium.
std::string ChromiumStartFailure ();
// The control's real engine; nullptr when it uses another engine.
ChromiumEngine* ChromiumEngineOf (const JavascriptEngine& control);
// Every page of the browser, in the order the controls were made.
std::vector<ChromiumEngine*> ChromiumPages ();
// The browser's process; -1 when it does not run.
pid_t ChromiumProcess ();
// The browser's private profile folder; empty when it does not run.
std::string ChromiumProfileFolder ();

}  // namespace StandIn

#endif
