// The fetch relay's request and answer, and the header dictionary they carry.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "PagePayloadText.hpp"
#include "models/PageModels.hpp"

namespace velmora::tests {
namespace {

namespace requests = velmora::webmodels::requests;
namespace response = velmora::webmodels::response;
using velmora::webmodels::DynamicDictionary;

// The relay's answer as the bridge fills it: status, the response's header fields in the order
// received (a repeated name keeps its first value), and the body.
response::FetchRequest Answer (bool withHeaders)
{
    // Code is always 200 and Body is a fixed JSON text. Headers is set only when asked for, so the
    // unset case can show both the omitted form and the null form.
    response::FetchRequest answer;
    answer.Code.Set (200);
    if (withHeaders) {
        DynamicDictionary headers;
        // These entries pin the dictionary's rules as seen in the written text. The second
        // Set-Cookie does not appear, lower-case set-cookie is kept as a separate name, and
        // X-Empty with its empty value is left out. The result is Content-Type, then Set-Cookie
        // a=1, then set-cookie c=3.
        headers.AddEntry ("Content-Type", "application/json");
        headers.AddEntry ("Set-Cookie", "a=1");
        headers.AddEntry ("Set-Cookie", "b=2");
        headers.AddEntry ("set-cookie", "c=3");
        headers.AddEntry ("X-Empty", "");
        answer.Headers.Set (headers);
    }
    // Body is JSON carried as a string, so it is written escaped: {"ok":true} becomes
    // "{\"ok\":true}".
    answer.Body.Set (GS::UniString (R"({"ok":true})"));
    return answer;
}

std::string AnswerWithoutHeaders (const std::string&)
{
    return ToText (Answer (false));
}
std::string AnswerWithoutHeadersAndNulls (const std::string&)
{
    // Passing false keeps unset members as null, so Headers appears as null between Code and Body.
    return ToText (Answer (false), false);
}
std::string AnswerWithHeaders (const std::string&)
{
    return ToText (Answer (true));
}

struct RelayCase {
    const char* name;
    std::string (*convert) (const std::string&);
    std::string input;
    std::string expected;
};

std::ostream& operator<< (std::ostream& out, const RelayCase& c)
{
    return out << c.name;
}

// Shorthand for the request round trip that most rows below use.
const auto Request = RoundTrip<requests::FetchRequest>;

// The request's own keys are read only in lower case, except headers, which matches in any case.
// Header values that are numbers or booleans become their text, and even a very large integer
// keeps all its digits. Null, empty, array and object values are skipped, and a repeated name
// keeps its first non-null value.
const RelayCase relayCases[] = {
    {"RequestAllMembers", Request,
     R"({"body":"{\"a\":1}","headers":{"Accept":"*/*","Content-Type":"application/json"},"method":"POST","url":"https://example.test/api?q=1"})",
     R"({"url":"https://example.test/api?q=1","method":"POST","headers":{"Accept":"*/*","Content-Type":"application/json"},"body":"{\"a\":1}"})"},
    {"NullHeaderIsSkipped", Request, R"({"headers":{"Accept":"*/*","X":null}})", R"({"headers":{"Accept":"*/*"}})"},
    {"RepeatedNameKeepsFirstNonNull", Request, R"({"headers":{"A":null,"A":"1","A":"2"}})", R"({"headers":{"A":"1"}})"},
    {"EmptyValueIsLeftOut", Request, R"({"headers":{"A":"","B":"2"}})", R"({"headers":{"B":"2"}})"},
    {"OnlyEmptyValuesGiveEmptyObject", Request, R"({"headers":{"A":"","B":""}})", R"({"headers":{}})"},
    {"NamesDifferingInCaseAreTwoEntries", Request, R"({"headers":{"Accept":"a","accept":"b"}})",
     R"({"headers":{"Accept":"a","accept":"b"}})"},
    {"ScalarValuesAreReadAsTheirText", Request,
     R"({"headers":{"Content-Length":42,"X-Flag":true,"X-Off":false,"X-Ratio":1.5,"X-Big":18446744073709551615}})",
     R"({"headers":{"Content-Length":"42","X-Flag":"true","X-Off":"false","X-Ratio":"1.5","X-Big":"18446744073709551615"}})"},
    {"ArrayAndObjectValuesAreSkipped", Request, R"({"headers":{"X-List":["a"],"X-Obj":{"a":"b"},"Accept":"*/*"}})",
     R"({"headers":{"Accept":"*/*"}})"},
    {"NonAsciiNamesAndValues", Request, R"({"headers":{"X-Näme":"Zoë"}})", R"({"headers":{"X-Näme":"Zoë"}})"},
    {"HeadersKeyMatchesIgnoringCase", Request, R"({"Headers":{"A":"1"}})", R"({"headers":{"A":"1"}})"},
    {"NullHeadersStayAbsent", Request, R"({"url":"u","headers":null})", R"({"url":"u"})"},
    {"TextHeadersStayAbsent", Request, R"({"url":"u","headers":"Accept: */*"})", R"({"url":"u"})"},
    {"EmptyHeadersArePresent", Request, R"({"headers":{}})", R"({"headers":{}})"},
    {"RequestKeysAreLowerCase", Request, R"({"Url":"u","Method":"GET","Body":"b"})", "{}"},
    {"MalformedRequest", Request, R"({"url":"u")", "{}"},
    {"AnswerWithoutHeadersLeavesThemOut", AnswerWithoutHeaders, "", R"({"Code":200,"Body":"{\"ok\":true}"})"},
    {"AnswerWithoutHeadersWritesNull", AnswerWithoutHeadersAndNulls, "",
     R"({"Code":200,"Headers":null,"Body":"{\"ok\":true}"})"},
    {"AnswerHeadersInOrderFirstValueKept", AnswerWithHeaders, "",
     R"({"Code":200,"Headers":{"Content-Type":"application/json","Set-Cookie":"a=1","set-cookie":"c=3"},"Body":"{\"ok\":true}"})"},
    {"AnswerReadBack", RoundTrip<response::FetchRequest>, R"({"Body":"x","headers":{"A":"1"},"Code":404})",
     R"({"Code":404,"Headers":{"A":"1"},"Body":"x"})"},
};

class FetchRelay : public testing::TestWithParam<RelayCase> {};

TEST_P (FetchRelay, WritesTheExpectedText)
{
    // Exact text comparison, so member order, escaping and the presence or absence of Headers all
    // count.
    EXPECT_EQ (GetParam ().convert (GetParam ().input), GetParam ().expected);
}

INSTANTIATE_TEST_SUITE_P (Cases, FetchRelay, testing::ValuesIn (relayCases), CaseName<RelayCase>);

// Loading a dictionary from something other than an object must leave it empty, not crash.
TEST (DynamicDictionaryLoad, IgnoresValuesThatAreNoObject)
{
    // Each input parses to a valid JSON value that is not an object: an array, a string, a number
    // and null.
    for (const char* json : {"[\"a\",1]", "\"text\"", "7", "null"}) {
        rapidjson::Document document;
        document.Parse (json);
        DynamicDictionary dictionary;
        // The same dictionary is loaded first from the non-object value and then from a null
        // pointer, and both loads must leave it empty.
        dictionary.LoadFromJsonValue (&document);
        dictionary.LoadFromJsonValue (nullptr);
        // Streaming json into the assertion names the input that failed.
        EXPECT_TRUE (dictionary.Get ().IsEmpty ()) << json;
    }
}

}  // namespace
}  // namespace velmora::tests
