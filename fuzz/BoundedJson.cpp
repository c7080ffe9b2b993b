// The bounded JSON reader of the stand-in's project and resource files, against the JSON parser it
// is built on: a text that it refuses as no JSON while the parser refuses it for its form (not for
// a number's size) is refused at the same byte for the same reason; a text the parser reads is
// read with the same shape, unless a number no double holds, a lone surrogate escape (refused at
// the escape of the first) or the nesting bound refuses it; every text read is UTF-8, as the
// host's text reads it; and every document read, written again, reads back the same, each number
// bit for bit and of the same kind.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include <rapidjson/document.h>
#include <rapidjson/error/en.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "FuzzInput.hpp"
#include "Host/BoundedJson.hpp"
#include "UniString.hpp"

namespace {

constexpr unsigned MaxDepth = 16;

std::uint64_t Bits (double value)
{
    std::uint64_t bits = 0;
    std::memcpy (&bits, &value, sizeof bits);
    return bits;
}

// The same tree; numbers compared only as numbers when exact is false (the parser's own reading
// of a number may differ from the nearest double and reads "-0" as a whole zero), else by kind
// and bit for bit.
bool Same (const rapidjson::Value& a, const rapidjson::Value& b, bool exact)
{
    if (a.IsNumber () || b.IsNumber ()) {
        if (!a.IsNumber () || !b.IsNumber ())
            return false;
        if (!exact)
            return true;
        if (a.IsDouble () || b.IsDouble ())
            return a.IsDouble () && b.IsDouble () && Bits (a.GetDouble ()) == Bits (b.GetDouble ());
        return a.IsUint64 () == b.IsUint64 () && a.IsInt64 () == b.IsInt64 () &&
               (a.IsUint64 () ? a.GetUint64 () == b.GetUint64 () : a.GetInt64 () == b.GetInt64 ());
    }
    if (a.GetType () != b.GetType ())
        return false;
    if (a.IsString ())
        return a.GetStringLength () == b.GetStringLength () &&
               std::memcmp (a.GetString (), b.GetString (), a.GetStringLength ()) == 0;
    if (a.IsArray ()) {
        if (a.Size () != b.Size ())
            return false;
        for (rapidjson::SizeType i = 0; i < a.Size (); ++i)
            if (!Same (a[i], b[i], exact))
                return false;
        return true;
    }
    if (a.IsObject ()) {
        if (a.MemberCount () != b.MemberCount ())
            return false;
        for (auto x = a.MemberBegin (), y = b.MemberBegin (); x != a.MemberEnd (); ++x, ++y)
            if (!Same (x->name, y->name, exact) || !Same (x->value, y->value, exact))
                return false;
        return true;
    }
    return a == b;  // null, true, false
}

// Whether every text of the tree is UTF-8: the host's text type reads it back to the same bytes
// (it reads what is no UTF-8 as U+FFFD).
bool AllUtf8 (const rapidjson::Value& value)
{
    if (value.IsString ())
        return GS::UniString (value.GetString (), value.GetStringLength (), CC_UTF8).ToUtf8 () ==
               std::string (value.GetString (), value.GetStringLength ());
    if (value.IsArray ()) {
        for (const rapidjson::Value& item : value.GetArray ())
            if (!AllUtf8 (item))
                return false;
    }
    if (value.IsObject ()) {
        for (const auto& member : value.GetObject ())
            if (!AllUtf8 (member.name) || !AllUtf8 (member.value))
                return false;
    }
    return true;
}

// Whether the text holds at the byte the escape of a surrogate's second half (\uDC00 to \uDFFF).
bool SecondHalfEscapeAt (const std::string& text, std::size_t at)
{
    if (at + 6 > text.size () || text.compare (at, 2, "\\u") != 0)
        return false;
    const unsigned long unit = std::strtoul (text.substr (at + 2, 4).c_str (), nullptr, 16);
    return unit >= 0xDC00 && unit <= 0xDFFF;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, std::size_t size)
{
    const std::string text = fuzz::Bytes (data, size);
    rapidjson::Document read;
    std::string error;
    const bool accepted = Host::ParseBoundedJson (text, MaxDepth, &read, &error);

    rapidjson::Document parsed;
    parsed.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag> (text.data (), text.size ());
    const bool tooBig = parsed.GetParseError () == rapidjson::kParseErrorNumberTooBig;
    if (parsed.HasParseError () && !tooBig && error.rfind ("is no JSON", 0) == 0)
        fuzz::Require (error == "is no JSON (byte " + std::to_string (parsed.GetErrorOffset ()) +
                                    "): " + rapidjson::GetParseError_En (parsed.GetParseError ()),
                       "a malformed text is refused where and why the parser refuses it");
    if (!accepted) {
        fuzz::Require (read.IsNull (), "a refused text leaves no document");
        const std::string lone = "holds a lone surrogate, which is no character (byte ";
        fuzz::Require (error.rfind ("is no JSON (byte ", 0) == 0 || error.rfind ("nests deeper than ", 0) == 0 ||
                           error.rfind ("holds a number no double holds (byte ", 0) == 0 || error.rfind (lone, 0) == 0,
                       "a refused text says why");
        if (error.rfind (lone, 0) == 0) {
            const std::size_t at = std::strtoul (error.c_str () + lone.size (), nullptr, 10);
            fuzz::Require (SecondHalfEscapeAt (text, at), "a lone surrogate is refused at its escape");
            // With that escape made a letter, any lone surrogate still there lies after it.
            std::string mended = text;
            mended.replace (at, 6, "\\u0041");
            rapidjson::Document again;
            std::string then;
            if (!Host::ParseBoundedJson (mended, MaxDepth, &again, &then) && then.rfind (lone, 0) == 0)
                fuzz::Require (std::strtoul (then.c_str () + lone.size (), nullptr, 10) > at,
                               "a text is refused at its first lone surrogate");
        }
        fuzz::Require (parsed.HasParseError () || error.rfind ("is no JSON", 0) != 0,
                       "a text the parser reads is JSON");
        return 0;
    }
    fuzz::Require (error.empty (), "a text read says nothing");
    fuzz::Require (!parsed.HasParseError () || tooBig, "a text read is one the parser reads, but for a number's size");
    if (!parsed.HasParseError ())
        fuzz::Require (Same (parsed, read, false), "a text reads with the parser's shape");
    fuzz::Require (AllUtf8 (read), "every text read is UTF-8");

    rapidjson::StringBuffer written;
    rapidjson::Writer<rapidjson::StringBuffer> writer (written);
    fuzz::Require (read.Accept (writer), "every document read can be written");
    rapidjson::Document again;
    fuzz::Require (
        Host::ParseBoundedJson (std::string (written.GetString (), written.GetSize ()), MaxDepth, &again, &error),
        "a document written reads back");
    fuzz::Require (Same (read, again, true), "a document written reads back the same, bit for bit");
    return 0;
}
