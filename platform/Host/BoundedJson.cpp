#include "BoundedJson.hpp"

#include <algorithm>
#include <charconv>
#include <cstdint>

#include <rapidjson/encodedstream.h>
#include <rapidjson/error/en.h>
#include <rapidjson/memorystream.h>
#include <rapidjson/reader.h>

namespace Host {

namespace {

// Builds the document as the parser goes and stops it once the text nests deeper than allowed,
// before a deep text can cost stack or memory.
class BoundedBuilder {
public:
    BoundedBuilder (rapidjson::Document& doc, unsigned maxDepth) : doc_ (doc), maxDepth_ (maxDepth) {}

    bool Null () { return doc_.Null (); }
    bool Bool (bool b) { return doc_.Bool (b); }
    bool Int (int i) { return doc_.Int (i); }
    bool Uint (unsigned u) { return doc_.Uint (u); }
    bool Int64 (std::int64_t i) { return doc_.Int64 (i); }
    bool Uint64 (std::uint64_t u) { return doc_.Uint64 (u); }
    bool Double (double d) { return doc_.Double (d); }
    // Numbers arrive as their text, in a form the parser has checked. The parser's own reading
    // can be a step off, and its full-precision reading misreads zeros with large exponents.
    bool RawNumber (const char* text, rapidjson::SizeType length, bool)
    {
        const char* end = text + length;
        if (std::none_of (text, end, [] (char c) { return c == '.' || c == 'e' || c == 'E'; })) {
            if (*text == '-') {
                std::int64_t whole = 0;
                const auto read = std::from_chars (text, end, whole);
                if (read.ec == std::errc () && read.ptr == end)
                    return doc_.Int64 (whole);
            } else {
                std::uint64_t whole = 0;
                const auto read = std::from_chars (text, end, whole);
                if (read.ec == std::errc () && read.ptr == end)
                    return doc_.Uint64 (whole);
            }
        }
        double number = 0.0;
        const auto read = std::from_chars (text, end, number);
        if (read.ec != std::errc () || read.ptr != end) {
            outOfRange_ = true;  // too large or too small for a double
            return false;
        }
        return doc_.Double (number);
    }
    bool String (const char* s, rapidjson::SizeType n, bool copy) { return doc_.String (s, n, copy); }
    bool Key (const char* s, rapidjson::SizeType n, bool copy) { return doc_.Key (s, n, copy); }
    bool StartObject () { return Enter () && doc_.StartObject (); }
    bool EndObject (rapidjson::SizeType members) { return Leave () && doc_.EndObject (members); }
    bool StartArray () { return Enter () && doc_.StartArray (); }
    bool EndArray (rapidjson::SizeType elements) { return Leave () && doc_.EndArray (elements); }

    bool TooDeep () const { return tooDeep_; }
    bool OutOfRange () const { return outOfRange_; }

private:
    bool Enter ()
    {
        if (++depth_ > maxDepth_)
            tooDeep_ = true;
        return !tooDeep_;
    }
    bool Leave ()
    {
        --depth_;
        return true;
    }

    rapidjson::Document& doc_;
    unsigned maxDepth_;
    unsigned depth_ = 0;
    bool tooDeep_ = false;
    bool outOfRange_ = false;
};

}  // namespace

bool ParseBoundedJson (const std::string& text, unsigned maxDepth, rapidjson::Document* doc, std::string* error)
{
    BoundedBuilder builder (*doc, maxDepth);
    rapidjson::ParseResult parsed;
    auto parse = [&] (rapidjson::Document&) {
        rapidjson::Reader reader;
        // Bounded by the text's length: checking the encoding reads a character's continuation
        // bytes without looking for the end, which a NUL-ended stream would read past.
        rapidjson::MemoryStream bytes (text.data (), text.size ());
        rapidjson::EncodedInputStream<rapidjson::UTF8<>, rapidjson::MemoryStream> in (bytes);
        parsed = reader.Parse<rapidjson::kParseIterativeFlag | rapidjson::kParseValidateEncodingFlag |
                              rapidjson::kParseNumbersAsStringsFlag> (in, builder);
        return !parsed.IsError ();
    };
    doc->Populate (parse);
    if (!parsed.IsError ())
        return true;
    if (builder.TooDeep ())
        *error = "nests deeper than " + std::to_string (maxDepth) + " levels";
    else if (builder.OutOfRange ())
        *error = "holds a number no double holds (byte " + std::to_string (parsed.Offset ()) + ")";
    else
        *error = "is no JSON (byte " + std::to_string (parsed.Offset ()) +
                 "): " + rapidjson::GetParseError_En (parsed.Code ());
    doc->SetNull ();
    return false;
}

}  // namespace Host
