// Conversion between JSON text and records.
#ifndef VELMORA_JSON_CONVERTER_HPP
#define VELMORA_JSON_CONVERTER_HPP

#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>

#include <rapidjson/document.h>

#include "Array.hpp"
#include "BaseObject.hpp"
#include "GSException.hpp"
#include "UniString.hpp"

namespace Velmora {
namespace Json {

namespace Detail {

// Deepest nesting of arrays and objects accepted in a text. The texts exchanged nest a few
// levels; the bound keeps recursive record loads and writes within a thread's stack.
constexpr unsigned MaxNestingDepth = 256;

// Parses NUL-terminated UTF-8 bytes into the document: strict JSON (one root value and nothing
// but whitespace after it, no comments, no trailing commas, no NaN or Infinity literals, no
// validation of the UTF-8 encoding), iteratively, refusing texts nested deeper than
// MaxNestingDepth. Answers false for a null pointer or a failed parse, leaving the document null.
bool ParseJson (const char* bytes, rapidjson::Document& document);

// The compact text of a value: members in their order, no whitespace, strings escaped by the JSON
// library, an integral double with a fraction ("2.0"). A double that is not finite is written as
// null, so the text always stays valid JSON.
GS::UniString WriteJson (rapidjson::Value& root);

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

    static GS::UniString ToString (T record, bool skipNulls = true)
    {
        static_assert (std::is_base_of<BaseObject, T>::value, "Converter<T> needs a record type");
        rapidjson::Document document;
        document.SetObject ();
        record.StoreWithinJsonObject (&document, &document.GetAllocator (), !skipNulls);
        return Detail::WriteJson (document);
    }

    static GS::UniString ToString (GS::Array<T> records, bool skipNulls = true)
    {
        static_assert (std::is_base_of<BaseObject, T>::value, "Converter<T> needs a record type");
        rapidjson::Document document;
        document.SetArray ();
        auto& allocator = document.GetAllocator ();
        for (const T& record : records) {
            rapidjson::Value object (rapidjson::kObjectType);
            record.StoreWithinJsonObject (&object, &allocator, !skipNulls);
            document.PushBack (object, allocator);
        }
        return Detail::WriteJson (document);
    }

    static T FromString (const GS::UniString& text)
    {
        const std::string bytes = text.ToUtf8 ();
        return FromString (bytes.c_str ());
    }

    // UTF-8 bytes up to the first NUL byte; a null pointer gives the default record.
    static T FromString (const char* bytes)
    {
        static_assert (std::is_base_of<BaseObject, T>::value, "Converter<T> needs a record type");
        rapidjson::Document document;
        if (!Detail::ParseJson (bytes, document) || !document.IsObject ())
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

    // Every element of a root array that is an object becomes one record, in array order; other
    // elements (null included) are skipped.
    static GS::Array<T> ArrayFromString (const GS::UniString& text)
    {
        static_assert (std::is_base_of<BaseObject, T>::value, "Converter<T> needs a record type");
        GS::Array<T> records;
        const std::string bytes = text.ToUtf8 ();
        rapidjson::Document document;
        if (!Detail::ParseJson (bytes.c_str (), document) || !document.IsArray ())
            return records;
        try {
            for (const rapidjson::Value& element : document.GetArray ()) {
                if (!element.IsObject ())
                    continue;
                T record;
                record.LoadFromJsonValue (&element);
                records.Push (std::move (record));
            }
        } catch (const GS::GSException& exception) {
            Detail::ReportFailedLoad (typeid (T).name (), exception);
            return GS::Array<T> ();
        }
        return records;
    }
};

}  // namespace Json
}  // namespace Velmora

#endif
