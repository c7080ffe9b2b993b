// The test-facing side of the model's elements area.
#include "StandIn/Model/Elements.hpp"

#include <cstring>

#include "ACAPinc.h"
#include "Host/ModelState.hpp"
#include "Host/Notifications.hpp"

namespace StandIn::Model {

using Host::Model;

namespace {

// A fresh element GUID. The host's own conversion, not the add-on's (libacapi), which the host
// program does not load.
API_Guid NewGuid ()
{
    API_Guid guid;
    // Copies the generated GUID's bytes straight into the API_Guid, sizeof guid bytes, in their
    // stored layout.
    std::memcpy (&guid, GS::Guid::Generate ().GetBytes ().data (), sizeof guid);
    return guid;
}

}  // namespace

API_Guid AddElement (const ElementSpec& spec)
{
    auto& model = Model ();
    Host::ModelElement e;
    e.guid = spec.guid == APINULLGuid ? NewGuid () : spec.guid;
    e.type = spec.type;
    e.story = spec.story;
    e.boxMin = spec.boxMin;
    e.boxMax = spec.boxMax;
    e.shownIn3D = spec.shownIn3D;
    // Runs after the GUID is chosen, so a generated GUID also becomes the IFC ID when none is
    // given.
    e.ifcId = spec.ifcId == APINULLGuid ? e.guid : spec.ifcId;
    e.externalIfcId = spec.externalIfcId;
    // The null GUID is returned when Host::AddElement refuses the element, so callers can tell a
    // refusal from an added element.
    return Host::AddElement (model, e) ? e.guid : APINULLGuid;
}

std::size_t ElementCount ()
{
    return Model ().elements.Size ();
}

bool IsShownIn3D (const API_Guid& element)
{
    const Host::ModelElement* found = Model ().elements.Get (element);
    return found != nullptr && found->shownIn3D;
}

void SetShownIn3D (const API_Guid& element, bool shown)
{
    if (Host::ModelElement* found = Model ().elements.Get (element))
        found->shownIn3D = shown;
}

std::vector<API_Guid> ShownIn3D ()
{
    std::vector<API_Guid> shown;
    const auto& elements = Model ().elements;
    // The result is grouped by type, in the order ByType yields the types, then in each type's
    // entry order.
    for (const auto& entry : elements.ByType ())
        for (const Host::TypeEntry& element : entry.second)
            if (elements.At (element.slot).shownIn3D)
                shown.push_back (element.guid);
    return shown;
}

std::vector<API_Guid> Selection ()
{
    const auto& elements = Model ().elements;
    std::vector<API_Guid> selection;
    selection.reserve (elements.Selection ().size ());
    for (const Host::Slot slot : elements.Selection ())
        selection.push_back (elements.At (slot).guid);
    return selection;
}

void Select (const std::vector<API_Guid>& elements)
{
    auto& model = Model ();
    // The selection is cleared first, so it ends up exactly the given elements. Unknown GUIDs are
    // skipped without error.
    model.elements.DeselectAll ();
    for (const API_Guid& guid : elements) {
        const Host::Slot slot = model.elements.Find (guid);
        if (slot != Host::NoSlot)
            model.elements.Select (slot);
    }
}

std::vector<std::string> UndoableCommands ()
{
    return Model ().commands;
}

std::vector<ElementChange> ElementChanges ()
{
    return Model ().changes;
}

bool DeleteElementAsUser (const API_Guid& element)
{
    auto& model = Model ();
    // Refused while an add-on command is running (inCommand) and for an element the model does not
    // hold.
    if (model.elements.Find (element) == Host::NoSlot || model.inCommand)
        return false;
    Host::RemoveElement (model, element, "(user)");
    std::vector<API_NotifyElementType> events;
    // The queued events are moved out before notifying: handlers that queue new events then cannot
    // alter the vector being walked, and pendingEvents is left empty.
    events.swap (model.pendingEvents);
    for (const API_NotifyElementType& event : events)
        Host::NotifyElementEvent (event);
    return true;
}

bool GetObject (const API_Guid& element, ObjectView* view)
{
    const auto& model = Model ();
    const Host::ModelElement* found = model.elements.Get (element);
    const auto object = model.objects.find (element);
    // All three are needed: a model element, an object record for it, and an output to fill.
    if (found == nullptr || object == model.objects.end () || view == nullptr)
        return false;
    view->object = object->second.object;
    view->layer = found->layer;
    view->parameterCount = object->second.parameters.size ();
    return true;
}

bool GetUserData (const API_Guid& element, UserDataView* view)
{
    const auto& model = Model ();
    const auto found = model.userData.find (element);
    if (found == model.userData.end () || view == nullptr)
        return false;
    view->version = found->second.version;
    view->platformSign = found->second.platformSign;
    view->bytes = found->second.bytes;
    return true;
}

void SetUserData (const API_Guid& element, const UserDataView& data)
{
    auto& model = Model ();
    // User data is stored only for elements the model holds; it replaces any earlier data for that
    // element.
    if (model.elements.Find (element) == Host::NoSlot)
        return;
    Host::UserData stored;
    stored.version = data.version;
    stored.platformSign = data.platformSign;
    stored.bytes = data.bytes;
    model.userData[element] = stored;
}

bool IsObserved (const API_Guid& element)
{
    return Model ().observed.count (element) != 0;
}

}  // namespace StandIn::Model
