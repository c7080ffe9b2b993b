// Which script contexts of a page may call the host: only the main frame's default context of
// the document committed last, and only while that context's origin is the document's. Frames
// (of any origin, data:, blob:, sandboxed), isolated worlds and contexts of an earlier document
// are served nothing. The page's address is taken only from the main frame's committed
// navigation, never from a navigation asked for.
#ifndef STANDIN_PAGECONTEXTS_HPP
#define STANDIN_PAGECONTEXTS_HPP

#include <map>
#include <string>

namespace StandIn {

// "scheme://host[:port]" of an address with a host (scheme and host in lower case, the scheme's
// default port left out), as a browser writes a context's origin; "null" for any other address
// (data:, about:, blob: and the like have no origin of their own to judge by).
std::string DocumentOrigin (const std::string& address);

class PageContexts {
public:
    struct Context {
        std::string frameId;
        bool isDefault = false;  // the frame's own world, not an isolated one
        std::string origin;      // as the browser reports it
        // Unique across the browser's processes, while ids are reused when a navigation moves
        // the page to another process; empty when not reported.
        std::string uniqueId;
    };

    void SetMainFrame (const std::string& frameId) { mainFrame = frameId; }
    const std::string& MainFrame () const { return mainFrame; }

    void Created (long id, const Context& context);
    // Ends the context, unless the id was reused meanwhile (its unique id differs).
    void Destroyed (long id, const std::string& uniqueId = {});
    void Cleared ();
    // A frame's navigation committed; only the main frame's changes the page's address. Contexts
    // of the main frame with another origin belong to an earlier document and are dropped.
    void Committed (const std::string& frameId, const std::string& address);
    // Forgets everything (a new page).
    void Reset ();
    // Takes a browser event of the page (Runtime.executionContextCreated, ...Destroyed,
    // ...sCleared, Page.frameNavigated; others are no concern here). False for an event of these
    // whose parameters do not read.
    bool Apply (const std::string& method, const std::string& params);

    const std::string& Address () const { return address; }
    // How many navigations of the main frame have committed: each one is another document.
    unsigned long Commits () const { return commits; }
    bool Serves (long id) const;
    // The context's unique id; empty when unknown.
    std::string UniqueId (long id) const;
    // Where a script of the host runs: the served context made last (an earlier document of the
    // same origin may not have ended yet), so the document whose address the host answers; 0
    // when no context is served.
    long ScriptContext () const;

private:
    struct Known {
        Context context;
        unsigned long made;  // the order in which the browser reported the contexts
    };
    bool IsServed (const Context& context) const;

    std::string mainFrame;
    std::string address;
    std::map<long, Known> contexts;
    unsigned long made = 0;
    unsigned long commits = 0;
};

}  // namespace StandIn

#endif
