// Test-facing access to the stand-in host's model, one header per area under Model/ (elements;
// views; the project; exports), all in namespace StandIn::Model: build a model, set the views,
// read what the add-on changed, render the current window. Failing host functions and the journal
// of host calls are in StandIn/Host.hpp (FailCall, Journal), for the model as for every host call.
#ifndef STANDIN_MODEL_HPP
#define STANDIN_MODEL_HPP

#include "Model/Attributes.hpp"
#include "Model/Elements.hpp"
#include "Model/Exports.hpp"
#include "Model/Navigator.hpp"
#include "Model/Project.hpp"
#include "Model/Views.hpp"

namespace StandIn::Model {

// An empty model: no elements and stories, nothing selected, the 3D window current with the
// default perspective, no cutting planes, no survey offset or rotation, an unsaved project.
void Reset ();

}  // namespace StandIn::Model

#endif
