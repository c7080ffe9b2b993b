// The test-facing side of the whole model.
#include "Model.hpp"

#include "Host/ModelState.hpp"

namespace StandIn::Model {

using Host::Model;

void Reset ()
{
    Model () = Host::ModelState ();
}

}  // namespace StandIn::Model
