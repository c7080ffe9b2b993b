// The elements area of the stand-in host's model: the elements with their IFC identifiers and the
// selection, the undoable command that is running and what commands did to elements.
#ifndef HOST_ELEMENTSMODEL_HPP
#define HOST_ELEMENTSMODEL_HPP

#include <string>
#include <vector>

#include "ModelElements.hpp"
#include "StandIn/Model/Elements.hpp"

namespace Host {

struct ElementsModel {
    ModelElements elements;  // with the selection

    // The undoable command that is running (see ACAPI_CallUndoableCommand), and what commands did.
    bool inCommand = false;
    std::string command;
    std::vector<std::string> commands;  // the names of the commands run, in order
    std::vector<StandIn::Model::ElementChange> changes;
};

}  // namespace Host

#endif
