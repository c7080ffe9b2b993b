// The stand-in host's model, owned by the main thread: one part per area of the host (elements;
// views; the project; exports; attributes and library parts and layouts join as parts of their
// own), each declared in <Area>Model.hpp, so a model area is one header, one part here and its
// host functions in <Area>Functions.cpp.
#ifndef HOST_MODELSTATE_HPP
#define HOST_MODELSTATE_HPP

#include "ElementsModel.hpp"
#include "ExportsModel.hpp"
#include "LayoutsModel.hpp"
#include "ProcessWindowModel.hpp"
#include "NavigatorModel.hpp"
#include "ProjectModel.hpp"
#include "StandIn/Model.hpp"
#include "ViewsModel.hpp"

namespace Host {

struct ModelState : ElementsModel,
                    ViewsModel,
                    ProjectModel,
                    ExportsModel,
                    NavigatorModel,
                    LayoutsModel,
                    ProcessWindowModel {};

ModelState& Model ();

// Adds the element to the model's indexes; false when its GUID is taken.
bool AddElement (ModelState& model, const ModelElement& element);

}  // namespace Host

#endif
