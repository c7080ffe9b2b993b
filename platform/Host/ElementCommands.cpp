// The host side of undoable commands and of the functions that change elements, which work only
// inside one.
#include <string>
#include <vector>

#include <boost/unordered/unordered_flat_set.hpp>

#include "ACAPinc.h"
#include "HostFunctions.hpp"
#include "HostState.hpp"
#include "ModelState.hpp"
#include "Notifications.hpp"

namespace Host {

namespace {

// Marks the model as inside a command for the command's run, also when the command throws.
class CommandScope {
public:
    CommandScope (ModelState& state, const std::string& name) : model (state)
    {
        model.inCommand = true;
        model.command = name;
        model.commands.push_back (name);
    }
    ~CommandScope ()
    {
        model.inCommand = false;
        model.command.clear ();
    }
    CommandScope (const CommandScope&) = delete;
    CommandScope& operator= (const CommandScope&) = delete;

private:
    ModelState& model;
};

}  // namespace

GSErrCode ACAPI_CallUndoableCommand (const GS::UniString& undoString, const std::function<GSErrCode ()>& command)
{
    const std::string name = undoString.ToUtf8 ();
    ModelState& model = Model ();
    {
        State& state = GetState ();
        std::lock_guard<std::mutex> lock (state.mutex);
        if (const GSErrCode err = JournalCall (state, "ACAPI_CallUndoableCommand", name); err != NoError)
            return err;
        // Inside another command or without a command nothing runs (a call off the main thread
        // was refused above).
        GSErrCode refused = NoError;
        if (model.inCommand)
            refused = APIERR_REFUSEDCMD;
        else if (!command)
            refused = APIERR_BADPARS;
        if (refused != NoError) {
            state.journal.back () += " -> refused";
            return refused;
        }
    }
    GSErrCode result = NoError;
    {
        const CommandScope scope (model, name);
        result = command ();
    }
    // The command's element events reach the add-on once it has ended, as the host reports them.
    std::vector<API_NotifyElementType> events;
    events.swap (model.pendingEvents);
    for (const API_NotifyElementType& event : events)
        NotifyElementEvent (event);
    return result;
}

namespace {

// What the deletion of the element changes besides the element list: its object record and user
// data go, the change is noted under the command, and an observed element's deletion is reported.
// False when no element has the GUID.
bool NoteRemoval (ModelState& model, const API_Guid& guid, const std::string& command)
{
    const ModelElement* element = model.elements.Get (guid);
    if (element == nullptr)
        return false;
    API_NotifyElementType event;
    event.notifID = APINotifyElement_Delete;
    event.elemHead.type = API_ElemType (element->type);
    event.elemHead.guid = guid;
    event.elemHead.layer = element->layer;
    const bool observed = model.observed.erase (guid) != 0;
    model.objects.erase (guid);
    model.userData.erase (guid);
    model.changes.push_back ({StandIn::Model::ElementChange::Kind::Deleted, guid, command});
    if (observed)
        model.pendingEvents.push_back (event);
    return true;
}

}  // namespace

void RemoveElement (ModelState& model, const API_Guid& guid, const std::string& command)
{
    if (NoteRemoval (model, guid, command))
        model.elements.Remove (guid);
}

GSErrCode ACAPI_Element_Delete (const GS::Array<API_Guid>& elemGuids)
{
    if (const GSErrCode err = EnterCall ("ACAPI_Element_Delete"); err != NoError)
        return err;
    ModelState& model = Model ();
    if (!model.inCommand)
        return APIERR_NEEDSUNDOSCOPE;
    for (const API_Guid& guid : elemGuids)
        if (model.elements.Find (guid) == NoSlot)
            return APIERR_BADID;
    // One deletion of many elements, as the host deletes them: the element lists are compacted
    // once for the whole call.
    boost::unordered_flat_set<API_Guid, GuidHash> named;
    std::vector<API_Guid> deleted;
    deleted.reserve (elemGuids.GetSize ());
    for (const API_Guid& guid : elemGuids)
        if (named.insert (guid).second &&
            NoteRemoval (model, guid, model.command))  // a GUID named twice is deleted once
            deleted.push_back (guid);
    model.elements.Remove (deleted);
    return NoError;
}

}  // namespace Host
