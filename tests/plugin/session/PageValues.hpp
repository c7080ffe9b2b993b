// Script values as a page passes them to the add-on's page functions, and a reader of the ids in
// the JSON text they answer.
#ifndef TESTS_PLUGIN_SESSION_PAGEVALUES_HPP
#define TESTS_PLUGIN_SESSION_PAGEVALUES_HPP

#include <string>

#include "JSValues.hpp"

namespace pagetest {

inline GS::Ref<JS::Base> Text (const std::string& value)
{
    return new JS::Value (GS::UniString (value));
}

inline GS::Ref<JS::Base> Integer (GS::Int32 value)
{
    return new JS::Value (value);
}

// The first number after "key": in JSON text (the id of a record the service made); -1 without.
inline long NumberAfter (const std::string& json, const std::string& key)
{
    const std::size_t at = json.find ("\"" + key + "\":");
    return at == std::string::npos ? -1 : std::stol (json.substr (at + key.size () + 3));
}

}  // namespace pagetest

#endif
