#include "Converter.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include <rapidjson/reader.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "GSDebug.hpp"

namespace Velmora {
namespace Json {
namespace Detail {

namespace {

// Builds the document from the parser's events, refusing to nest deeper than the bound.
class DepthLimitedBuilder {
public:
    explicit DepthLimitedBuilder (rapidjson::Document& target) : document (target) {}

    bool Null () { return document.Null (); }
    bool Bool (bool b) { return document.Bool (b); }
    bool Int (int i) { return document.Int (i); }
    bool Uint (unsigned u) { return document.Uint (u); }
    bool Int64 (int64_t i) { return document.Int64 (i); }
    bool Uint64 (uint64_t u) { return document.Uint64 (u); }
    bool Double (double d) { return document.Double (d); }
    // Numbers arrive as their text (the parser has checked its form) and are read here to the
    // nearest double: the parser's own reading can be one step off, so a written number would
    // not read back the same.
    bool RawNumber (const char* text, rapidjson::SizeType length, bool)
    {
        const char* end = text + length;
        if (std::none_of (text, end, [] (char c) { return c == '.' || c == 'e' || c == 'E'; })) {
            if (*text == '-') {
                int64_t whole = 0;
                const auto read = std::from_chars (text, end, whole);
                if (read.ec == std::errc () && read.ptr == end)
                    return document.Int64 (whole);
            } else {
                uint64_t whole = 0;
                const auto read = std::from_chars (text, end, whole);
                if (read.ec == std::errc () && read.ptr == end)
                    return document.Uint64 (whole);
            }
        }
        double number = 0.0;
        const auto read = std::from_chars (text, end, number);
        if (read.ec == std::errc () && read.ptr == end)
            return document.Double (number);
        // Out of the double's range: strtod gives zero (or the nearest subnormal) for a tiny
        // number and infinity for a huge one, which the records read as no value.
        const std::string copy (text, length);
        return document.Double (std::strtod (copy.c_str (), nullptr));
    }
    bool String (const char* text, rapidjson::SizeType length, bool copy)
    {
        return document.String (text, length, copy);
    }
    bool Key (const char* text, rapidjson::SizeType length, bool copy) { return document.Key (text, length, copy); }
    bool StartObject () { return Enter () && document.StartObject (); }
    bool EndObject (rapidjson::SizeType count)
    {
        --depth;
        return document.EndObject (count);
    }
    bool StartArray () { return Enter () && document.StartArray (); }
    bool EndArray (rapidjson::SizeType count)
    {
        --depth;
        return document.EndArray (count);
    }

private:
    bool Enter () { return ++depth <= MaxNestingDepth; }

    rapidjson::Document& document;
    unsigned depth = 0;
};

// Feeds the parser's events to the document (GenericDocument::Populate). Iterative: the parser's
// own stack lives on the heap, whatever the text.
template <typename Stream, unsigned Flags>
struct ParseGenerator {
    Stream stream;
    bool succeeded = false;

    bool operator() (rapidjson::Document& document)
    {
        DepthLimitedBuilder builder (document);
        rapidjson::Reader reader;
        succeeded = !reader.Parse<Flags | rapidjson::kParseIterativeFlag> (stream, builder).IsError ();
        return succeeded;
    }
};

template <typename Generator>
bool Populate (Generator& generator, rapidjson::Document& document)
{
    document.Populate (generator);
    if (!generator.succeeded)
        document.SetNull ();
    return generator.succeeded;
}

// Replaces every double that is not finite by null, walking the tree without recursion.
void ReplaceNonFinite (rapidjson::Value& root)
{
    std::vector<rapidjson::Value*> pending {&root};
    while (!pending.empty ()) {
        rapidjson::Value* value = pending.back ();
        pending.pop_back ();
        if (value->IsDouble () && !std::isfinite (value->GetDouble ())) {
            value->SetNull ();
        } else if (value->IsArray ()) {
            for (auto& element : value->GetArray ())
                pending.push_back (&element);
        } else if (value->IsObject ()) {
            for (auto it = value->MemberBegin (); it != value->MemberEnd (); ++it)
                pending.push_back (&it->value);
        }
    }
}

}  // namespace

GS::UniString HostText (const rapidjson::StringBuffer& buffer)
{
    return GS::UniString (buffer.GetString (), static_cast<GS::USize> (buffer.GetSize ()), CC_UTF8);
}

void WriteMembersOf (rapidjson::Value& object, JsonWriter& writer)
{
    if (!object.IsObject ())
        return;
    // Written in one pass, so a double that is not finite is replaced first.
    ReplaceNonFinite (object);
    for (auto it = object.MemberBegin (); it != object.MemberEnd (); ++it) {
        writer.Key (it->name.GetString (), it->name.GetStringLength ());
        it->value.Accept (writer);
    }
}

bool ParseJson (const char* bytes, rapidjson::Document& document)
{
    if (bytes == nullptr)
        return false;
    ParseGenerator<rapidjson::StringStream, rapidjson::kParseNumbersAsStringsFlag> generator {
        rapidjson::StringStream (bytes)};
    return Populate (generator, document);
}

bool ParseJsonInPlace (char* bytes, rapidjson::Document& document)
{
    if (bytes == nullptr)
        return false;
    ParseGenerator<rapidjson::InsituStringStream, rapidjson::kParseInsituFlag | rapidjson::kParseNumbersAsStringsFlag>
        generator {rapidjson::InsituStringStream (bytes)};
    return Populate (generator, document);
}

void ReportFailedLoad (const char* recordName, const GS::GSException& exception)
{
    DBPrintf ("JSON load of %s stopped: %s\n", recordName, exception.GetMessage ());
}

}  // namespace Detail
}  // namespace Json
}  // namespace Velmora
