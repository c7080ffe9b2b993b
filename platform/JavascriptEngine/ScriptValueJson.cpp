/*
 * Converts JSON text to script values and script values to script source. ScriptValueFromJson
 * parses iteratively through NearestNumberBuilder, which receives every number as raw text and
 * reads it with from_chars. Reader then walks the document under ScriptValueLimits for item count,
 * nesting depth and text length, keeping the first failure reason in error. ParseBoundedJson
 * applies only a depth bound, through DepthBoundBuilder. ToScript and ScriptStringLiteral produce
 * script literals, not strict JSON, since NaN and the infinities come out as names.
 */
#include "ScriptValueJson.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "WholeTextJsonStream.hpp"

namespace StandIn {

namespace {

// Builds the document from the parser's events, refusing to go deeper than the bound.
class DepthBoundBuilder {
public:
    DepthBoundBuilder (rapidjson::Document& target, int bound) : document (target), maxDepth (bound) {}

    bool Null () { return document.Null (); }
    bool Bool (bool b) { return document.Bool (b); }
    bool Int (int i) { return document.Int (i); }
    bool Uint (unsigned u) { return document.Uint (u); }
    bool Int64 (std::int64_t i) { return document.Int64 (i); }
    bool Uint64 (std::uint64_t u) { return document.Uint64 (u); }
    bool Double (double d) { return document.Double (d); }
    bool RawNumber (const char* s, rapidjson::SizeType n, bool copy) { return document.RawNumber (s, n, copy); }
    bool String (const char* s, rapidjson::SizeType n, bool copy) { return document.String (s, n, copy); }
    bool Key (const char* s, rapidjson::SizeType n, bool copy) { return document.Key (s, n, copy); }
    // depth counts the open containers. With bound 3, a fourth nested open returns false, and the
    // parser stops with a handler failure.
    bool StartObject () { return ++depth <= maxDepth && document.StartObject (); }
    // The comma operator lowers depth before forwarding, so every close balances its open.
    bool EndObject (rapidjson::SizeType members) { return --depth, document.EndObject (members); }
    bool StartArray () { return ++depth <= maxDepth && document.StartArray (); }
    bool EndArray (rapidjson::SizeType items) { return --depth, document.EndArray (items); }

protected:
    rapidjson::Document& document;

private:
    int maxDepth;
    int depth = 0;
};

// Builds the document from the parser's events, each number read to the nearest double as the
// page's engine reads it: the parser's own fast reading can be a step off, so a number would
// change on its way in and drift when passed back and forth (its full-precision reading gets
// some numbers plainly wrong, e.g. 0e118).
class NearestNumberBuilder : public DepthBoundBuilder {
public:
    // With int's maximum as the bound, only Reader's limits.maxDepth limits nesting on this path.
    explicit NearestNumberBuilder (rapidjson::Document& target)
        : DepthBoundBuilder (target, std::numeric_limits<int>::max ())
    {}

    // The parser has checked the number's form already.
    bool RawNumber (const char* text, rapidjson::SizeType length, bool)
    {
        const char* end = text + length;
        // Numbers with no fraction or exponent are read as integers first, so "7" becomes Int and
        // "-3000000000" becomes Int64. A value that overflows int64 falls through to the double
        // reading.
        if (std::none_of (text, end, [] (char c) { return c == '.' || c == 'e' || c == 'E'; })) {
            std::int64_t whole = 0;
            const auto read = std::from_chars (text, end, whole);
            if (read.ec == std::errc () && read.ptr == end)
                return whole >= std::numeric_limits<int>::min () && whole <= std::numeric_limits<int>::max ()
                           ? document.Int (static_cast<int> (whole))
                           : document.Int64 (whole);
        }
        double number = 0.0;
        // from_chars rounds to the nearest double and must consume the whole text.
        const auto read = std::from_chars (text, end, number);
        if (read.ec == std::errc () && read.ptr == end)
            return document.Double (number);
        // Out of range: too small reads as zero (as the parser reads it alone), too large fails
        // (the parser alone may read it as infinity, which is no JSON value).
        rapidjson::Document alone;
        alone.Parse (text, length);
        return !alone.HasParseError () && std::isfinite (alone.GetDouble ()) && document.Double (alone.GetDouble ());
    }
};

class Reader {
public:
    Reader (const ScriptValueLimits& bounds, std::string& failure) : limits (bounds), error (failure) {}

