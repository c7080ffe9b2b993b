/*
 * Builds the page script object from the callback rows, and converts script values into the
 * add-on's text, integers and integer lists and back. GenerateCBObject wraps each row's body with
 * Guarded, so every function the page calls checks the page's origin first. The Get helpers are
 * the conversions that the argument adapters use.
 */
#include "bridge/BrowserCallbacksJS.hpp"

#include <memory>

#include "bridge/CallbackNames.hpp"
#include "bridge/DatePattern.hpp"
#include "ext_LocalDateExtraction.hpp"
#include "bridge/CallbackTable.hpp"

namespace velmora {
namespace controllers {

JS::Object* BrowserCallbacksJS::GenerateCBObject (const GS::UniString& versionText, qvWebEngine::IBrowserWindow* window)
{
    const bridge::CallbackContext context {versionText, window};
    auto* object = new JS::Object ("ACAPI");
    // One report of refusals for the whole object: a foreign page's lines are bounded per origin,
    // whichever functions it calls.
    const auto refusals = std::make_shared<bridge::RefusalLog> ();
    // Rows come in ascending place, so functions are added in that order. A place without a row
    // gets no function, and a row whose number lies outside 1 to CallbackCount makes CallbackName
    // throw.
    for (const bridge::CallbackRow& row : bridge::CallbackRows ()) {
        const char* name = bridge::CallbackName (row.number);
        object->AddItem (GS::Ref<JS::Function> (
            new JS::Function (name, bridge::Guarded (name, window, row.make (context), refusals))));
    }
    return object;
}

GS::UniString BrowserCallbacksJS::GetStringFromJavaScriptVariable (GS::Ref<JS::Base> variable)
{
    const GS::Ref<JS::Value> value = GS::DynamicCast<JS::Value> (variable);
    // Only a text value yields text: an integer 5 or true gives "".
    if (value != nullptr && value->GetType () == JS::Value::STRING)
        return value->GetString ();
    return GS::UniString ();
}

long BrowserCallbacksJS::GetLongFromJavaScriptVariable (GS::Ref<JS::Base> variable)
{
    const GS::Ref<JS::Value> value = GS::DynamicCast<JS::Value> (variable);
    // A double such as 2.5 is not INTEGER and gives 0, not 2.
    if (value != nullptr && value->GetType () == JS::Value::INTEGER)
        return static_cast<long> (value->GetInteger ());
    return 0;
}

GS::Array<long> BrowserCallbacksJS::GetLongArrayFromJavaScriptVariable (GS::Ref<JS::Base> variable)
{
    GS::Array<long> numbers;
    const GS::Ref<JS::Array> array = GS::DynamicCast<JS::Array> (variable);
    for (const GS::Ref<JS::Base>& item : array->GetItemArray ()) {
        const GS::Ref<JS::Value> value = GS::DynamicCast<JS::Value> (item);
        // For example, [1, "a", 3] gives 1 and 3.
        if (value != nullptr && value->GetType () == JS::Value::INTEGER)
            numbers.Push (static_cast<long> (value->GetInteger ()));
    }
    return numbers;
}

GS::UniString BrowserCallbacksJS::GetLocalDateString ()
{
    return GS::UniString (bridge::DatePatternFromForm (LocalDateExtraction::GetLocalDateForm ()));
}

template <>
GS::Ref<JS::Base> BrowserCallbacksJS::ConvertToJavaScriptVariable<bool> (const bool& value)
{
    return new JS::Value (value);
}

template <>
GS::Ref<JS::Base> BrowserCallbacksJS::ConvertToJavaScriptVariable<GS::UniString> (const GS::UniString& value)
{
    return new JS::Value (value);
}

}  // namespace controllers
}  // namespace velmora
