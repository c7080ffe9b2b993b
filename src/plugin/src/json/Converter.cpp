#include "Converter.hpp"

#include <cmath>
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
    bool RawNumber (const char* text, rapidjson::SizeType length, bool copy) { return document.RawNumber (text, length, copy); }
    bool String (const char* text, rapidjson::SizeType length, bool copy) { return document.String (text, length, copy); }
    bool Key (const char* text, rapidjson::SizeType length, bool copy) { return document.Key (text, length, copy); }
    bool StartObject () { return Enter () && document.StartObject (); }
    bool EndObject (rapidjson::SizeType count) { --depth; return document.EndObject (count); }
    bool StartArray () { return Enter () && document.StartArray (); }
    bool EndArray (rapidjson::SizeType count) { --depth; return document.EndArray (count); }

private:
    bool Enter () { return ++depth <= MaxNestingDepth; }

    rapidjson::Document& document;
    unsigned depth = 0;
};

// Feeds the parser's events to the document (GenericDocument::Populate).
struct ParseGenerator {
    const char* bytes;
    bool succeeded = false;

    bool operator() (rapidjson::Document& document)
    {
        DepthLimitedBuilder builder (document);
        rapidjson::Reader reader;
        rapidjson::StringStream stream (bytes);
        // Iterative: the parser's own stack lives on the heap, whatever the text.
        succeeded = !reader.Parse<rapidjson::kParseIterativeFlag> (stream, builder).IsError ();
        return succeeded;
    }
};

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

bool Write (const rapidjson::Value& root, rapidjson::StringBuffer& buffer)
{
    buffer.Clear ();
    rapidjson::Writer<rapidjson::StringBuffer> writer (buffer);
    return root.Accept (writer);
}

}  // namespace

bool ParseJson (const char* bytes, rapidjson::Document& document)
{
    if (bytes == nullptr)
        return false;
    ParseGenerator generator {bytes};
    document.Populate (generator);
    if (!generator.succeeded)
        document.SetNull ();
    return generator.succeeded;
}

GS::UniString WriteJson (rapidjson::Value& root)
{
    rapidjson::StringBuffer buffer;
    // The writer stops at a double that is not finite; such values are written as null instead.
    if (!Write (root, buffer)) {
        ReplaceNonFinite (root);
        Write (root, buffer);
    }
    return GS::UniString (buffer.GetString (), static_cast<GS::USize> (buffer.GetSize ()), CC_UTF8);
}

void ReportFailedLoad (const char* recordName, const GS::GSException& exception)
{
    DBPrintf ("JSON load of %s stopped: %s\n", recordName, exception.GetMessage ());
}

}  // namespace Detail
}  // namespace Json
}  // namespace Velmora
