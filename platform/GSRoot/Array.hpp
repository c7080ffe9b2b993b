// Host ordered list with appending and indexed access.
#ifndef GS_ARRAY_HPP
#define GS_ARRAY_HPP

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

#include "Definitions.hpp"
#include "GSException.hpp"

namespace GS {

// A checked wrapper over std::vector: indexed reads, deletes and inserts throw
// IllegalArgumentException for a bad index instead of touching memory outside the list.
template <typename T>
class Array {
public:
    using iterator = typename std::vector<T>::iterator;
    using const_iterator = typename std::vector<T>::const_iterator;

    Array () = default;
    Array (std::initializer_list<T> list) : items (list) {}

    void Push (const T& item) { items.push_back (item); }
    void Push (T&& item) { items.push_back (std::move (item)); }
    template <typename... Args>
    T& PushNew (Args&&... args)
    {
        // Returns the new element, but the reference stays valid only until the list next grows.
        return items.emplace_back (std::forward<Args> (args)...);
    }
    void Append (const Array& other) { items.insert (items.end (), other.items.begin (), other.items.end ()); }
    // Insert accepts the size itself as an index and appends there: on a three-item list, index 3
    // appends and 4 throws.
    void Insert (UIndex index, const T& item) { items.insert (items.begin () + CheckedInsert (index), item); }
    void Delete (UIndex index) { items.erase (items.begin () + Checked (index)); }
    // Unlike Delete, this leaves an empty list alone rather than throwing.
    void DeleteLast ()
    {
        if (!items.empty ())
            items.pop_back ();
    }
    void Clear () { items.clear (); }
    // Growing fills the new slots with value-initialized items; shrinking drops the tail.
    void SetSize (USize size) { items.resize (size); }
    void EnsureCapacity (USize capacity) { items.reserve (capacity); }

    USize GetSize () const { return static_cast<USize> (items.size ()); }
    bool IsEmpty () const { return items.empty (); }

    // Out-of-range access throws, as the host's checked containers do.
    T& operator[] (UIndex index) { return items[Checked (index)]; }
    const T& operator[] (UIndex index) const { return items[Checked (index)]; }
    T& Get (UIndex index) { return items[Checked (index)]; }
    const T& Get (UIndex index) const { return items[Checked (index)]; }
    T& GetFirst () { return items[Checked (0)]; }
    const T& GetFirst () const { return items[Checked (0)]; }
    // On an empty list GetSize () - 1 wraps to the largest UIndex, which Checked then rejects, so
    // GetLast throws rather than reading.
    T& GetLast () { return items[Checked (GetSize () - 1)]; }
    const T& GetLast () const { return items[Checked (GetSize () - 1)]; }

    bool Contains (const T& item) const { return std::find (items.begin (), items.end (), item) != items.end (); }
    UIndex FindFirst (const T& item) const
    {
        const auto it = std::find (items.begin (), items.end (), item);
        // MaxUIndex marks absence, so callers compare against it rather than against the size.
        return it == items.end () ? MaxUIndex : static_cast<UIndex> (it - items.begin ());
    }

    iterator begin () { return items.begin (); }
    iterator end () { return items.end (); }
    const_iterator begin () const { return items.begin (); }
    const_iterator end () const { return items.end (); }

    bool operator== (const Array& other) const { return items == other.items; }
    bool operator!= (const Array& other) const { return items != other.items; }

private:
    // UIndex is unsigned, so there is no negative case; any index at or past the size throws.
    std::size_t Checked (UIndex index) const
    {
        if (index >= items.size ())
            throw IllegalArgumentException ("Array index out of range");
        return index;
    }
    std::size_t CheckedInsert (UIndex index) const
    {
        if (index > items.size ())
            throw IllegalArgumentException ("Array index out of range");
        return index;
    }

    std::vector<T> items;
};

}  // namespace GS

#endif
