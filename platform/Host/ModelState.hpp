// The stand-in host's model, owned by the main thread: one part per area of the host (elements;
// views; the project; exports; attributes and library parts and layouts join as parts of their
// own), each declared in <Area>Model.hpp, so a model area is one header, one part here and its
// host functions in <Area>Functions.cpp. Also the failures that tests inject into single host
// functions and the view-changing calls made.
#ifndef HOST_MODELSTATE_HPP
#define HOST_MODELSTATE_HPP

#include <map>
#include <string>
#include <vector>

#include "ElementsModel.hpp"
#include "ExportsModel.hpp"
#include "ProjectModel.hpp"
#include "StandIn/Model.hpp"
#include "ViewsModel.hpp"

namespace Host {

struct ModelState : ElementsModel, ViewsModel, ProjectModel, ExportsModel {
    std::map<std::string, GSErrCode> failures;
    std::vector<std::string> calls;  // the view-changing calls, in order
};

ModelState& Model ();

// Adds the element to the model's indexes; false when its GUID is taken.
bool AddElement (ModelState& model, const ModelElement& element);

// The injected failure of a host function, or NoError.
GSErrCode InjectedFailure (const char* function);

#define RETURN_IF_FAILING(name)                                                                                        \
    do {                                                                                                               \
        if (const GSErrCode injected = Host::InjectedFailure (name))                                                   \
            return injected;                                                                                           \
    } while (false)

}  // namespace Host

#endif
