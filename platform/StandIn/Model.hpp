// Test-facing access to the stand-in host's model, one header per area under Model/ (elements;
// views; the project; exports), all in namespace StandIn::Model: build a model, set the views,
// read what the add-on changed, render the current window, make host functions fail.
#ifndef STANDIN_MODEL_HPP
#define STANDIN_MODEL_HPP

#include <string>
#include <vector>

#include "Model/Elements.hpp"
#include "Model/Exports.hpp"
#include "Model/Project.hpp"
#include "Model/Views.hpp"

namespace StandIn::Model {

// An empty model: no elements and stories, nothing selected, the 3D window current with the
// default perspective, no cutting planes, no survey offset or rotation, an unsaved project.
void Reset ();

// Host functions by name answer the given error from their next call on, until cleared.
void Fail (const std::string& function, GSErrCode code = -2130313215);
void ClearFailures ();

// The view-changing host calls made since the last Reset, by function name.
std::vector<std::string> Calls ();

}  // namespace StandIn::Model

#endif
