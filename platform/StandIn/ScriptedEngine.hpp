// The in-process browser engine: it shows no page. It records what the host asked of it (pages
// loaded, reloads, scripts run, cookies cleared) and lets a test act as the page: call the
// functions of a registered script object by name with script values, from the page's own
// script context or from a frame inside it, follow a link elsewhere. Loads, reloads and links
// commit at once, each making a new document, unless a link's commit is to reach the host through
// its event loop, as a real browser's does; like the real engine, calls are served only from the
// main frame's context of the document committed last (PageContexts.hpp), and the host's scripts
// run only in the document whose address the host answers.
#ifndef STANDIN_SCRIPTEDENGINE_HPP
#define STANDIN_SCRIPTEDENGINE_HPP

#include <memory>
#include <string>
#include <vector>

#include "BrowserEngine.hpp"
#include "PageContexts.hpp"

namespace StandIn {

// What one call from the page gave back.
struct CallOutcome {
    bool found = false;        // the object and function exist
    bool escaped = false;      // an exception left the function (the engine caught it)
    std::string escapedWhat;   // its text
    GS::Ref<JS::Base> result;  // empty: no value

    bool IsNoValue () const { return found && !escaped && result.IsNull (); }
    bool IsUndefined () const;
    bool IsBool (bool expected) const;
    bool IsInteger (GS::Int32 expected) const;
    bool IsText (const char* expected) const;
    std::string Text () const;  // the text of a text value, "" otherwise
};

class ScriptedEngine : public BrowserEngine {
public:
    ScriptedEngine ();  // shows an empty document, with no address
    void LoadURL (const GS::UniString& url) override;
    void Reload () override;
    void ExecuteJS (const GS::UniString& script) override;
    void RegisterObject (const GS::Ref<JS::Object>& object) override;
    void DeleteAllCookies () override;
    GS::UniString GetURL () const override { return GS::UniString (contexts.Address ().c_str ()); }

    // The page's side. A call from a context that is not served finds no object (found false).
    CallOutcome Call (const char* objectName, const char* function, const GS::Ref<JS::Base>& argument = {});
    CallOutcome CallFrom (long context, const char* objectName, const char* function,
                          const GS::Ref<JS::Base>& argument = {});
    void Navigate (const GS::UniString& address);  // a link or redirect: the page now shows this address
    // A link or redirect whose commit reaches the host through its event loop, as a real
    // browser's does: the page shows the new document at once, while the host sees the earlier
    // one (its address, its context) until its loop runs the commit.
    void NavigateThroughLoop (const GS::UniString& address);
    // The shown document's own script context.
    long PageContext () const { return shownContext; }
    // A frame inside the shown document showing this address: its script context; sandboxed,
    // its origin is opaque whatever the address.
    long FrameContext (const GS::UniString& address, bool sandboxed = false);
    std::vector<std::string> FunctionNames (const char* objectName) const;

    // What the host did.
    const std::vector<std::string>& LoadedUrls () const { return loads; }
    const std::vector<std::string>& Scripts () const { return scripts; }
    // The scripts that ran while the page showed a document at this address.
    std::vector<std::string> ScriptsRunAt (const std::string& address) const;
    int ReloadCount () const { return reloads; }
    int CookieDeletions () const { return cookieDeletions; }

private:
    void Commit (const GS::UniString& address);  // the page and the host alike
    void HostLearns (long context, const std::string& address);

    PageContexts contexts;  // what the host knows of the page
    long shownContext = 0;  // the page's side: the document it shows
    std::string shownAddress;
    long nextContext = 0;
    // Ends with the engine, so that a commit still on its way through the host's loop is dropped.
    std::shared_ptr<char> alive = std::make_shared<char> ();
    std::vector<GS::Ref<JS::Object>> objects;
    std::vector<std::string> loads;
    std::vector<std::string> scripts;
    std::vector<std::string> scriptAddresses;  // where each script ran
    int reloads = 0;
    int cookieDeletions = 0;
};

}  // namespace StandIn

#endif
