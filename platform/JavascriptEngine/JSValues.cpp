/*
 * Out-of-line parts of the script value classes. Each constructor sets the type tag together with
 * the one field that tag selects, and Null retags a default-made value. Object keeps its items in
 * a vector searched by name in order, so lookup and replacement take time linear in the item
 * count.
 */
#include "JSValues.hpp"

namespace JS {

Base::~Base () = default;

Value::Value (bool value) : type (BOOL), boolValue (value) {}
Value::Value (GS::Int32 value) : type (INTEGER), intValue (value) {}
Value::Value (double value) : type (DOUBLE), doubleValue (value) {}
Value::Value (const GS::UniString& value) : type (STRING), stringValue (value) {}
// A null pointer gives an empty text that is still tagged STRING, not undefined.
Value::Value (const char* utf8) : type (STRING), stringValue (utf8 == nullptr ? "" : utf8) {}

GS::Ref<Value> Value::Null ()
{
    GS::Ref<Value> value (new Value ());
    value->type = NULLVALUE;
    return value;
}

Function::Function (const GS::UniString& functionName, Callback function)
    : name (functionName), callback (std::move (function))
{}

void Object::AddItem (const GS::Ref<Function>& function)
{
    AddItem (function->GetName (), function);
}

void Object::AddItem (const GS::UniString& itemName, const GS::Ref<Base>& item)
{
    // Replacing in place keeps the item at its first position in the order.
    for (auto& existing : items) {
        if (existing.first == itemName) {
            existing.second = item;
            return;
        }
    }
    items.emplace_back (itemName, item);
}

GS::Ref<Base> Object::GetItem (const GS::UniString& itemName) const
{
    for (const auto& existing : items) {
        if (existing.first == itemName)
            return existing.second;
    }
    // An absent name gives an empty reference, which is not the same as an undefined Value.
    return GS::Ref<Base> ();
}

}  // namespace JS
