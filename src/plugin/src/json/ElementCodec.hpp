// How one element of each supported type is read from and written as a JSON value. A
// SimpleProperty or ArrayProperty of T uses ElementCodec<T>; a type without a codec does not
// compile. Nested records are every type derived from BaseObject, with no list of them here.
#ifndef VELMORA_JSON_ELEMENTCODEC_HPP
#define VELMORA_JSON_ELEMENTCODEC_HPP

#include <optional>
#include <type_traits>
#include <utility>

#include <rapidjson/document.h>

#include "ACAPinc.h"
#include "BaseObject.hpp"
#include "JsonText.hpp"
#include "UniString.hpp"

namespace Velmora {
namespace Json {
namespace Detail {

enum class KeyMatch {
    Exact,         // byte for byte, first exact member
    IgnoringCase,  // first member whose name equals the key ignoring case
};

// Each codec gives:
//  keyMatch           how a single value finds its member;
//  absentOnMismatch   whether a missing, null or mistyped member makes a single value absent
//                     (text) rather than leaving it untouched (everything else);
//  Read (value)       the element read from a JSON value of its form, or nothing;
//  Write (element, allocator, writeNulls)  the element's JSON value;
//  Put (writer, element, writeNulls)       the same value written through a writer.
template <typename T, typename Enable = void>
struct ElementCodec {
    static_assert (sizeof (T) == 0, "no JSON mapping for this element type");
};

template <>
struct ElementCodec<GS::UniString> {
    static constexpr KeyMatch keyMatch = KeyMatch::Exact;
    static constexpr bool absentOnMismatch = true;
    static std::optional<GS::UniString> Read (const rapidjson::Value& value);
    static rapidjson::Value Write (const GS::UniString& element, Allocator& allocator, bool writeNulls);
    static void Put (JsonWriter& writer, const GS::UniString& element, bool) { WriteString (writer, element); }
};

// 64-bit signed integer: an integer literal that fits 64 bits signed.
template <>
struct ElementCodec<long> {
    static_assert (sizeof (long) == 8, "long is the 64-bit integer of this system");
    static constexpr KeyMatch keyMatch = KeyMatch::Exact;
    static constexpr bool absentOnMismatch = false;
    static std::optional<long> Read (const rapidjson::Value& value);
    static rapidjson::Value Write (long element, Allocator& allocator, bool writeNulls);
    static void Put (JsonWriter& writer, long element, bool) { writer.Int64 (element); }
};

// 32-bit signed integer: an integer literal from -2147483648 to 2147483647.
template <>
struct ElementCodec<int> {
    static constexpr KeyMatch keyMatch = KeyMatch::Exact;
    static constexpr bool absentOnMismatch = false;
    static std::optional<int> Read (const rapidjson::Value& value);
    static rapidjson::Value Write (int element, Allocator& allocator, bool writeNulls);
    static void Put (JsonWriter& writer, int element, bool) { writer.Int (element); }
};

// Unsigned 32-bit integer: an integer literal from 0 to 4294967295.
template <>
struct ElementCodec<unsigned int> {
    static constexpr KeyMatch keyMatch = KeyMatch::Exact;
    static constexpr bool absentOnMismatch = false;
    static std::optional<unsigned int> Read (const rapidjson::Value& value);
    static rapidjson::Value Write (unsigned int element, Allocator& allocator, bool writeNulls);
    static void Put (JsonWriter& writer, unsigned int element, bool) { writer.Uint (element); }
};

// Boolean: the literals true and false only (not "true", not 0 or 1).
template <>
struct ElementCodec<bool> {
    static constexpr KeyMatch keyMatch = KeyMatch::Exact;
    static constexpr bool absentOnMismatch = false;
    static std::optional<bool> Read (const rapidjson::Value& value);
    static rapidjson::Value Write (bool element, Allocator& allocator, bool writeNulls);
    static void Put (JsonWriter& writer, bool element, bool) { writer.Bool (element); }
};

// Double: any JSON number, whole-number literals such as 2 included (pages and services write
// whole doubles without a fraction). A value that is not finite is written as null, since JSON
// has no form for it.
template <>
struct ElementCodec<double> {
    static constexpr KeyMatch keyMatch = KeyMatch::Exact;
    static constexpr bool absentOnMismatch = false;
    static std::optional<double> Read (const rapidjson::Value& value);
    static rapidjson::Value Write (double element, Allocator& allocator, bool writeNulls);
    static void Put (JsonWriter& writer, double element, bool);
};

// Host GUID: a string in the host's GUID text form (APIGuidToString / APIGuidFromString). Any
// string sets the value (text that holds no GUID gives what the host parser gives); a missing,
// null or non-string member leaves it untouched.
template <>
struct ElementCodec<API_Guid> {
    static constexpr KeyMatch keyMatch = KeyMatch::Exact;
    static constexpr bool absentOnMismatch = false;
    static std::optional<API_Guid> Read (const rapidjson::Value& value);
    static rapidjson::Value Write (const API_Guid& element, Allocator& allocator, bool writeNulls);
    static void Put (JsonWriter& writer, const API_Guid& element, bool);
};

// Nested record: any type derived from BaseObject. An object becomes a new default record that
// loads itself from it (nothing is merged with a previous value); the member is found ignoring
// case, and the first such member decides.
template <typename T>
struct ElementCodec<T, std::enable_if_t<std::is_base_of<BaseObject, T>::value>> {
    static constexpr KeyMatch keyMatch = KeyMatch::IgnoringCase;
    static constexpr bool absentOnMismatch = false;

    static std::optional<T> Read (const rapidjson::Value& value)
    {
        if (!value.IsObject ())
            return std::nullopt;
        std::optional<T> record (std::in_place);
        record->LoadFromJsonValue (&value);
        return record;
    }

    static rapidjson::Value Write (const T& element, Allocator& allocator, bool writeNulls)
    {
        rapidjson::Value object (rapidjson::kObjectType);
        element.StoreWithinJsonObject (&object, &allocator, writeNulls);
        return object;
    }

    static void Put (JsonWriter& writer, const T& element, bool writeNulls)
    {
        writer.StartObject ();
        element.WriteMembers (writer, writeNulls);
        writer.EndObject ();
    }
};

}  // namespace Detail
}  // namespace Json
}  // namespace Velmora

#endif
