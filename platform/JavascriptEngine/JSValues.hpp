// Script values exchanged between a page and the host: plain values, arrays, objects and
// functions, each held through GS::Ref<JS::Base>.
#ifndef JS_JSVALUES_HPP
#define JS_JSVALUES_HPP

#include <functional>
#include <utility>
#include <vector>

#include "Array.hpp"
#include "Ref.hpp"
#include "UniString.hpp"

namespace JS {

class Base {
public:
    virtual ~Base ();
};

// One plain value. A default-made value is undefined.
class Value : public Base {
public:
    enum Type { UNDEFINED = 0, BOOL = 1, INTEGER = 2, DOUBLE = 3, NULLVALUE = 4, STRING = 5 };

    Value () = default;
    explicit Value (bool value);
    explicit Value (GS::Int32 value);
    explicit Value (double value);
    explicit Value (const GS::UniString& value);
    explicit Value (const char* utf8);
    static GS::Ref<Value> Null ();

    Type GetType () const { return type; }
    // Each getter answers its type's empty value for a value of another type.
    bool GetBool () const { return type == BOOL && boolValue; }
    GS::Int32 GetInteger () const { return type == INTEGER ? intValue : 0; }
    double GetDouble () const { return type == DOUBLE ? doubleValue : 0.0; }
    const GS::UniString& GetString () const { return stringValue; }

private:
    Type type = UNDEFINED;
    bool boolValue = false;
    GS::Int32 intValue = 0;
    double doubleValue = 0.0;
    GS::UniString stringValue;
};

class Array : public Base {
public:
    Array () = default;
    void AddItem (const GS::Ref<Base>& item) { items.Push (item); }
    const GS::Array<GS::Ref<Base>>& GetItemArray () const { return items; }

private:
    GS::Array<GS::Ref<Base>> items;
};

// A named function a page can call with one argument; it answers one value (or an empty
// reference for no value).
class Function : public Base {
public:
    using Callback = std::function<GS::Ref<Base> (GS::Ref<Base>)>;

    Function (const GS::UniString& functionName, Callback function);
    const GS::UniString& GetName () const { return name; }
    GS::Ref<Base> Call (const GS::Ref<Base>& argument) const { return callback (argument); }

private:
    GS::UniString name;
    Callback callback;
};

// A named object whose items keep the order in which they were added.
class Object : public Base {
public:
    using Item = std::pair<GS::UniString, GS::Ref<Base>>;

    Object () = default;
    explicit Object (const GS::UniString& objectName) : name (objectName) {}

    const GS::UniString& GetName () const { return name; }
    // A function is added under its own name; a later item of the same name replaces the earlier.
    void AddItem (const GS::Ref<Function>& function);
    void AddItem (const GS::UniString& itemName, const GS::Ref<Base>& item);
    const std::vector<Item>& GetItemTable () const { return items; }
    GS::Ref<Base> GetItem (const GS::UniString& itemName) const;  // empty when absent

private:
    GS::UniString name;
    std::vector<Item> items;
};

}  // namespace JS

#endif