    GS::Ref<JS::Base> Convert (const rapidjson::Value& json, int depth)
    {
        // Every value counts, containers and object members' values alike, so maxItems bounds the
        // whole tree.
        if (++items > limits.maxItems)
            return Fail ("more than " + std::to_string (limits.maxItems) + " values");
        switch (json.GetType ()) {
        case rapidjson::kNullType:
            return JS::Value::Null ();
        case rapidjson::kFalseType:
        case rapidjson::kTrueType:
            return new JS::Value (json.GetBool ());
        case rapidjson::kNumberType:
            return Number (json);
        case rapidjson::kStringType:
            if (!TextFits (json))
                return {};
            return new JS::Value (GS::UniString (std::string (json.GetString (), json.GetStringLength ()).c_str ()));
        case rapidjson::kArrayType: {
            // The root is at depth 0. With maxDepth 2, [[1]] passes but [[[1]]] fails at its third
            // array.
            if (depth >= limits.maxDepth)
                return Fail ("nested deeper than " + std::to_string (limits.maxDepth));
            GS::Ref<JS::Array> array (new JS::Array ());
            for (const auto& item : json.GetArray ()) {
                GS::Ref<JS::Base> converted = Convert (item, depth + 1);
                // Failure shows in the shared error string, not in the returned reference, so it
                // is checked after each child.
                if (!error.empty ())
                    return {};
                array->AddItem (converted);
            }
            return array;
        }
        case rapidjson::kObjectType: {
            if (depth >= limits.maxDepth)
                return Fail ("nested deeper than " + std::to_string (limits.maxDepth));
            GS::Ref<JS::Object> object (new JS::Object ());
            for (const auto& member : json.GetObject ()) {
                if (!TextFits (member.name))
                    return {};
                GS::Ref<JS::Base> converted = Convert (member.value, depth + 1);
                if (!error.empty ())
                    return {};
                // On duplicate keys, Object::AddItem replaces the earlier value, so the last value
                // wins at the first key's position.
                object->AddItem (
                    GS::UniString (std::string (member.name.GetString (), member.name.GetStringLength ()).c_str ()),
                    converted);
            }
            return object;
        }
        }
        return Fail ("unknown JSON value");
    }

private:
    GS::Ref<JS::Base> Fail (const std::string& why)
    {
        // Only the first reason is kept; later failures while unwinding leave it alone.
        if (error.empty ())
            error = why;
        return {};
    }

    bool TextFits (const rapidjson::Value& text)
    {
        if (text.GetStringLength () <= limits.maxTextBytes)
            return true;
        Fail ("a text longer than " + std::to_string (limits.maxTextBytes) + " bytes");
        return false;
    }

    // Whole doubles within Int32 become integers: "5.0" gives INTEGER 5, while 2.5 and 3e9 stay
    // DOUBLE.
    static GS::Ref<JS::Base> Number (const rapidjson::Value& json)
    {
        if (json.IsInt ())
            return new JS::Value (static_cast<GS::Int32> (json.GetInt ()));
        const double number = json.GetDouble ();
        if (std::isfinite (number) && std::floor (number) == number &&
            number >= std::numeric_limits<GS::Int32>::min () && number <= std::numeric_limits<GS::Int32>::max ())
            return new JS::Value (static_cast<GS::Int32> (number));
        return new JS::Value (number);
    }

