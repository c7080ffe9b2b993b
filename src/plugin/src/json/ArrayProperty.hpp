// One keyed member of a record holding a list.
#ifndef VELMORA_JSON_ARRAYPROPERTY_HPP
#define VELMORA_JSON_ARRAYPROPERTY_HPP

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <utility>

#include <rapidjson/document.h>

#include "Array.hpp"
#include "ElementCodec.hpp"
#include "JsonText.hpp"
#include "UniString.hpp"

namespace Velmora {
namespace Json {

// T: GS::UniString, long, or any record derived from BaseObject (other element types of
// SimpleProperty work too).
//
// Loading (LoadFromJsonObject): the member must be present under exactly its key and hold an
// array, or the list is left as it was. Then the list is cleared and filled, in member order, from
// every member whose name equals the key ignoring case and whose value is an array: a null element
// is skipped, and so is an element not of T's JSON form (an integer fitting 64 bits for long, a
// string for text, an object for a record, which becomes a new record loaded from it).
// Storing (StoreWithinJsonObject) appends the member holding an array of the elements; an empty
// list gives an empty array when writeNulls is true, nothing when false; never null.
template <typename T>
class ArrayProperty {
public:
    using Reader = std::function<T (const rapidjson::Value*)>;
    using Predicate = std::function<bool (const T*)>;

    explicit ArrayProperty (const GS::UniString& jsonKey) : key (jsonKey) {}
    // The usual form, a literal key (it must live as long as the program): no record instance
    // holds a copy of it.
    template <std::size_t N>
    explicit ArrayProperty (const char (&jsonKey)[N]) : key (Detail::PropertyKey::OfLiteral (jsonKey))
    {}

    ArrayProperty (const ArrayProperty&) = default;
    ArrayProperty (ArrayProperty&&) = default;
    ArrayProperty& operator= (const ArrayProperty&) = default;
    ArrayProperty& operator= (ArrayProperty&&) = default;

    virtual void LoadFromJsonObject (const rapidjson::Value* object)
    {
        LoadMatchingMembers (object, [this] (const rapidjson::Value& element) { AppendRead (element); });
    }

    // Selects members as the load above; every non-null element of them is given to the reader,
    // whatever its JSON type, and what it returns is appended. An empty reader reads nothing.
    virtual void LoadFromJsonObject (const rapidjson::Value* object, Reader reader)
    {
        if (!reader)
            return;
        LoadMatchingMembers (object,
                             [this, &reader] (const rapidjson::Value& element) { list.Push (reader (&element)); });
    }

    virtual void StoreWithinJsonObject (rapidjson::Value* object, rapidjson::MemoryPoolAllocator<>* allocator,
                                        bool writeNulls) const
    {
        if (!writeNulls && list.IsEmpty ())
            return;
        if (object == nullptr || allocator == nullptr || !object->IsObject ())
            return;
        rapidjson::Value array (rapidjson::kArrayType);
        array.Reserve (static_cast<rapidjson::SizeType> (list.GetSize ()), *allocator);
        for (const T& element : list)
            array.PushBack (Detail::ElementCodec<T>::Write (element, *allocator, writeNulls), *allocator);
        Detail::AppendMember (object, key, array, *allocator);
    }

    // The same member written through a writer.
    void WriteMember (JsonWriter& writer, bool writeNulls) const
    {
        if (!writeNulls && list.IsEmpty ())
            return;
        key.WriteName (writer);
        writer.StartArray ();
        for (const T& element : list)
            Detail::ElementCodec<T>::Put (writer, element, writeNulls);
        writer.EndArray ();
    }

    // Declared after the three operations above so that their slot order stays first.
    virtual ~ArrayProperty () = default;

    // Reads the list from a bare array value: the list is replaced by its elements of T's JSON
    // form; anything but an array leaves the list untouched.
    void LoadFromJsonValue (const rapidjson::Value* value)
    {
        if (value == nullptr || !value->IsArray ())
            return;
        list.Clear ();
        list.EnsureCapacity (static_cast<GS::USize> (value->Size ()));
        for (const rapidjson::Value& element : value->GetArray ())
            AppendRead (element);
    }

    const GS::Array<T>& Get () const { return list; }
    GS::Array<T>& GetByRef () { return list; }

    // Both forms copy the given list; the temporary one is left as it was.
    void Set (const GS::Array<T>& newList) { list = newList; }
    void Set (GS::Array<T>&& newList) { list = static_cast<const GS::Array<T>&> (newList); }

    void Add (T element) { list.Push (std::move (element)); }
    GS::UniString Tag () const { return key.Text (); }

    // A copy of the first element for which the predicate answers true, owned by the caller;
    // nullptr when none does (the predicate is not called on an empty list). The predicate sees
    // each element in place; later elements are not visited and the list never changes.
    std::unique_ptr<T> Find (Predicate predicate) const
    {
        if (!predicate)
            return nullptr;
        for (const T& element : list) {
            if (predicate (&element))
                return std::make_unique<T> (element);
        }
        return nullptr;
    }

private:
    // Appends the element read from a value of T's JSON form; skips any other value.
    void AppendRead (const rapidjson::Value& element)
    {
        if constexpr (std::is_base_of<BaseObject, T>::value) {
            // A record is loaded where it will live rather than built aside and moved in; one
            // whose load throws is not kept.
            if (!element.IsObject ())
                return;
            T& record = list.PushNew ();
            try {
                record.LoadFromJsonValue (&element);
            } catch (...) {
                list.DeleteLast ();
                throw;
            }
        } else {
            std::optional<T> read = Detail::ElementCodec<T>::Read (element);
            if (read.has_value ())
                list.Push (std::move (*read));
        }
    }

    template <typename AppendElement>
    void LoadMatchingMembers (const rapidjson::Value* object, AppendElement&& append)
    {
        const rapidjson::Value* exact = Detail::FindMember (object, key, false);
        if (exact == nullptr || !exact->IsArray ())
            return;
        list.Clear ();
        for (auto it = object->MemberBegin (); it != object->MemberEnd (); ++it) {
            const rapidjson::Value& member = it->value;
            if (!member.IsArray () || !key.MatchesIgnoringCase (it->name))
                continue;
            list.EnsureCapacity (list.GetSize () + static_cast<GS::USize> (member.Size ()));
            for (const rapidjson::Value& element : member.GetArray ()) {
                if (!element.IsNull ())
                    append (element);
            }
        }
    }

    GS::Array<T> list;
    Detail::PropertyKey key;
};

}  // namespace Json
}  // namespace Velmora

#endif
