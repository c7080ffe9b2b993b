// The elements area of the stand-in host's model: the elements with their IFC identifiers and the
// selection, the undoable command that is running and what commands did to elements.
#ifndef HOST_ELEMENTSMODEL_HPP
#define HOST_ELEMENTSMODEL_HPP

#include <string>
#include <vector>

#include <boost/unordered/unordered_flat_map.hpp>
#include <boost/unordered/unordered_flat_set.hpp>

#include "APIdefs_LibParts.h"
#include "ModelElements.hpp"
#include "StandIn/Model/Elements.hpp"

namespace Host {

// What an object element adds: its record part and its parameters.
struct ObjectData {
    API_ObjectType object;
    std::vector<API_AddParType> parameters;
};

// An add-on's data on an element.
struct UserData {
    short version = 0;
    unsigned short platformSign = 0;
    GS::UInt32 flags = 0;
    std::string bytes;
};

struct ElementsModel {
    ModelElements elements;  // with the selection

    // The undoable command that is running (see ACAPI_CallUndoableCommand), and what commands did.
    bool inCommand = false;
    std::string command;
    std::vector<std::string> commands;  // the names of the commands run, in order
    std::vector<StandIn::Model::ElementChange> changes;

    boost::unordered_flat_map<API_Guid, ObjectData, GuidHash> objects;
    boost::unordered_flat_map<API_Guid, UserData, GuidHash> userData;
    boost::unordered_flat_set<API_Guid, GuidHash> observed;
    // Element events of the running command, reported to the add-on once the command has ended.
    std::vector<API_NotifyElementType> pendingEvents;
};

}  // namespace Host

#endif