    const ScriptValueLimits& limits;
    std::string& error;
    std::size_t items = 0;
};

std::string Double (double number)
{
    if (std::isnan (number))
        return "NaN";
    if (std::isinf (number))
        return number > 0 ? "Infinity" : "-Infinity";
    char text[32];
    // Seventeen significant digits are enough for any double to read back as the same value.
    std::snprintf (text, sizeof text, "%.17g", number);
    return text;
}

std::string ToScript (const JS::Base* base, int depthLeft)
{
    // A value below the depth budget is written as undefined, so the output stays bounded.
    // Example: maxDepth 0 turns [1] into "[undefined]".
    if (base == nullptr || depthLeft < 0)
        return "undefined";
    if (const auto* value = dynamic_cast<const JS::Value*> (base)) {
        switch (value->GetType ()) {
        case JS::Value::UNDEFINED:
            return "undefined";
        case JS::Value::BOOL:
            return value->GetBool () ? "true" : "false";
        case JS::Value::INTEGER:
            return std::to_string (value->GetInteger ());
        case JS::Value::DOUBLE:
            return Double (value->GetDouble ());
        case JS::Value::NULLVALUE:
            return "null";
        case JS::Value::STRING:
            return ScriptStringLiteral (value->GetString ().ToUtf8 ());
        }
        return "undefined";
    }
    if (const auto* array = dynamic_cast<const JS::Array*> (base)) {
        std::string text = "[";
        for (const auto& item : array->GetItemArray ()) {
            // A size above 1 means something follows the opening bracket, so each item but the
            // first gets a comma.
            if (text.size () > 1)
                text += ',';
            text += ToScript (item.GetPtr (), depthLeft - 1);
        }
        return text + "]";
    }
    if (const auto* object = dynamic_cast<const JS::Object*> (base)) {
        std::string text = "{";
        for (const auto& item : object->GetItemTable ()) {
            if (text.size () > 1)
                text += ',';
            // Keys are written as string literals, in the order the items were added.
            text += ScriptStringLiteral (item.first.ToUtf8 ()) + ":" + ToScript (item.second.GetPtr (), depthLeft - 1);
        }
        return text + "}";
    }
    return "undefined";  // a function: pages get no host functions back
}

}  // namespace

bool ScriptValueFromJson (const std::string& json, GS::Ref<JS::Base>& value, std::string& error,
                          const ScriptValueLimits& limits)
{
    // Output and error are cleared first, so a failure never leaves an earlier result behind.
    value = GS::Ref<JS::Base> ();
    error.clear ();
    rapidjson::Document document;
    rapidjson::ParseResult parsed;
    auto parse = [&] (rapidjson::Document& target) {
        WholeTextJsonStream in (json.data (), json.size ());
        NearestNumberBuilder builder (target);
        // Iterative parsing: deep nesting cannot exhaust the stack before the depth bound is checked.
        parsed = rapidjson::Reader ().Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseNumbersAsStringsFlag> (
            in, builder);
        return !parsed.IsError ();
    };
    document.Populate (parse);
    // Handler rejections, such as a number too large to read, are reported here as parse errors
    // with their offset.
    if (parsed.IsError ()) {
        error = std::string ("not JSON: ") + rapidjson::GetParseError_En (parsed.Code ()) + " at " +
                std::to_string (parsed.Offset ());
        return false;
    }
    Reader reader (limits, error);
    GS::Ref<JS::Base> converted = reader.Convert (document, 0);
    if (!error.empty ())
        return false;
    value = converted;
    return true;
}

bool ParseBoundedJson (const char* text, std::size_t size, rapidjson::Document& document, int maxDepth)
{
    bool parsed = false;
    auto parse = [&] (rapidjson::Document& target) {
        WholeTextJsonStream in (text, size);
        DepthBoundBuilder builder (target, maxDepth);
        parsed = !rapidjson::Reader ().Parse<rapidjson::kParseIterativeFlag> (in, builder).IsError ();
        return parsed;
    };
    document.Populate (parse);
    // On failure the document is set to null, so callers never see a partly built tree.
    if (!parsed)
        document.SetNull ();
    return parsed;
}

std::string ScriptValueToScript (const GS::Ref<JS::Base>& value, int maxDepth)
{
    return ToScript (value.GetPtr (), maxDepth);
}

std::string ScriptStringLiteral (const std::string& utf8)
{
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer (buffer);
    writer.String (utf8.data (), static_cast<rapidjson::SizeType> (utf8.size ()));
    std::string text = buffer.GetString ();
    // Line and paragraph separators end a line in older script engines: escape them.
    for (std::size_t at = 0; (at = text.find ("\xE2\x80", at)) != std::string::npos;) {
        if (at + 2 < text.size () && (text[at + 2] == '\xA8' || text[at + 2] == '\xA9')) {
            text.replace (at, 3, text[at + 2] == '\xA8' ? "\\u2028" : "\\u2029");
            at += 6;
        } else {
            at += 2;
        }
    }
    return text;
}

}  // namespace StandIn
