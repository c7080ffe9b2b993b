// The stand-in host's model, owned by the main thread: one part per area of the host (elements;
// views; the project; exports; attributes and library parts and layouts join as parts of their
// own), each declared in <Area>Model.hpp, so a model area is one header, one part here and its
// host functions in <Area>Functions.cpp.
#ifndef HOST_MODELSTATE_HPP
#define HOST_MODELSTATE_HPP

#include "AttributesModel.hpp"
#include "ElementsModel.hpp"
#include "ExportsModel.hpp"
#include "NavigatorModel.hpp"
#include "ProjectModel.hpp"
#include "StandIn/Model.hpp"
#include "ViewsModel.hpp"

#include <string>

namespace Host {

struct ModelState : ElementsModel, ViewsModel, ProjectModel, ExportsModel, NavigatorModel, AttributesModel {};

ModelState& Model ();

// Adds the element to the model's indexes; false when its GUID is taken.
bool AddElement (ModelState& model, const ModelElement& element);
// Whether the story list names the story (a model without stories has story 0 only).
bool HasStory (const ModelState& model, int index);
// Deletes the element with what it carries (object data, user data, observer), notes the change
// under the command's name and, when it was observed, queues its deletion event for the add-on.
void RemoveElement (ModelState& model, const API_Guid& guid, const std::string& command);

}  // namespace Host

#endif
