// Script values to and from the JSON a real page sends and receives: number kinds, shapes,
// bounds on what a page may send, and the expressions that carry results back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ScriptValueJson.hpp"

namespace {

using StandIn::ScriptValueFromJson;
using StandIn::ScriptValueToScript;

GS::Ref<JS::Base> Read (const std::string& json)
{
    GS::Ref<JS::Base> value;
    std::string error;
    EXPECT_TRUE (ScriptValueFromJson (json, value, error)) << json << ": " << error;
    return value;
}

std::string RoundTrip (const std::string& json)
{
    return ScriptValueToScript (Read (json));
}

TEST (ScriptValueJsonTest, NumbersBecomeIntegersWhenWholeAndDoublesOtherwise)
{
    struct Case {
        const char* json;
        JS::Value::Type type;
        double value;
    };
    const Case cases[] = {
        {"0", JS::Value::INTEGER, 0},
        {"-7", JS::Value::INTEGER, -7},
        {"2147483647", JS::Value::INTEGER, 2147483647.0},
        {"2147483648", JS::Value::DOUBLE, 2147483648.0},  // whole, but not a 32-bit integer
        {"-2147483649", JS::Value::DOUBLE, -2147483649.0},
        {"1e2", JS::Value::INTEGER, 100},
        {"2.5", JS::Value::DOUBLE, 2.5},
        {"-0.125", JS::Value::DOUBLE, -0.125},
    };
    for (const Case& c : cases) {
        const GS::Ref<JS::Base> read = Read (c.json);
        const auto* value = dynamic_cast<const JS::Value*> (read.GetPtr ());
        ASSERT_NE (value, nullptr) << c.json;
        EXPECT_EQ (value->GetType (), c.type) << c.json;
        const double got = value->GetType () == JS::Value::INTEGER ? value->GetInteger () : value->GetDouble ();
        EXPECT_EQ (got, c.value) << c.json;
    }
}

TEST (ScriptValueJsonTest, ShapesSurviveTheWayThereAndBack)
{
    const char* const texts[] = {
        "null",
        "true",
        "\"h\\u00e9llo \\\"q\\\"\\n\"",
        "[1,[2,[3,\"x\"]],{}]",
        "{\"b\":1,\"a\":{\"c\":[true,false,null]}}",
        "2.5",
    };
    for (const char* text : texts) {
        const std::string back = RoundTrip (text);
        EXPECT_EQ (RoundTrip (back), back) << text;
    }
    EXPECT_EQ (RoundTrip ("{\"b\":1,\"a\":[2,\"x\"]}"), "{\"b\":1,\"a\":[2,\"x\"]}") << "members keep their order";

    // A number reads to the nearest double, as the page's engine reads it, so it neither changes
    // on the way in nor drifts when it goes back and forth.
    for (const char* number : {"888888444444944444444444", "8.8888844444494449e+23", "0.1", "2.2250738585072011e-308",
                               "4.9406564584124654e-324", "1e-400", "0e118", "18446744073709551616"}) {
        const GS::Ref<JS::Base> read = Read (number);
        const auto* value = dynamic_cast<const JS::Value*> (read.GetPtr ());
        ASSERT_NE (value, nullptr) << number;
        EXPECT_EQ (value->GetDouble (), std::strtod (number, nullptr)) << number;
        EXPECT_EQ (RoundTrip (RoundTrip (number)), RoundTrip (number)) << number;
    }
    EXPECT_EQ (RoundTrip ("\"\\u00e9\""), "\"\xC3\xA9\"");
    // A page's text with a lone UTF-16 surrogate, as the page's JSON.stringify escapes it: each lone
    // one reads as U+FFFD, in a text and in a name, and a pair as its character.
    EXPECT_EQ (RoundTrip (R"(["A\ud800B",{"\udc00":"\ud83d\ude42\ud83d"}])"),
               "[\"A\xEF\xBF\xBD"
               "B\",{\"\xEF\xBF\xBD\":\"\xF0\x9F\x99\x82\xEF\xBF\xBD\"}]");
}

TEST (ScriptValueJsonTest, WhatAPageSendsIsBounded)
{
    struct Case {
        std::string json;
        const char* reason;
    };
    StandIn::ScriptValueLimits limits;
    limits.maxDepth = 4;
    limits.maxTextBytes = 8;
    limits.maxItems = 20;
    const Case refused[] = {
        {"[[[[[1]]]]]", "nested deeper"},
        {"{\"a\":{\"b\":{\"c\":{\"d\":{}}}}}", "nested deeper"},
        {std::string (100000, '[') + std::string (100000, ']'), "nested deeper"},  // no stack is spent on it
        {"\"123456789\"", "longer than 8"},
        {"{\"123456789\":1}", "longer than 8"},
        {"[0,1,2,3,4,5,6,7,8,9,0,1,2,3,4,5,6,7,8,9,0]", "more than 20"},
        {"", "not JSON"},
        {"[1,", "not JSON"},
        {"{\"a\":1} x", "not JSON"},
        {"undefined", "not JSON"},
        {"[1e400]", "not JSON"},
        {"[53879958888E300]", "not JSON"},
    };
    for (const Case& c : refused) {
        GS::Ref<JS::Base> value (new JS::Value (true));
        std::string error;
        EXPECT_FALSE (ScriptValueFromJson (c.json, value, error, limits)) << c.json.substr (0, 40);
        EXPECT_NE (error.find (c.reason), std::string::npos) << c.json.substr (0, 40) << ": " << error;
        EXPECT_TRUE (value.IsNull ());
    }
    GS::Ref<JS::Base> value;
    std::string error;
    EXPECT_TRUE (ScriptValueFromJson ("[[[\"12345678\"]]]", value, error, limits)) << error;
}

TEST (ScriptValueJsonTest, ResultsBecomeScriptExpressions)
{
    GS::Ref<JS::Object> object (new JS::Object ("ACAPI"));
    object->AddItem ("n", new JS::Value (3.0));
    object->AddItem ("u", new JS::Value ());
    object->AddItem ("f", new JS::Function ("f", [] (GS::Ref<JS::Base>) { return GS::Ref<JS::Base> (); }));
    object->AddItem ("line", new JS::Value ("a\xE2\x80\xA8z</script>"));
    EXPECT_EQ (ScriptValueToScript (object),
               "{\"n\":3,\"u\":undefined,\"f\":undefined,\"line\":\"a\\u2028z</script>\"}");
    EXPECT_EQ (ScriptValueToScript (GS::Ref<JS::Base> ()), "undefined");
    EXPECT_EQ (ScriptValueToScript (new JS::Value (0.5)), "0.5");
    EXPECT_EQ (ScriptValueToScript (new JS::Value (1.0 / 0.0)), "Infinity");

    // An object that holds itself is cut off instead of recursing for ever.
    GS::Ref<JS::Object> loop (new JS::Object ());
    loop->AddItem ("self", loop);
    const std::string text = ScriptValueToScript (loop, 3);
    EXPECT_EQ (text, "{\"self\":{\"self\":{\"self\":{\"self\":undefined}}}}");
    loop->AddItem ("self", GS::Ref<JS::Base> ());  // break the cycle so the object is freed
}

}  // namespace
