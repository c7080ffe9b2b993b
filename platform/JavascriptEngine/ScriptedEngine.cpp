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

void ScriptedEngine::LoadURL (const GS::UniString& address)
{
    url = address;
    loads.push_back (address.ToUtf8 ());
}

void ScriptedEngine::Reload ()
{
    ++reloads;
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
    url = address;
}

CallOutcome ScriptedEngine::Call (const char* objectName, const char* function, const GS::Ref<JS::Base>& argument)
{
    CallOutcome outcome;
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
