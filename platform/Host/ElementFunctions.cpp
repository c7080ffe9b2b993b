// The host side of the element functions (Functions/Elements.def): element lists, IFC identifiers
// and the selection. Undoable commands and element changes are in ElementCommands.cpp.
#include <array>
#include <cstring>

#include "HostFunctions.hpp"
#include "IfcGuid.hpp"
#include "HostState.hpp"
#include "ModelState.hpp"

using Host::Model;

namespace {

// Negate flips the 3D test: without it an element passes only when shownIn3D is true, with it only
// when false. The active-story test applies only without Negate, and any other bit lets elements
// pass.
bool PassesFilter (const Host::ModelElement& element, GS::UInt32 filterBits)
{
    const bool negate = (filterBits & APIFilt_Negate) != 0;
    if ((filterBits & APIFilt_IsVisibleIn3D) != 0 && element.shownIn3D == negate)
        return false;
    if (!negate && (filterBits & APIFilt_OnActiveStory) != 0 && element.story != Model ().currentStory)
        return false;
    return true;
}

// With no filter bits the GUIDs are copied in stored order without looking up each element;
// otherwise each entry's slot is looked up and tested.
void AppendOfType (const std::vector<Host::TypeEntry>& ofType, GS::UInt32 filterBits, GS::Array<API_Guid>* result)
{
    if (filterBits == APIFilt_None) {
        for (const Host::TypeEntry& entry : ofType)
            result->Push (entry.guid);
        return;
    }
    const auto& elements = Model ().elements;
    for (const Host::TypeEntry& entry : ofType) {
        if (PassesFilter (elements.At (entry.slot), filterBits))
            result->Push (entry.guid);
    }
}

}  // namespace

namespace Host {

// The reserved GUID must be APINULLGuid. The zombie type stands for every type: each type's list
// is appended in the order byType iterates, with room reserved for all elements. A valid type that
// has no elements gives an empty list and NoError.
GSErrCode ACAPI_Element_GetElemList (const API_ElemType& type, GS::Array<API_Guid>* elements, GS::UInt32 filterBits,
                                     const API_Guid& reserved)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Element_GetElemList"); err != NoError)
        return err;
    if (elements == nullptr || reserved != APINULLGuid)
        return APIERR_BADPARS;
    elements->Clear ();
    const auto& byType = Model ().elements.ByType ();
    if (type.typeID == API_ZombieElemID) {
        elements->EnsureCapacity (static_cast<GS::USize> (Model ().elements.Size ()));
        for (const auto& entry : byType)
            AppendOfType (entry.second, filterBits, elements);
        return NoError;
    }
    if (type.typeID < API_ZombieElemID || type.typeID > API_LastElemTypeID)
        return APIERR_BADID;
    const auto found = byType.find (type.typeID);
    if (found != byType.end ())
        AppendOfType (found->second, filterBits, elements);
    return NoError;
}

// Elements without object data get a value-initialised object record; stored parameters are not
// returned and the trailing argument is ignored.
GSErrCode ACAPI_Element_Get (API_Element* element, GS::UInt32)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Element_Get"); err != NoError)
        return err;
    if (element == nullptr)
        return APIERR_BADPARS;
    const Host::ModelElement* found = Model ().elements.Get (element->header.guid);
    if (found == nullptr)
        return APIERR_BADID;
    element->header.type = API_ElemType (found->type);
    element->header.layer = found->layer;
    const auto object = Model ().objects.find (element->header.guid);
    element->object = object != Model ().objects.end () ? object->second.object : API_ObjectType ();
    return NoError;
}

GSErrCode ACAPI_Element_GetIFCIdentifier (const API_Guid& element, API_Guid* ifcId, API_Guid* externalIfcId)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Element_GetIFCIdentifier"); err != NoError)
        return err;
    return Model ().elements.GetIfcIds (element, ifcId, externalIfcId) ? NoError : APIERR_BADID;
}

