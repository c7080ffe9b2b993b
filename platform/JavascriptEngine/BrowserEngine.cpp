/*
 * A process-wide factory chooses which engine MakeBrowserEngine builds.
 */
#include "BrowserEngine.hpp"

#include "ScriptedEngine.hpp"

namespace StandIn {

namespace {
BrowserEngineFactory& Factory ()
{
    static BrowserEngineFactory factory;
    return factory;
}
}  // namespace

BrowserEngine::~BrowserEngine () = default;

void SetBrowserEngineFactory (BrowserEngineFactory factory)
{
    Factory () = std::move (factory);
}

std::unique_ptr<BrowserEngine> MakeBrowserEngine ()
{
    // When no factory is set, or an empty one was set, a ScriptedEngine is made instead.
    if (Factory ())
        return Factory () ();
    return std::make_unique<ScriptedEngine> ();
}

}  // namespace StandIn
