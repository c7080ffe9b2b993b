/*
 * Implements the element store. Add gives each element the next slot in creation order and records
 * it in the GUID index and its type's list. When its IFC identifier is shared or differs from its
 * GUID, Add also puts it in a chain keyed by that identifier and linked through nextWithIfcId.
 * Removal has two steps: Detach unlinks an element from the index, the selection and its chain and
 * marks its slot dead, then CompactTypeList drops dead entries, so a batch compacts each touched
 * list once. Slots are only appended, never reused or moved.
 */
#include "ModelElements.hpp"

#include <algorithm>

namespace Host {

bool ModelElements::Add (const ModelElement& element)
{
    // Add refuses once the next slot number would not fit below the two mark bits of an index
    // entry.
    if (slots.size () > SlotBits)
        return false;
    const Slot slot = static_cast<Slot> (slots.size ());
    // try_emplace inserts only a new GUID, so a duplicate returns false before any other container
    // changes.
    const auto entry = index.try_emplace (element.guid, slot);
    if (!entry.second)
        return false;
    slots.push_back (element);
    slots.back ().nextWithIfcId = NoSlot;
    slots.back ().live = true;
    selected.push_back (0);
    byType[element.type].push_back (TypeEntry {element.guid, slot});
    if (element.externalIfcId == APINULLGuid)
        entry.first->second |= NoExternalIfcId;

    // The common case is an element that is its own IFC identifier, which no earlier element uses
    // as one; it gets the mark and no chain.
    if (element.ifcId == element.guid && chains.find (element.guid) == chains.end ()) {
        entry.first->second |= SoleOwnIfcId;
        return true;
    }
    // An element that was alone with its own GUID as IFC identifier now shares it: it starts the
    // identifier's chain (it came first).
    const auto owner = index.find (element.ifcId);
    if (owner != index.end () && (owner->second & SoleOwnIfcId) != 0) {
        owner->second &= ~SoleOwnIfcId;
        // The owner's slot is lower than the new one, so linking it first keeps the chain in
        // creation order.
        Append (element.ifcId, owner->second & SlotBits);
    }
    Append (element.ifcId, slot);
    return true;
}

void ModelElements::Append (const API_Guid& ifcId, Slot slot)
{
    // A new chain starts with the slot at both ends; otherwise the slot is linked after the
    // current last one.
    const auto chain = chains.try_emplace (ifcId, IfcChain {slots[slot].guid, slot, slot});
    if (!chain.second) {
        slots[chain.first->second.last].nextWithIfcId = slot;
        chain.first->second.last = slot;
    }
}

bool ModelElements::Remove (const API_Guid& guid)
{
    const std::optional<API_ElemTypeID> type = Detach (guid);
    if (!type.has_value ())
        return false;
    CompactTypeList (*type);
    return true;
}

void ModelElements::Remove (const std::vector<API_Guid>& guids)
{
    std::vector<API_ElemTypeID> touched;
    for (const API_Guid& guid : guids) {
        const std::optional<API_ElemTypeID> type = Detach (guid);
        if (type.has_value () && std::find (touched.begin (), touched.end (), *type) == touched.end ())
            touched.push_back (*type);
    }
    for (const API_ElemTypeID type : touched)
        CompactTypeList (type);
}

void ModelElements::CompactTypeList (API_ElemTypeID type)
{
    const auto list = byType.find (type);
    if (list == byType.end ())
        return;
    auto& ofType = list->second;
    ofType.erase (
        std::remove_if (ofType.begin (), ofType.end (), [this] (const TypeEntry& e) { return !slots[e.slot].live; }),
        ofType.end ());
    if (ofType.empty ())
        byType.erase (list);
}

std::optional<API_ElemTypeID> ModelElements::Detach (const API_Guid& guid)
{
    const auto found = index.find (guid);
    if (found == index.end ())
        return std::nullopt;
    const Slot slot = found->second & SlotBits;
    // Every element without SoleOwnIfcId sits in the chain of its IFC identifier, so the chain
    // lookup below needs no end check.
    const bool inChain = (found->second & SoleOwnIfcId) == 0;
    index.erase (found);
    ModelElement& element = slots[slot];
    Deselect (slot);

    if (inChain) {
        const auto chain = chains.find (element.ifcId);
        IfcChain& links = chain->second;
        if (links.first == slot) {
            if (element.nextWithIfcId == NoSlot)
                chains.erase (chain);
            else
                links = IfcChain {slots[element.nextWithIfcId].guid, element.nextWithIfcId, links.last};
        } else {
            // A non-head element's predecessor is found by walking from the head, a cost linear in
            // the chain's length.
            Slot before = links.first;
            while (slots[before].nextWithIfcId != slot)
                before = slots[before].nextWithIfcId;
            slots[before].nextWithIfcId = element.nextWithIfcId;
            if (links.last == slot)
                links.last = before;
        }
    }
    // The slot keeps its data and type, so its type list can still be compacted, but it is marked
    // dead and linked to nothing.
    element.nextWithIfcId = NoSlot;
    element.live = false;
    return element.type;
}

void ModelElements::Reserve (std::size_t count)
{
    slots.reserve (count);
    selected.reserve (count);
    index.reserve (count);
}

bool ModelElements::GetIfcIds (const API_Guid& guid, API_Guid* ifcId, API_Guid* externalIfcId) const
{
    const auto found = index.find (guid);
    if (found == index.end ())
        return false;
    const std::uint32_t entry = found->second;
    const bool ownIfcId = (entry & SoleOwnIfcId) != 0;
    const bool noExternal = (entry & NoExternalIfcId) != 0;
    // With both marks set, both answers come from the entry and no slot is read.
    const ModelElement* element = ownIfcId && noExternal ? nullptr : &slots[entry & SlotBits];
    if (ifcId != nullptr)
        *ifcId = ownIfcId ? guid : element->ifcId;
    if (externalIfcId != nullptr)
        *externalIfcId = noExternal ? APINULLGuid : element->externalIfcId;
    return true;
}

ModelElements::IfcMatch ModelElements::FirstWithIfcId (const API_Guid& ifcId) const
{
    const auto own = index.find (ifcId);
    // A sole owner answers with more false and no chain lookup; an identifier no element uses
    // yields an IfcMatch whose slot is NoSlot.
    if (own != index.end () && (own->second & SoleOwnIfcId) != 0)
        return IfcMatch {ifcId, own->second & SlotBits, false};
    const auto chain = chains.find (ifcId);
    if (chain == chains.end ())
        return IfcMatch {};
    return IfcMatch {chain->second.firstGuid, chain->second.first, chain->second.first != chain->second.last};
}

bool ModelElements::Select (Slot slot)
{
    if (selected[slot] != 0)
        return false;
    selected[slot] = 1;
    selection.push_back (slot);
    return true;
}

bool ModelElements::Deselect (Slot slot)
{
    if (selected[slot] == 0)
        return false;
    selected[slot] = 0;
    // The slot's flag was set, so it is in the selection; the erase is linear in the selection's
    // size and keeps the others' order.
    selection.erase (std::find (selection.begin (), selection.end (), slot));
    return true;
}

void ModelElements::DeselectAll ()
{
    for (const Slot slot : selection)
        selected[slot] = 0;
    selection.clear ();
}

}  // namespace Host