// Follows the chain of elements sharing the IFC identifier through nextWithIfcId, keeping only
// those whose external identifier matches when one is given. When no external identifier is given
// and first.more is false, the single first element is taken without walking. An empty result is
// APIERR_BADID, also when elements share the identifier but none matches the external one.
GSErrCode ACAPI_Element_GetElemListByIFCIdentifier (const API_Guid* ifcId, const API_Guid* externalIfcId,
                                                    GS::Array<API_Guid>* elements)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Element_GetElemListByIFCIdentifier"); err != NoError)
        return err;
    if (ifcId == nullptr || elements == nullptr)
        return APIERR_BADPARS;
    elements->Clear ();
    // In creation order, as element lists are.
    const auto& model = Model ().elements;
    const auto first = model.FirstWithIfcId (*ifcId);
    if (externalIfcId == nullptr && !first.more) {
        if (first.slot != Host::NoSlot)
            elements->Push (first.guid);
    } else {
        for (Host::Slot slot = first.slot; slot != Host::NoSlot;) {
            const Host::ModelElement& element = model.At (slot);
            if (externalIfcId == nullptr || element.externalIfcId == *externalIfcId)
                elements->Push (element.guid);
            slot = element.nextWithIfcId;
        }
    }
    return elements->IsEmpty () ? APIERR_BADID : NoError;
}

// The 16 GUID bytes become IfcGuidLength UTF-16 characters; the buffer has one more for the
// terminator. Callable from any thread.
GSErrCode ACAPI_IFC_APIGuidToIFCGuid (const API_Guid& guid, GS::UniString* ifcGuid)
{
    if (const GSErrCode err = EnterCall ("ACAPI_IFC_APIGuidToIFCGuid", "", CallThread::Any); err != NoError)
        return err;
    if (ifcGuid == nullptr)
        return APIERR_BADPARS;
    std::array<std::uint8_t, 16> bytes;
    std::memcpy (bytes.data (), &guid, sizeof guid);
    char16_t text[Host::IfcGuidLength + 1];
    Host::CompressIfcGuid (bytes, text);
    *ifcGuid = GS::UniString (text);
    return NoError;
}

// A text ExpandIfcGuid rejects yields APIERR_BADPARS and leaves *guid unwritten.
GSErrCode ACAPI_IFC_IFCGuidToAPIGuid (const GS::UniString& ifcGuid, API_Guid* guid)
{
    if (const GSErrCode err = EnterCall ("ACAPI_IFC_IFCGuidToAPIGuid", "", CallThread::Any); err != NoError)
        return err;
    if (guid == nullptr)
        return APIERR_BADPARS;
    std::array<std::uint8_t, 16> bytes {};
    if (!Host::ExpandIfcGuid (ifcGuid.ToUtf16 (), &bytes))
        return APIERR_BADPARS;
    std::memcpy (guid, bytes.data (), sizeof *guid);
    return NoError;
}

// The count and the list, when asked for, are filled before the result is chosen, so an empty
// selection still reports zero elements and an empty list alongside APIERR_NOSEL. The two flags
// and the trailing integer are ignored.
GSErrCode ACAPI_Selection_Get (API_SelectionInfo* info, GS::Array<API_Neig>* selection, bool, bool, GS::Int32)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Selection_Get"); err != NoError)
        return err;
    if (info == nullptr)
        return APIERR_BADPARS;
    const auto& elements = Model ().elements;
    const auto& selected = elements.Selection ();
    info->typeID = selected.empty () ? 0 : 1;
    info->sel_nElem = static_cast<GS::Int32> (selected.size ());
    if (selection != nullptr) {
        selection->Clear ();
        selection->EnsureCapacity (static_cast<GS::USize> (selected.size ()));
        for (const Host::Slot slot : selected)
            selection->Push (API_Neig (elements.At (slot).guid));
    }
    return selected.empty () ? APIERR_NOSEL : NoError;
}

// GUIDs of no element are skipped without error; with add false the named elements are deselected,
// and the rest of the selection stays.
GSErrCode ACAPI_Selection_Select (const GS::Array<API_Neig>& elements, bool add)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Selection_Select"); err != NoError)
        return err;
    auto& model = Model ().elements;
    for (const API_Neig& neig : elements) {
        const Host::Slot slot = model.Find (neig.guid);
        if (slot == Host::NoSlot)
            continue;
        if (add)
            model.Select (slot);
        else
            model.Deselect (slot);
    }
    return NoError;
}

GSErrCode ACAPI_Selection_DeselectAll ()
{
    if (const GSErrCode err = EnterCall ("ACAPI_Selection_DeselectAll"); err != NoError)
        return err;
    Model ().elements.DeselectAll ();
    return NoError;
}

}  // namespace Host
