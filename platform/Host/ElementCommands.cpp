// The host side of undoable commands and of the functions that change elements, which work only
// inside one.
#include <string>

#include "ACAPinc.h"
#include "HostFunctions.hpp"
#include "HostState.hpp"
#include "ModelState.hpp"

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
    const CommandScope scope (model, name);
    return command ();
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
    for (const API_Guid& guid : elemGuids)
        if (model.elements.Remove (guid))  // a GUID named twice is deleted once
            model.changes.push_back ({StandIn::Model::ElementChange::Kind::Deleted, guid, model.command});
    return NoError;
}

}  // namespace Host
