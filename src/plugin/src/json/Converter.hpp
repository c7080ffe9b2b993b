// Conversion between JSON text and records.
#ifndef VELMORA_JSON_CONVERTER_HPP
#define VELMORA_JSON_CONVERTER_HPP

#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>

#include "Array.hpp"
#include "BaseObject.hpp"
#include "GSException.hpp"
#include "JsonWriter.hpp"
#include "Optional.hpp"
#include "UniString.hpp"

namespace Velmora {
namespace Json {

namespace Detail {

// Deepest nesting of arrays and objects accepted in a text. The texts exchanged nest a few
// levels; the bound keeps recursive record loads and writes within a thread's stack.
constexpr unsigned MaxNestingDepth = 256;

// Parses NUL-terminated UTF-8 bytes into the document: strict JSON (one root value and nothing
// but whitespace after it, no comments, no trailing commas, no NaN or Infinity literals, no
// validation of the UTF-8 encoding), numbers read to the nearest double (a written double reads
// back exactly), iteratively, refusing texts nested deeper than
// MaxNestingDepth. Answers false for a null pointer or a failed parse, leaving the document null.
bool ParseJson (const char* bytes, rapidjson::Document& document);

// The same parse of a text the caller owns and may lose: strings are decoded in place and the
// document refers to them, so the bytes must outlive the document.
bool ParseJsonInPlace (char* bytes, rapidjson::Document& document);

// Writes the members of an object through the writer (a double that is not finite as null).
void WriteMembersOf (rapidjson::Value& object, JsonWriter& writer);

// The host text of the written UTF-8 bytes.
GS::UniString HostText (const rapidjson::StringBuffer& buffer);

// Writes a record load that a host exception ended to the debug output.
void ReportFailedLoad (const char* recordName, const GS::GSException& exception);

}  // namespace Detail

// Static conversions for one record type T (derived from BaseObject, default-constructible).
// Reading never fails: text that is not JSON, or is not of the expected shape (an object for a
// record, an array for a list), gives the default record or the empty list; a text nested deeper
// than Detail::MaxNestingDepth counts as malformed. A host exception raised by a record's own load
// gives the default record too (and is written to the debug output).
// Writing is compact; skipNulls true (the default; every caller but the edit-issue page) leaves absent values
// and empty lists out, false writes them as null and [].
template <typename T>
class Converter {
public:
    Converter () = delete;

    static GS::UniString ToString (const T& record, bool skipNulls = true)
    {
        static_assert (std::is_base_of<BaseObject, T>::value, "Converter<T> needs a record type");
        rapidjson::StringBuffer buffer;
        JsonWriter writer (buffer);
        writer.StartObject ();
        record.WriteMembers (writer, !skipNulls);
        writer.EndObject ();
        return Detail::HostText (buffer);
    }

    static GS::UniString ToString (const GS::Array<T>& records, bool skipNulls = true)
    {
        static_assert (std::is_base_of<BaseObject, T>::value, "Converter<T> needs a record type");
        // Each record writes itself straight into the text: a long list never needs all its values at once.
        rapidjson::StringBuffer buffer;
        JsonWriter writer (buffer);
        writer.StartArray ();
        for (const T& record : records) {
            writer.StartObject ();
            record.WriteMembers (writer, !skipNulls);
            writer.EndObject ();
        }
        writer.EndArray ();
        return Detail::HostText (buffer);
    }

    static T FromString (const GS::UniString& text) { return FromString (text.ToUtf8 ()); }

    // UTF-8 bytes handed over (such as a response body as it came): decoded in place, never
    // converted to host text first.
    static T FromString (std::string bytes)
    {
        rapidjson::Document document;
        if (!Detail::ParseJsonInPlace (&bytes[0], document))
            return T ();
        return FromDocument (document);
    }

    // UTF-8 bytes up to the first NUL byte; a null pointer gives the default record.
    static T FromString (const char* bytes)
    {
        rapidjson::Document document;
        if (!Detail::ParseJson (bytes, document))
            return T ();
        return FromDocument (document);
    }

    // The record of a text whose root is an object; no value for any other text, or when the
    // record's own load throws a host exception (written to the debug output). A record made from
    // its object (a constructor taking const rapidjson::Value*) is made so.
    static GS::Optional<T> ObjectFromString (const GS::UniString& text)
    {
        static_assert (std::is_base_of<BaseObject, T>::value, "Converter<T> needs a record type");
        std::string bytes = text.ToUtf8 ();
        rapidjson::Document document;
        if (!Detail::ParseJsonInPlace (&bytes[0], document) || !document.IsObject ())
            return GS::NoValue;
        try {
            if constexpr (std::is_constructible<T, const rapidjson::Value*>::value) {
                return T (&document);
            } else {
                T record;
                record.LoadFromJsonValue (&document);
                return record;
            }
        } catch (const GS::GSException& exception) {
            Detail::ReportFailedLoad (typeid (T).name (), exception);
            return GS::NoValue;
        }
    }

    // Every element of a root array that is an object becomes one record, in array order; other
    // elements (null included) are skipped.
    static GS::Array<T> ArrayFromString (const GS::UniString& text) { return ArrayFromString (text.ToUtf8 ()); }

    // UTF-8 bytes handed over, decoded in place.
    static GS::Array<T> ArrayFromString (std::string bytes)
    {
        rapidjson::Document document;
        if (!Detail::ParseJsonInPlace (&bytes[0], document))
            return GS::Array<T> ();
        return ArrayFromDocument (document);
    }

    // UTF-8 bytes up to the first NUL byte, left as they are; a null pointer gives the empty list.
    static GS::Array<T> ArrayFromString (const char* bytes)
    {
        rapidjson::Document document;
        if (!Detail::ParseJson (bytes, document))
            return GS::Array<T> ();
        return ArrayFromDocument (document);
    }

private:
    static GS::Array<T> ArrayFromDocument (const rapidjson::Document& document)
    {
        static_assert (std::is_base_of<BaseObject, T>::value, "Converter<T> needs a record type");
        GS::Array<T> records;
        if (!document.IsArray ())
            return records;
        records.EnsureCapacity (static_cast<GS::USize> (document.Size ()));
        try {
            for (const rapidjson::Value& element : document.GetArray ()) {
                if (!element.IsObject ())
                    continue;
                records.PushNew ().LoadFromJsonValue (&element);
            }
        } catch (const GS::GSException& exception) {
            Detail::ReportFailedLoad (typeid (T).name (), exception);
            return GS::Array<T> ();
        }
        return records;
    }

    static T FromDocument (const rapidjson::Document& document)
    {
        static_assert (std::is_base_of<BaseObject, T>::value, "Converter<T> needs a record type");
        if (!document.IsObject ())
            return T ();
        try {
            T record;
            record.LoadFromJsonValue (&document);
            return record;
        } catch (const GS::GSException& exception) {
            Detail::ReportFailedLoad (typeid (T).name (), exception);
            return T ();
        }
    }
};

}  // namespace Json
}  // namespace Velmora

#endif
