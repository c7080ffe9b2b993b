// Script values to and from the JSON that travels between a real page and the host. A whole
// number becomes an integer value (when it fits 32 bits), any other number a double; arrays and
// objects keep their shape. What comes from a page is bounded before it becomes host values.
#ifndef STANDIN_SCRIPTVALUEJSON_HPP
#define STANDIN_SCRIPTVALUEJSON_HPP

#include <cstddef>
#include <string>

#include <rapidjson/fwd.h>

#include "JSValues.hpp"

namespace StandIn {

// Nesting allowed in the browser's messages: the add-on's JSON layer bound, far below what the
// recursive walks over a document (writing it out, copying it) can take on a thread's stack.
constexpr int kMaxMessageDepth = 256;

// Reads JSON text without recursion; text nested deeper than maxDepth is refused like text that
// is not JSON. False leaves the document null. Here and below, the escape of a lone UTF-16
// surrogate reads as U+FFFD (WholeTextJsonStream.hpp).
bool ParseBoundedJson (const char* text, std::size_t size, rapidjson::Document& document,
                       int maxDepth = kMaxMessageDepth);
inline bool ParseBoundedJson (const std::string& text, rapidjson::Document& document)
{
    return ParseBoundedJson (text.data (), text.size (), document);
}

struct ScriptValueLimits {
    int maxDepth = 32;                    // arrays and objects inside each other
    std::size_t maxTextBytes = 1u << 20;  // one text or member name, UTF-8
    std::size_t maxItems = 100000;        // items of all arrays and objects together
};

// Reads JSON text into a script value. False, with the reason in error, for text that is not
// JSON or goes over a limit; value is then left empty.
bool ScriptValueFromJson (const std::string& json, GS::Ref<JS::Base>& value, std::string& error,
                          const ScriptValueLimits& limits = {});

// The value as a script expression: JSON, except that undefined, an empty reference and a
// function become `undefined` and non-finite doubles their script names. Nesting deeper than
// maxDepth (a cycle of objects included) is cut off as `undefined`.
std::string ScriptValueToScript (const GS::Ref<JS::Base>& value, int maxDepth = 64);

// Text as a script string literal (JSON string syntax).
std::string ScriptStringLiteral (const std::string& utf8);

}  // namespace StandIn

#endif
