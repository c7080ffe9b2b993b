/*
 * Records what the host asks of a page: loads, reloads, scripts together with the address they ran
 * at, registered objects and cookie deletions. It also lets callers invoke registered functions
 * the way a page would. Each document commit takes a new context number and gives PageContexts the
 * facts a browser's events would, so ExecuteJS and CallFrom follow the same served-context rules.
 * NavigateThroughLoop delays that learning through the event loop, modelling a page that moved
 * before the host knew. CallOutcome's checks are true only for a found call that threw nothing and
 * gave a value of the asked type.
 */
#include "ScriptedEngine.hpp"

#include <exception>

#include "Host/EventLoop.hpp"
#include "MessageLoopExecutor.hpp"

namespace StandIn {

namespace {
// Null when the result is not a plain value (an array, say), which makes the checks below fail.
const JS::Value* AsValue (const GS::Ref<JS::Base>& base)
{
    return dynamic_cast<const JS::Value*> (base.GetPtr ());
}
}  // namespace

bool CallOutcome::IsUndefined () const
{
    const auto value = AsValue (result);
    return found && !escaped && value != nullptr && value->GetType () == JS::Value::UNDEFINED;
}

bool CallOutcome::IsBool (bool expected) const
{
    const auto value = AsValue (result);
    return found && !escaped && value != nullptr && value->GetType () == JS::Value::BOOL &&
           value->GetBool () == expected;
}

bool CallOutcome::IsInteger (GS::Int32 expected) const
{
    const auto value = AsValue (result);
    return found && !escaped && value != nullptr && value->GetType () == JS::Value::INTEGER &&
           value->GetInteger () == expected;
}

bool CallOutcome::IsText (const char* expected) const
{
    const auto value = AsValue (result);
    return found && !escaped && value != nullptr && value->GetType () == JS::Value::STRING &&
           value->GetString () == GS::UniString (expected);
}

// Unlike the checks above, this ignores found and escaped.
std::string CallOutcome::Text () const
{
    const auto value = AsValue (result);
    return value != nullptr && value->GetType () == JS::Value::STRING ? value->GetString ().ToUtf8 () : std::string ();
}

ScriptedEngine::ScriptedEngine ()
{
    // The empty address has origin "null", which matches the context's "null" origin, so a served
    // context exists from the start.
    Commit (GS::UniString ());
}

void ScriptedEngine::Commit (const GS::UniString& address)
{
    // Commit updates PageContexts at once, so shownContext and the served context agree as soon as
    // it returns.
    shownContext = ++nextContext;
    shownAddress = address.ToUtf8 ();
    HostLearns (shownContext, shownAddress);
}

void ScriptedEngine::HostLearns (long context, const std::string& address)
{
    // The earlier document's contexts, its frames' included, end with it.
    contexts.Cleared ();
    contexts.SetMainFrame ("main");
    contexts.Committed ("main", address);
    // The unique id is empty, so a destroy by number alone removes this context.
    contexts.Created (context, {"main", true, DocumentOrigin (address), ""});
}

void ScriptedEngine::NavigateThroughLoop (const GS::UniString& address)
{
    shownContext = ++nextContext;
    shownAddress = address.ToUtf8 ();
    // The weak pointer expires with the engine, so a late task does not touch it. Until the task
    // runs, shownContext is ahead of ScriptContext, so ExecuteJS runs nothing.
    Host::EventLoop::Get ().Post (GS::Message::NormalPriority, [this, engine = std::weak_ptr<char> (alive),
                                                                context = shownContext, committed = shownAddress] {
        // A page gone on meanwhile (a load, another link) shows another document by now.
        if (!engine.expired () && shownContext == context)
            HostLearns (context, committed);
    });
}

long ScriptedEngine::FrameContext (const GS::UniString& address, bool sandboxed)
{
    const long context = ++nextContext;
    // The frame id is never "main", so these contexts are never served: calls from them are not
    // found, and ScriptContext never picks them.
    contexts.Created (context, {"frame-" + std::to_string (context), true,
                                sandboxed ? "null" : DocumentOrigin (address.ToUtf8 ()), ""});
    return context;
}

void ScriptedEngine::LoadURL (const GS::UniString& address)
{
    loads.push_back (address.ToUtf8 ());
    Commit (address);
}

void ScriptedEngine::Reload ()
{
    ++reloads;
    // Reload takes a new context for the same address, so the previous context id is no longer
    // served.
    Commit (GetURL ());
}

void ScriptedEngine::ExecuteJS (const GS::UniString& script)
{
    // Only in the document whose address the host answers (GetURL), the one a caller may have
    // just checked: a page that has moved on before the host learnt of it runs none of them.
    if (contexts.ScriptContext () != shownContext)
        return;
    scripts.push_back (script.ToUtf8 ());
    // Kept parallel to scripts, index for index.
    scriptAddresses.push_back (shownAddress);
}

std::vector<std::string> ScriptedEngine::ScriptsRunAt (const std::string& address) const
{
    std::vector<std::string> ran;
    for (std::size_t i = 0; i < scripts.size (); ++i) {
        if (scriptAddresses[i] == address)
            ran.push_back (scripts[i]);
    }
    return ran;
}

void ScriptedEngine::RegisterObject (const GS::Ref<JS::Object>& object)
{
    // A later object of the same name replaces the earlier one in its place.
    for (auto& existing : objects) {
        if (existing->GetName () == object->GetName ()) {
            existing = object;
            return;
        }
    }
    objects.push_back (object);
}

void ScriptedEngine::DeleteAllCookies ()
{
    ++cookieDeletions;
}

void ScriptedEngine::Navigate (const GS::UniString& address)
{
    Commit (address);
}

CallOutcome ScriptedEngine::Call (const char* objectName, const char* function, const GS::Ref<JS::Base>& argument)
{
    return CallFrom (shownContext, objectName, function, argument);
}

CallOutcome ScriptedEngine::CallFrom (long context, const char* objectName, const char* function,
                                      const GS::Ref<JS::Base>& argument)
{
    CallOutcome outcome;
    // A context that is not served gets an outcome with found false, as if the object were absent.
    if (!contexts.Serves (context))
        return outcome;
    GS::Ref<JS::Base> item;
    for (const auto& object : objects) {
        if (object->GetName () == GS::UniString (objectName))
            item = object->GetItem (function);
    }
    // An item that is not a function, or a missing object or item, counts as not found.
    auto* callable = dynamic_cast<JS::Function*> (item.GetPtr ());
    if (callable == nullptr)
        return outcome;
    outcome.found = true;
    // Like a page's engine, whatever a host function throws ends only this call.
    try {
        outcome.result = callable->Call (argument);
    } catch (const std::exception& e) {
        outcome.escaped = true;
        outcome.escapedWhat = e.what ();
    } catch (...) {
        outcome.escaped = true;
        outcome.escapedWhat = "unknown exception";
    }
    return outcome;
}

std::vector<std::string> ScriptedEngine::FunctionNames (const char* objectName) const
{
    std::vector<std::string> names;
    for (const auto& object : objects) {
        if (object->GetName () != GS::UniString (objectName))
            continue;
        // Lists the names of every item, not only functions.
        for (const auto& item : object->GetItemTable ())
            names.push_back (item.first.ToUtf8 ());
    }
    return names;
}

}  // namespace StandIn
