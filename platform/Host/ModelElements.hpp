// The stand-in host's elements and the selection. Elements live in one vector, in creation order,
// each in a slot of its own that never moves; open-addressing indexes lead from a GUID and from an
// IFC identifier to the slot. So a lookup reads one compact index and one slot, and lists walk
// slots instead of chasing hash-table nodes: the cost per element stays the same from a thousand
// elements to a hundred thousand.
#ifndef HOST_MODELELEMENTS_HPP
#define HOST_MODELELEMENTS_HPP

#include <cstdint>
#include <cstring>
#include <map>
#include <optional>
#include <type_traits>
#include <vector>

#include <boost/unordered/unordered_flat_map.hpp>

#include "APIdefs_Elements.h"
#include "Geometry.hpp"

namespace Host {

// GUIDs are random: two 64-bit halves mixed once hash them well and cheaply.
struct GuidHash {
    using is_avalanching = std::true_type;  // the index uses the hash as it is

    std::size_t operator() (const API_Guid& g) const noexcept
    {
        std::uint64_t halves[2];
        std::memcpy (halves, &g, sizeof halves);
        return static_cast<std::size_t> ((halves[0] ^ (halves[1] * 0x9E3779B97F4A7C15ull)) * 0xBF58476D1CE4E5B9ull);
    }
};

using Slot = std::uint32_t;
constexpr Slot NoSlot = ~Slot (0);

// What lookups by GUID and IFC identifier read comes first, so it shares one cache line.
struct ModelElement {
    API_Guid guid {};
    API_Guid ifcId {};
    API_Guid externalIfcId {};
    API_ElemTypeID type = API_ZombieElemID;
    Slot nextWithIfcId = NoSlot;  // the next element (by creation) with the same IFC identifier
    short story = 0;
    API_AttributeIndex layer = 1;
    bool shownIn3D = true;
    bool live = true;  // false once deleted; the slot stays so that no other slot moves
    Geometry::Coord3D boxMin;
    Geometry::Coord3D boxMax;
};

// An element of a type's list: its GUID beside its slot, so a list is copied out without visiting
// the slots.
struct TypeEntry {
    API_Guid guid;
    Slot slot;
};

class ModelElements {
public:
    // Adds the element; false when its GUID is taken.
    bool Add (const ModelElement& element);
    // Deletes the element (it leaves its type's list, the IFC index and the selection); false when
    // no element has the GUID.
    bool Remove (const API_Guid& guid);
    // Deletes the elements as Remove does, each type's list compacted once for the whole batch, so
    // a batch costs one pass over the lists it touches instead of one per element. The GUIDs are
    // distinct; unknown ones are skipped.
    void Remove (const std::vector<API_Guid>& guids);
    void Reserve (std::size_t count);

    std::size_t Size () const { return index.size (); }
    Slot Find (const API_Guid& guid) const
    {
        const auto found = index.find (guid);
        return found == index.end () ? NoSlot : found->second & SlotBits;
    }
    const ModelElement* Get (const API_Guid& guid) const
    {
        const Slot slot = Find (guid);
        return slot == NoSlot ? nullptr : &slots[slot];
    }
    ModelElement* Get (const API_Guid& guid)
    {
        const Slot slot = Find (guid);
        return slot == NoSlot ? nullptr : &slots[slot];
    }
    // The element's two IFC identifiers; false when no element has the GUID. Most elements are
    // answered from the GUID index alone.
    bool GetIfcIds (const API_Guid& guid, API_Guid* ifcId, API_Guid* externalIfcId) const;

    const ModelElement& At (Slot slot) const { return slots[slot]; }
    ModelElement& At (Slot slot) { return slots[slot]; }
    // Every slot, deleted ones included (see ModelElement::live).
    const std::vector<ModelElement>& Slots () const { return slots; }
    std::vector<ModelElement>& Slots () { return slots; }

    // Each type's elements in creation order, types in ascending order.
    const std::map<GS::Int32, std::vector<TypeEntry>>& ByType () const { return byType; }

    // The elements with an IFC identifier, in creation order: the first one's slot and GUID (so a
    // single match reads no slot) and whether more follow through ModelElement::nextWithIfcId.
    struct IfcMatch {
        API_Guid guid;
        Slot slot = NoSlot;
        bool more = false;
    };
    IfcMatch FirstWithIfcId (const API_Guid& ifcId) const;

    // The selection, in the order elements were selected.
    const std::vector<Slot>& Selection () const { return selection; }
    bool IsSelected (Slot slot) const { return selected[slot] != 0; }
    // False when the element was selected already.
    bool Select (Slot slot);
    // False when the element was not selected.
    bool Deselect (Slot slot);
    void DeselectAll ();

private:
    // The GUID index holds a slot and two marks. Most elements have their own GUID as IFC
    // identifier, shared with no other element, and no external identifier; for them the marks
    // answer IFC questions without reading the slot or a second index, so a lookup touches one
    // table that mostly stays in the cache.
    static constexpr std::uint32_t SoleOwnIfcId = 1u << 31;  // in no IFC chain: the GUID is its IFC identifier
    static constexpr std::uint32_t NoExternalIfcId = 1u << 30;
    static constexpr std::uint32_t SlotBits = NoExternalIfcId - 1;

    // The elements that share an IFC identifier, or whose IFC identifier is not their GUID.
    struct IfcChain {
        API_Guid firstGuid;
        Slot first;
        Slot last;
    };

    void Append (const API_Guid& ifcId, Slot slot);
    // Deletes the element from everything but its type's list; its type, or none when no element
    // has the GUID.
    std::optional<API_ElemTypeID> Detach (const API_Guid& guid);
    // Drops the deleted elements from the type's list.
    void CompactTypeList (API_ElemTypeID type);

    std::vector<ModelElement> slots;
    std::vector<std::uint8_t> selected;  // by slot; apart from the slots, so it stays in the cache
    boost::unordered_flat_map<API_Guid, std::uint32_t, GuidHash> index;
    boost::unordered_flat_map<API_Guid, IfcChain, GuidHash> chains;
    std::map<GS::Int32, std::vector<TypeEntry>> byType;
    std::vector<Slot> selection;
};

}  // namespace Host

#endif
