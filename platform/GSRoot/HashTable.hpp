// Host table from key to value with exact look-up; enumerates in insertion order.
#ifndef GS_HASHTABLE_HPP
#define GS_HASHTABLE_HPP

#include <unordered_map>
#include <utility>
#include <vector>

#include "Definitions.hpp"
#include "GSException.hpp"

namespace GS {

// Keeps entries in a vector in insertion order, plus an unordered_map from each key to its entry's
// position. Look-ups go through the map and enumeration through the vector. Every mutation keeps
// the two in step, so each recorded position indexes the entry with that key. References and
// pointers from Get and GetPtr point into the vector, so Add, Put of a new key, Delete and Clear
// may invalidate them. Get by key throws IllegalArgumentException for an absent key.
template <typename Key, typename Value, typename Hash = std::hash<Key>>
class HashTable {
public:
    struct Entry {
        Key key;
        Value value;
    };
    using const_iterator = typename std::vector<Entry>::const_iterator;
    using iterator = typename std::vector<Entry>::iterator;

    // Adds an entry unless the key is present; answers whether it added.
    bool Add (const Key& key, const Value& value)
    {
        // A duplicate key leaves the present value untouched; Put is the replacing form.
        if (index.count (key) != 0)
            return false;
        // The new entry's position is the current size, recorded just before push_back puts it
        // there.
        index.emplace (key, entries.size ());
        entries.push_back (Entry {key, value});
        return true;
    }

    // Adds an entry or replaces the value of a present key.
    void Put (const Key& key, const Value& value)
    {
        const auto it = index.find (key);
        if (it != index.end ())
            entries[it->second].value = value;
        else
            Add (key, value);
    }

    bool ContainsKey (const Key& key) const { return index.count (key) != 0; }

    Value& Get (const Key& key) { return entries[Require (key)].value; }
    const Value& Get (const Key& key) const { return entries[Require (key)].value; }
    // Copies into out only when the key is present; otherwise out is left as it was.
    bool Get (const Key& key, Value* out) const
    {
        const auto it = index.find (key);
        if (it == index.end ())
            return false;
        *out = entries[it->second].value;
        return true;
    }
    Value* GetPtr (const Key& key)
    {
        const auto it = index.find (key);
        return it == index.end () ? nullptr : &entries[it->second].value;
    }
    const Value* GetPtr (const Key& key) const
    {
        const auto it = index.find (key);
        return it == index.end () ? nullptr : &entries[it->second].value;
    }

    bool Delete (const Key& key)
    {
        const auto it = index.find (key);
        if (it == index.end ())
            return false;
        // Erasing shifts every later entry down one place, so each recorded position above the
        // removed one is decremented; this costs a pass over the whole map. Example: deleting b
        // from a, b, c moves c from position 2 to 1.
        const std::size_t position = it->second;
        index.erase (it);
        entries.erase (entries.begin () + static_cast<std::ptrdiff_t> (position));
        for (auto& slot : index)
            if (slot.second > position)
                --slot.second;
        return true;
    }

    void Clear ()
    {
        entries.clear ();
        index.clear ();
    }
    USize GetSize () const { return static_cast<USize> (entries.size ()); }
    bool IsEmpty () const { return entries.empty (); }

    const_iterator begin () const { return entries.begin (); }
    const_iterator end () const { return entries.end (); }
    iterator begin () { return entries.begin (); }
    iterator end () { return entries.end (); }

    // Equality ignores order: both tables must have the same size, and every key here must be
    // present in the other with an equal value. Value needs operator==.
    bool operator== (const HashTable& other) const
    {
        if (GetSize () != other.GetSize ())
            return false;
        for (const auto& e : entries) {
            const Value* v = other.GetPtr (e.key);
            if (v == nullptr || !(*v == e.value))
                return false;
        }
        return true;
    }

private:
    std::size_t Require (const Key& key) const
    {
        const auto it = index.find (key);
        if (it == index.end ())
            throw IllegalArgumentException ("HashTable key not found");
        return it->second;
    }

    std::vector<Entry> entries;
    std::unordered_map<Key, std::size_t, Hash> index;
};

}  // namespace GS

#endif
