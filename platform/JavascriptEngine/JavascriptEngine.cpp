/*
 * Thin front over the BrowserEngine built by MakeBrowserEngine. Each call writes a journal entry
 * prefixed by journalLabel and then forwards to the engine; ExecuteJS refuses to run off the main
 * thread.
 */
#include "JavascriptEngine.hpp"

#include "BrowserEngine.hpp"
#include "StandIn/Host.hpp"
#include "Windows.hpp"

JavascriptEngine::JavascriptEngine () : engine (StandIn::MakeBrowserEngine ()) {}

JavascriptEngine::~JavascriptEngine () = default;

void JavascriptEngine::Journal (const std::string& entry) const
{
    StandIn::JournalWindowCall (journalLabel + ": " + entry);
}

bool JavascriptEngine::LoadURL (const GS::UniString& url)
{
    // Answers true whatever the engine then does with the load.
    Journal ("LoadURL " + url.ToUtf8 ());
    engine->LoadURL (url);
    return true;
}

GS::UniString JavascriptEngine::GetURL () const
{
    return engine->GetURL ();
}

bool JavascriptEngine::ExecuteJS (const GS::UniString& script)
{
    // The page belongs to the main thread: a script from another thread is refused, and shows.
    if (!StandIn::IsMainThread ()) {
        // The refusal is journaled as well, so a refused script still leaves its text in the
        // journal.
        Journal ("ExecuteJS " + script.ToUtf8 () + " -> refused");
        return false;
    }
    Journal ("ExecuteJS " + script.ToUtf8 ());
    engine->ExecuteJS (script);
    return true;
}

bool JavascriptEngine::RegisterAsynchJSObject (GS::Ref<JS::Object> object)
{
    // A null object is refused before journaling, because journaling reads the object's name.
    if (object == nullptr)
        return false;
    Journal ("RegisterAsynchJSObject " + object->GetName ().ToUtf8 ());
    engine->RegisterObject (object);
    return true;
}
