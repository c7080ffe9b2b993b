#include "ScriptedEngine.hpp"

#include <exception>

namespace StandIn {

namespace {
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

std::string CallOutcome::Text () const
{
    const auto value = AsValue (result);
    return value != nullptr && value->GetType () == JS::Value::STRING ? value->GetString ().ToUtf8 () : std::string ();
}

ScriptedEngine::ScriptedEngine ()
{
    Commit (GS::UniString ());
}

void ScriptedEngine::Commit (const GS::UniString& address)
{
    // The earlier document's contexts, its frames' included, end with it.
    contexts.Cleared ();
    contexts.SetMainFrame ("main");
    contexts.Committed ("main", address.ToUtf8 ());
    pageContext = ++nextContext;
    contexts.Created (pageContext, {"main", true, DocumentOrigin (address.ToUtf8 ()), ""});
}

long ScriptedEngine::FrameContext (const GS::UniString& address, bool sandboxed)
{
    const long context = ++nextContext;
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
    Commit (GetURL ());
}

void ScriptedEngine::ExecuteJS (const GS::UniString& script)
{
    scripts.push_back (script.ToUtf8 ());
}

void ScriptedEngine::RegisterObject (const GS::Ref<JS::Object>& object)
{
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
    return CallFrom (pageContext, objectName, function, argument);
}

CallOutcome ScriptedEngine::CallFrom (long context, const char* objectName, const char* function,
                                      const GS::Ref<JS::Base>& argument)
{
    CallOutcome outcome;
    if (!contexts.Serves (context))
        return outcome;
    GS::Ref<JS::Base> item;
    for (const auto& object : objects) {
        if (object->GetName () == GS::UniString (objectName))
            item = object->GetItem (function);
    }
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
        for (const auto& item : object->GetItemTable ())
            names.push_back (item.first.ToUtf8 ());
    }
    return names;
}

}  // namespace StandIn
