// The seam behind the host's browser control: every browser control delegates to one engine.
// The scripted engine (ScriptedEngine.hpp) is the default; another engine can be installed for
// the controls made after it.
#ifndef STANDIN_BROWSERENGINE_HPP
#define STANDIN_BROWSERENGINE_HPP

#include <functional>
#include <memory>

#include "JSValues.hpp"

namespace StandIn {

class BrowserEngine {
public:
    virtual ~BrowserEngine ();
    virtual void LoadURL (const GS::UniString& url) = 0;
    virtual void Reload () = 0;
    virtual void ExecuteJS (const GS::UniString& script) = 0;
    virtual void RegisterObject (const GS::Ref<JS::Object>& object) = 0;
    virtual void DeleteAllCookies () = 0;
    virtual GS::UniString GetURL () const = 0;
};

using BrowserEngineFactory = std::function<std::unique_ptr<BrowserEngine> ()>;

// Installs the factory for browser controls made from now on; an empty factory restores the
// scripted engine.
void SetBrowserEngineFactory (BrowserEngineFactory factory);
std::unique_ptr<BrowserEngine> MakeBrowserEngine ();

}  // namespace StandIn

#endif
