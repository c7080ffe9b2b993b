// One keyed member of a record holding at most one value.
#ifndef VELMORA_JSON_SIMPLEPROPERTY_HPP
#define VELMORA_JSON_SIMPLEPROPERTY_HPP

#include <cstddef>
#include <string>
#include <type_traits>
#include <utility>

#include <rapidjson/document.h>

#include "DateTime.hpp"
#include "ElementCodec.hpp"
#include "JsonText.hpp"
#include "Optional.hpp"
#include "UniString.hpp"

namespace Velmora {
namespace Json {

// T: GS::UniString, long (64-bit), int (32-bit, also date-times), unsigned int, bool, double,
// API_Guid, or any record derived from BaseObject (the dictionary included).
//
// Loading from the enclosing object (LoadFromJsonObject):
//  - scalars and GUIDs look their key up exactly (case-sensitive, first such member); a member of
//    the element's JSON form sets the value; a missing, null or mistyped member (or a number out
//    of the type's range) leaves a value untouched, except text, which becomes absent;
//  - a nested record takes the first member whose name equals the key ignoring case: an object
//    replaces the value by a new record loaded from it; null or any other value leaves it
//    untouched.
// Storing (StoreWithinJsonObject) appends one member at the end of the object: the value, or null
// when absent and writeNulls is true; nothing when absent and writeNulls is false.
template <typename T>
class SimpleProperty {
public:
    // explicit: assigning a text to a property must not silently replace it by a new, empty
    // property with that text as its key; use Set.
    explicit SimpleProperty (const GS::UniString& jsonKey) : key (jsonKey) {}
    // The usual form, a literal key (it must live as long as the program): no record instance
    // holds a copy of it.
    template <std::size_t N>
    explicit SimpleProperty (const char (&jsonKey)[N]) : key (Detail::PropertyKey::OfLiteral (jsonKey))
    {}

    // Copying copies the value's state (present or absent) and the key.
    SimpleProperty (const SimpleProperty&) = default;
    SimpleProperty (SimpleProperty&&) = default;
    SimpleProperty& operator= (const SimpleProperty&) = default;
    SimpleProperty& operator= (SimpleProperty&&) = default;
    ~SimpleProperty () = default;

    bool HasValue () const { return value.HasValue (); }

    // A copy of the value; a default-constructed T (0, false, empty text, null GUID, a record with
    // every property absent) when the value is absent.
    T Get () const { return value.HasValue () ? value.Get () : T {}; }
    // The same without a copy: the value in place (valid until the property changes), or a
    // shared default-constructed T when the value is absent.
    const T& GetConstRef () const
    {
        static const T absent {};
        return value.HasValue () ? value.Get () : absent;
    }

    void Set (const T& newValue) { value = newValue; }
    void Clear () { value.Clear (); }
    GS::UniString Tag () const { return key.Text (); }

    void LoadFromJsonObject (const rapidjson::Value* object)
    {
        using Codec = Detail::ElementCodec<T>;
        const rapidjson::Value* member =
            Detail::FindMember (object, key, Codec::keyMatch == Detail::KeyMatch::IgnoringCase);

        if constexpr (std::is_base_of<BaseObject, T>::value) {
            // Into an absent value a record is loaded in place rather than built aside and moved
            // in; should its load throw, the value is absent again, as it was.
            if (member != nullptr && member->IsObject () && !value.HasValue ()) {
                try {
                    value.New ().LoadFromJsonValue (member);
                } catch (...) {
                    value.Clear ();
                    throw;
                }
                return;
            }
        }
        if (member != nullptr && !member->IsNull ()) {
            std::optional<T> read = Codec::Read (*member);
            if (read.has_value ()) {
                value = std::move (*read);
                return;
            }
        }
        if constexpr (Codec::absentOnMismatch)
            value.Clear ();
    }

    // Reads the property from a bare value (not the enclosing object): a value of the element's
    // JSON form sets it; anything else, null included, leaves it untouched (text too).
    void LoadFromJsonValue (const rapidjson::Value* jsonValue)
    {
        if (jsonValue == nullptr)
            return;
        std::optional<T> read = Detail::ElementCodec<T>::Read (*jsonValue);
        if (read.has_value ())
            value = std::move (*read);
    }

    void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                bool writeNulls) const
    {
        if (!writeNulls && !value.HasValue ())
            return;
        if (object == nullptr || allocator == nullptr || !object->IsObject ())
            return;
        rapidjson::Value member = value.HasValue ()
                                      ? Detail::ElementCodec<T>::Write (value.Get (), *allocator, writeNulls)
                                      : rapidjson::Value ();
        Detail::AppendMember (object, key, member, *allocator);
    }

    // The same member written through a writer.
    void WriteMember (JsonWriter& writer, bool writeNulls) const
    {
        if (WriteNameOfPresent (writer, writeNulls))
            Detail::ElementCodec<T>::Put (writer, value.Get (), writeNulls);
    }

    // Date-time form of a 32-bit integer member (int only): see DateTime.hpp for the texts read.
    // A missing, null, non-string or unreadable member leaves the value untouched.
    void LoadTimeFromJsonObject (const rapidjson::Value* object)
    {
        static_assert (std::is_same<T, int>::value, "date-times are held by SimpleProperty<int>");
        Detail::LoadTime (object, key, value);
    }

    // Writes a present value as "YYYY-MM-DDThh:mm:ssZ" (UTC); absent as for any value.
    void StoreTimeWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                    bool writeNulls) const
    {
        static_assert (std::is_same<T, int>::value, "date-times are held by SimpleProperty<int>");
        Detail::StoreTime (object, allocator, key, value, writeNulls);
    }

    // The same member written through a writer.
    void WriteTimeMember (JsonWriter& writer, bool writeNulls) const
    {
        static_assert (std::is_same<T, int>::value, "date-times are held by SimpleProperty<int>");
        if (WriteNameOfPresent (writer, writeNulls))
            WriteString (writer, FormatIsoDateTime (value.Get ()));
    }

private:
    // Writes the member's name when there is a value to follow it (answering true), or the whole
    // member as null when the value is absent and nulls are written.
    bool WriteNameOfPresent (JsonWriter& writer, bool writeNulls) const
    {
        if (!value.HasValue () && !writeNulls)
            return false;
        key.WriteName (writer);
        if (value.HasValue ())
            return true;
        writer.Null ();
        return false;
    }

    GS::Optional<T> value;
    Detail::PropertyKey key;
};

}  // namespace Json
}  // namespace Velmora

#endif
